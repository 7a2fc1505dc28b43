// Where a package puts the stub: share/kq5/kqdec.exe beside the bin/ that
// holds the tool (/usr/share/kq5/ for /usr/bin/kq5), for when it stands
// neither beside the tool nor on the search path.
#pragma once

#include <string>

// The stub to look up for -s without a name: "kqdec.exe" when the search
// path finds it, else the packaged one when it is there, else "kqdec.exe"
// (which then is not found).
std::string DefaultStub();
