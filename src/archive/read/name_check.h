// Names of an archive that extraction refuses before anything is written:
// they would reach outside the output directory, a device, or a file of
// another name. Each rule is one function; every rule looks at the name's
// components as both lead-byte readings split them (the format's, by which
// the reader walks names, and the platform's, by which the file system
// does), and refuses the name when either reading gives a refused component.
#pragma once

#include <string>

// What is unsafe on Linux: an empty name, an empty component, a ".."
// component, a name that begins with a separator or with a drive ("c:").
bool IsRefusedOnLinux(const std::string& name);

// What Windows refuses or reads as another file besides: the Linux rule, a
// ":" anywhere, a component that ends with "." or " ", or whose part before
// its first "." names a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM1-COM9, LPT1-LPT9 in any case, trailing spaces ignored).
bool IsRefusedOnWindows(const std::string& name);

// The rule of the host this runs on; also a name with no form on its file
// system, which would be written under another name or not at all.
bool IsRefusedName(const std::string& name);
