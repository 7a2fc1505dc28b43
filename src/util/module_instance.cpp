#include "util/module_instance.h"

HINSTANCE moduleInstance = nullptr;
