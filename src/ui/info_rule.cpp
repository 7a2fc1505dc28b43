#include "ui/info_rule.h"

#include <cstring>

#include "ui/messages.h"

namespace {

bool BeginsWith(const char* text, const char* lead) {
    return std::strncmp(text, lead, std::strlen(lead)) == 0;
}

}  // namespace

bool IsInfoShown(const char* text, bool quiet) {
    if (BeginsWith(text, kExtractionFinishedLead)) return false;
    if (BeginsWith(text, kCreationFinishedLead)) return false;
    if (BeginsWith(text, kExtractionPasswordLead)) return true;
    return !quiet;
}
