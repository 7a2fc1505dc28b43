#include "ui/info_rule.h"

bool IsInfoShown(MessageId id, bool quiet) {
    switch (id) {
        case MessageId::ExtractionFinished:
        case MessageId::CreationFinished:
            return false;
        case MessageId::ExtractionPasswordNotice:
            return true;
        default:
            return !quiet;
    }
}
