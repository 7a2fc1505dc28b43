// A message as the drivers raise it: its id and its fields, typed. The
// texts are made of them in src/ui, in each front's language; nothing here
// is finished text.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/report/messages.h"

class Interaction;

struct Message {
    MessageId id;
    // Paths and names in the order the message names them: code page 932,
    // "\" between names. The texts show them escaped (PrintableName).
    std::array<std::string, 3> paths = {};
    // The archive's path as the caller gave it.
    std::string archive = {};
    // Counts, sizes, offsets, bytes, times and milliseconds (messages.h says
    // which for each id).
    std::array<int64_t, 4> numbers = {};
    // A piece quoted as it is: a password, an extension, a time.
    std::string text = {};
    // errno as the failing call left it; 0 when there is no such call.
    int error = 0;
    // The archive entry the message concerns (its index, -1 when none) and
    // its name.
    int32_t entry = -1;
    std::string entryName = {};
};

// The status line of one file of count as a run takes it: its number (index
// from 0 shown from 1), the count, its name in the archive and its size.
void EntryStatus(Interaction& interaction, MessageId id, int32_t index, int32_t count,
                 const std::string& name, int64_t size);

// errno after an fread that gave less than asked: 0 when the file simply
// ended there.
int ReadErrno(std::FILE* file);

// errno after a failed platform call: on Linux the stand-in's calls end in
// the C library's, which leaves errno; on Windows the errno of the system's
// last error where there is one, else 0.
int PlatformErrno();
