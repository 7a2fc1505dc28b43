// Reads a dialog resource in the classic template format back into its
// parts, so that tests can compare them with what the library must hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TemplateItem {
    uint32_t style = 0;
    uint32_t extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int id = 0;
    // Lower case; the predefined classes given by number get their names.
    std::string className;
    std::u16string text;
};

struct DialogTemplate {
    // True for the extended format, which is not parsed further.
    bool extended = false;
    uint32_t style = 0;
    uint32_t extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::u16string menu;
    std::u16string className;
    std::u16string caption;
    int pointSize = 0;
    std::u16string face;
    std::vector<TemplateItem> items;
};

// False when the bytes end before the template does.
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& parsed);
