// The functions that KQ5.DLL exports (by name, with the ordinals of the .def
// files): declared by the public header that hosts include, so that the
// definitions in exports.cpp cannot drift from what hosts are told.
#pragma once

#include "kq5.h"
