// The tool's own words for the drivers' messages, in the user's language
// (catalogue.h): each path as the user typed it, the operation in words and
// the system's reason; after a failure during a run, where it stopped and
// what had been written by then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/report/messages.h"

struct Message;

// What the words depend on besides the message.
struct WordingContext {
    // The current directory in the library's form, without a trailing "\";
    // paths below it are shown relative to it, as they were typed.
    std::string currentDirectory;
    // The terminal's encoding (terminal_encoding.h).
    std::string encoding = "UTF-8";
};

// The format (a text of the catalogue, translated) with the fields as its
// %s in order, at most six.
std::string Filled(const char* format, const std::vector<std::string>& fields);

// A library path as shown: relative below the current directory, "/"
// between names, control bytes and what the terminal's encoding has no form
// for escaped (PrintableName's name), in the terminal's encoding.
std::string ShownPath(const std::string& path, const WordingContext& context);

// The message in the user's language and the terminal's encoding, each line
// as the terminal may show it, with the system's reason after a failed call.
std::string WordedMessage(const Message& message, const WordingContext& context);

// The kind of run a failure stopped, for the line that says what was done.
enum class RunKind { none, creating, extracting, comparing, testing };

// "It stopped at t1/b.txt (file 2 of 3); 1 file was written before it." for
// a failure that concerns an entry (Message::entry), else empty. entryName is
// that entry's name in the library's form.
std::string StoppedAtLine(RunKind kind, int32_t entry, const std::string& entryName,
                          int32_t fileCount, const WordingContext& context);
