// What KQ5.DLL's command and the kq5 tool share once each has read its own
// grammar: the stub search, the level and password options, and a create
// command that goes down to the creation driver in one call.
#pragma once

#include <string>
#include <vector>

#include "archive/create/compression_level.h"
#include "archive/create/creation.h"

// The stub of "-s" without a name.
inline constexpr char kDefaultStub[] = "kqdec.exe";

enum class StubSearch { found, notFound, tooLong };

// The stub's full path, by the system's search order; "" looks for
// kDefaultStub. tooLong: the name or its full path takes more than MAX_PATH.
StubSearch FindStub(const std::string& name, std::string& fullPath);

// "-0" to "-9": the digit of a level of compression_level.h.
constexpr bool IsLevelOption(char letter) {
    return letter >= '0' && letter <= '0' + kMaxLevel;
}
constexpr int LevelOfOption(char letter) {
    return letter - '0';
}

// How the output is named after the archive's path.
enum class OutputNaming {
    // Exactly that path (the tool).
    asGiven,
    // KQ5.DLL's: one input's archive under the input's name in the archive's
    // directory when that is the path asked for (the driver asks about an
    // existing file then), else under the path asked for; several inputs'
    // under the group's name there, with ".kq5" or ".exe" for the extension
    // given.
    library,
};

// A create command as either front end read it.
struct CreationCommand {
    // The options (interaction, stub, password, level, ...); RunCreate sets
    // where the output goes.
    CreationRequest request;
    std::string archive;  // the archive's path, full for OutputNaming::library
    OutputNaming naming = OutputNaming::asGiven;
    // Several inputs: the directory they are archived as if copied into;
    // empty: GroupOfArchive(archive).
    std::string group;
    // One input: its name as stored. Several: its name below the group
    // (NameBelowGroup), empty for its contents right below it.
    std::vector<CreationInput> inputs;
};

// Names the output and the inputs and runs the creation driver: its result.
Result RunCreate(CreationCommand& command);
