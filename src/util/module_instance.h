// The library's own module, from which the dialog templates are loaded. It
// lives below both the interaction and the exports, which both need it.
#pragma once

#include <windows.h>

extern HINSTANCE moduleInstance;
