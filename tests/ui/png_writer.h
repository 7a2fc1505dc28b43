// Writes an RGB picture as a PNG file (uncompressed deflate blocks: small
// pictures, no library needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    // Rows from the top, three bytes (red, green, blue) a pixel.
    std::vector<uint8_t> rgb;
};

bool WritePng(const std::string& path, const Picture& picture);
