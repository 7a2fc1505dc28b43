// Pictures of what is on the screen where a window is (Windows).
#pragma once

#include <windows.h>

#include <string>

#include "png_writer.h"

// The screen's pixels under the window's rectangle, caption and frame included.
Picture CaptureWindow(HWND window);
// How many different colours the picture has; 1 for a blank one.
size_t ColourCount(const Picture& picture);
// Saves the picture as NAME.png in the screenshot directory of the build
// tree; the path written, or empty on failure.
std::string SaveScreenshot(const Picture& picture, const std::string& name);
