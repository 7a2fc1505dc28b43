#include "archive/message_parts.h"

#include <windows.h>

#include <cerrno>

#include "util/number_format.h"
#include "util/printable_name.h"

namespace {

// Shows the text with the parts in place, and takes them away afterwards:
// the interaction never keeps a pointer to a message that is gone.
template <typename Show>
auto WithParts(Interaction& interaction, const MessageParts& parts, Show show) {
    const MessageParts* before = interaction.parts;
    interaction.parts = &parts;
    const std::string text = FinishedText(parts);
    struct Restore {
        Interaction& interaction;
        const MessageParts* before;
        ~Restore() { interaction.parts = before; }
    } restore{interaction, before};
    return show(text.c_str());
}

}  // namespace

std::string FinishedText(const MessageParts& parts) {
    std::string text;
    size_t field = 0;
    for (const char* at = parts.format; *at; ++at) {
        // The formats of messages.h hold no conversions but %s and %d.
        if (at[0] == '%' && (at[1] == 's' || at[1] == 'd') && field < parts.fields.size()) {
            const MessageField& each = parts.fields[field++];
            text += each.kind == MessageField::Kind::Path ? PrintableName(each.text) : each.text;
            ++at;
        } else {
            text += *at;
        }
    }
    return text;
}

void Warn(Interaction& interaction, const MessageParts& parts) {
    WithParts(interaction, parts, [&](const char* text) { interaction.ShowWarning(text); });
}

void Inform(Interaction& interaction, const MessageParts& parts) {
    WithParts(interaction, parts, [&](const char* text) { interaction.ShowInfo(text); });
}

Answer Ask(Interaction& interaction, const MessageParts& parts) {
    return WithParts(interaction, parts,
                     [&](const char* text) { return interaction.AskYesNo(text); });
}

void Status(Interaction& interaction, const MessageParts& parts) {
    WithParts(interaction, parts, [&](const char* text) { interaction.ShowStatus(text); });
}

void EntryStatus(Interaction& interaction, const char* format, int32_t index, int32_t count,
                 const std::string& name, int64_t size) {
    Status(interaction, {format,
                         {TextField(std::to_string(index + 1)), TextField(std::to_string(count)),
                          PathField(name), TextField(Thousands(size))},
                         0,
                         index,
                         name});
}

int ReadErrno(std::FILE* file) {
    return std::ferror(file) ? errno : 0;
}

int PlatformErrno() {
#ifdef _WIN32
    // The system's codes of the failures a user can act on, as the runtime
    // names them; the others have no reason to show.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return 0;
    }
#else
    return errno;
#endif
}
