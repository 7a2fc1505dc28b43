#include "screen_capture.h"

#include <set>

Picture CaptureWindow(HWND window) {
    Picture picture;
    RECT rect;
    if (!GetWindowRect(window, &rect)) return picture;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(static_cast<size_t>(width) * height * 3);
        const auto* bgrx = static_cast<const uint8_t*>(bits);
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            picture.rgb[i * 3] = bgrx[i * 4 + 2];
            picture.rgb[i * 3 + 1] = bgrx[i * 4 + 1];
            picture.rgb[i * 3 + 2] = bgrx[i * 4];
        }
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

size_t ColourCount(const Picture& picture) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        colours.insert(static_cast<uint32_t>(picture.rgb[i]) << 16 | picture.rgb[i + 1] << 8 |
                       picture.rgb[i + 2]);
    }
    return colours.size();
}

std::string SaveScreenshot(const Picture& picture, const std::string& name) {
    // The test programs run in the bin directory of the build tree.
    const std::string directory = "..\\screenshots";
    CreateDirectoryA(directory.c_str(), nullptr);
    std::string path = directory + "\\" + name + ".png";
    return WritePng(path, picture) ? path : std::string();
}
