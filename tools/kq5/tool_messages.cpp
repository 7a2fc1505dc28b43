#include "tool_messages.h"

#include <cstdio>

void Complain(const std::string& text) {
    std::fprintf(stderr, "kq5: %s\n", text.c_str());
}
