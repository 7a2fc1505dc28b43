// Echo of typed characters on a terminal, for reading a password.
#pragma once

#include <cstdio>

// Off: typed characters are not shown. On: as before.
void SetTerminalEcho(std::FILE* input, bool on);
