// The one-line progress display of the terminal: both bars, then the status.
#pragma once

#include <string>

// " 45% [#########...........]  20% [####................] InFile: ..." in
// code page 932, at most columns - 1 wide (the last column would wrap), the
// status with its control bytes escaped (PrintableName) and cut at a
// character boundary. Percentages are held to 0 to 100.
std::string FormatProgressLine(int upper, int lower, const std::string& status, int columns);
