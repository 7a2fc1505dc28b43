// Echo of typed characters on a terminal, for reading a password.
#pragma once

#include <cstdio>

// Off: typed characters are not shown; also an interrupt while they are off
// turns them on again before the program ends. On: as before.
void SetTerminalEcho(std::FILE* input, bool on);
