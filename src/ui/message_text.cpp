/*
 * Turns one numeric field of a message into text: the field picks both the form and which of the
 * message's numbers go into it. Paths, plain text and none give an empty string.
 */
#include "ui/message_text.h"

#include <ctime>

#include "util/number_format.h"

namespace {

// The time as ctime shows it (with its line break), or as its number of
// seconds where the runtime has no text for it (msvcrt: negative times).
std::string TimeText(int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    // The round trip through time_t catches a value too large for a narrower time_t, which would
    // otherwise show as a wrong date.
    const char* text = static_cast<int64_t>(time) == seconds ? std::ctime(&time) : nullptr;
    if (text) return text;
    return FormatText("%lld\n", static_cast<long long>(seconds));
}

}  // namespace

std::string NumberText(Field field, const Message& message) {
    const auto& n = message.numbers;
    switch (field) {
        case Field::grouped0:
        case Field::grouped1:
        case Field::grouped2:
            // The enumerators must stay consecutive, as their distance is the index: grouped2
            // reads n[2].
            return Thousands(n[static_cast<int>(field) - static_cast<int>(Field::grouped0)]);
        case Field::number0:
        case Field::number1:
            return std::to_string(n[static_cast<int>(field) - static_cast<int>(Field::number0)]);
        case Field::elapsed:
            return ElapsedText(static_cast<uint32_t>(n[0]));
        case Field::time0:
        case Field::time1:
            return TimeText(n[static_cast<int>(field) - static_cast<int>(Field::time0)]);
        case Field::differingBytes:
            // The mask keeps the low byte, so -1 shows as 0xFF.
            return FormatText("[0x%02X] [0x%02X]", static_cast<unsigned>(n[1] & 0xFF),
                              static_cast<unsigned>(n[2] & 0xFF));
        case Field::ratio:
            // A zero total would divide by zero; 1 of 4 gives "25.0%".
            return n[1] == 0 ? std::string("0.0%")
                             : FormatText("%2.1f%%", static_cast<double>(n[0]) /
                                                         static_cast<double>(n[1]) * 100);
        default:
            return "";
    }
}
