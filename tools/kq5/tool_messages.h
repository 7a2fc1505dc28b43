// The tool's own messages (those of the drivers come through the
// interaction): one place, so that they can be routed to a catalogue.
#pragma once

#include <string>

// "kq5: TEXT" on standard error; TEXT in the terminal's encoding.
void Complain(const std::string& text);
