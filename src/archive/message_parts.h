// A message's parts beside its finished text: the text of messages.h it is
// made from, its fields, the errno of the call that failed and the entry it
// concerns. The dialogs show the finished text only; a front that words its
// messages itself (the kq5 tool, in the user's language) reads the parts
// from Interaction::parts while the call that shows the text runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "archive/interaction.h"

struct MessageField {
    enum class Kind {
        Text,       // shown as it is
        Path,       // a path or an archive name, escaped in the finished text
        GivenPath,  // a path the finished text shows as the caller gave it
    };
    Kind kind;
    std::string text;  // code page 932; a path in the library's "\" form
};

inline MessageField TextField(const std::string& text) {
    return {MessageField::Kind::Text, text};
}
inline MessageField PathField(const std::string& path) {
    return {MessageField::Kind::Path, path};
}
inline MessageField GivenPathField(const std::string& path) {
    return {MessageField::Kind::GivenPath, path};
}

struct MessageParts {
    MessageParts(const char* format, std::vector<MessageField> fields = {}, int error = 0,
                 int32_t entry = -1, std::string entryName = {})
        : format(format),
          fields(std::move(fields)),
          error(error),
          entry(entry),
          entryName(std::move(entryName)) {}

    const char* format;
    // One for each "%s" or "%d" of the format, in order; any beyond those
    // are for the tool only (the call sites say what they hold).
    std::vector<MessageField> fields;
    // errno as the failing call left it; 0 when there is no such call.
    int error;
    // The archive entry the message concerns (its index, -1 when none) and
    // its name.
    int32_t entry;
    std::string entryName;
};

// The format with its fields put in, path fields escaped (PrintableName)
// unless given as they are: the very text the library has always shown.
std::string FinishedText(const MessageParts& parts);

// Each shows the finished text through the interaction, with the parts in
// Interaction::parts during the call.
void Warn(Interaction& interaction, const MessageParts& parts);
void Inform(Interaction& interaction, const MessageParts& parts);
Answer Ask(Interaction& interaction, const MessageParts& parts);
void Status(Interaction& interaction, const MessageParts& parts);

// The status line of one file of count as a run takes it: its number (index
// from 0 shown from 1), the count, its name in the archive and its size.
void EntryStatus(Interaction& interaction, const char* format, int32_t index, int32_t count,
                 const std::string& name, int64_t size);

// errno after an fread that gave less than asked: 0 when the file simply
// ended there.
int ReadErrno(std::FILE* file);

// errno after a failed platform call: on Linux the stand-in's calls end in
// the C library's, which leaves errno; on Windows the errno of the system's
// last error where there is one, else 0.
int PlatformErrno();
