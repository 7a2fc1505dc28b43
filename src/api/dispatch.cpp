#include "api/dispatch.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/front_end.h"
#include "archive/create/creation.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/path_toolkit.h"

namespace {

// Names are handed on in buffers of MAX_PATH bytes. One that does not fit
// is refused, never cut: a cut name would read or write some other file.
// The warning names its beginning.
void RefuseLongName(Interaction& interaction, const char* name) {
    std::string beginning;
    for (const char* at = name; *at && at - name < 64; at = CharNextA(at)) {
        beginning.append(at, static_cast<size_t>(CharNextA(at) - at));
    }
    interaction.ShowWarning({.id = MessageId::NameTooLong, .paths = {beginning + "..."}});
}

bool Fits(Interaction& interaction, const char* name) {
    if (std::strlen(name) < MAX_PATH) return true;
    RefuseLongName(interaction, name);
    return false;
}

// The full path of a name, or false after a warning when it does not fit.
bool FullPath(Interaction& interaction, const std::string& name, PathString& full) {
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(name.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        RefuseLongName(interaction, name.c_str());
        return false;
    }
    full.Assign(buffer);
    return true;
}

// The base directory followed by the token, unless the token names a drive.
PathString InputPath(const PathString& baseDir, const std::string& token) {
    if (token.size() > 1 && token[1] == ':') return PathString(token.c_str());
    PathString path(baseDir);
    path.Append(token.c_str());
    return path;
}

// The inputs, each the base directory followed by its token unless the
// token names a drive; false after a warning when one does not fit.
bool ReadInputs(const CommandLine& line, const PreparedCommand& prepared, Interaction& interaction,
                std::vector<CreationInput>& inputs) {
    const int count = static_cast<int>(line.tokens.size());
    for (int i = line.firstInputIndex; i < count; ++i) {
        const PathString item = InputPath(prepared.baseDir, line.tokens[static_cast<size_t>(i)]);
        if (!Fits(interaction, item.Text())) return false;
        // Named by its last component ("sub\" by its contents) below the
        // group when there are several.
        inputs.push_back({item.Text(), SplitPath(item.Text()).fileName});
    }
    return true;
}

// The create command of the library's command line: the archive's full
// path, named by the library's rule. False after a warning when a name does
// not fit its buffer. The archive's directory and the group are parts of
// its full path, which fits.
bool ReadCreate(const CommandLine& line, const PreparedCommand& prepared, Interaction& interaction,
                CreationCommand& command) {
    // One input is checked before the archive, several after it.
    const bool several = line.firstInputIndex != static_cast<int>(line.tokens.size()) - 1;
    if (!several && !ReadInputs(line, prepared, interaction, command.inputs)) return false;
    PathString archive;
    if (!FullPath(interaction, line.tokens[static_cast<size_t>(line.archiveIndex)], archive)) {
        return false;
    }
    if (several && !ReadInputs(line, prepared, interaction, command.inputs)) return false;
    command.archive = archive.Text();
    command.naming = OutputNaming::library;
    CreationRequest& request = command.request;
    request.interaction = &interaction;
    request.stubPath = prepared.hasStub ? prepared.stubPath.c_str() : nullptr;
    request.passwordMode = line.passwordMode;
    request.checkRecord = line.checkRecord;
    request.level = line.level;
    return true;
}

}  // namespace

Result PrepareCommand(const CommandLine& line, Interaction& interaction,
                      PreparedCommand& prepared) {
    // The directory gets a separator added: it must fit with it.
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    if (length == 0) return Result::failed;
    if (length >= MAX_PATH - 1) {
        std::string longer(length + 1, '\0');
        GetCurrentDirectoryA(length + 1, longer.data());
        RefuseLongName(interaction, longer.c_str());
        return Result::failed;
    }
    if (line.baseDirIndex >= 0) {
        prepared.baseDir.Assign(line.tokens[static_cast<size_t>(line.baseDirIndex)].c_str());
    } else {
        prepared.baseDir.Assign(current);
        prepared.baseDir.SetTrailingSeparator(true);
    }
    prepared.hasStub = line.hasStub;
    if (line.hasStub) {
        switch (FindStub(line.stub, prepared.stubPath)) {
            case StubSearch::found:
                break;
            case StubSearch::notFound:
                return Result::failed;
            case StubSearch::tooLong:
                RefuseLongName(interaction, line.stub.empty() ? kDefaultStub : line.stub.c_str());
                return Result::failed;
        }
    }
    return Result::done;
}

Result DispatchCommand(const CommandLine& line, const PreparedCommand& prepared,
                       Interaction& interaction, const std::function<void()>& closeProgress) {
    if (line.kind == CommandKind::extract) {
        if (!Fits(interaction, prepared.baseDir.Text())) return Result::failed;
        ArchiveReader reader(interaction);
        const Result result =
            OpenAndExtract(reader, line.tokens[static_cast<size_t>(line.archiveIndex)].c_str(),
                           prepared.baseDir.Text());
        closeProgress();
        return result;
    }
    if (line.firstInputIndex < 0) return Result::failed;  // nothing to archive
    CreationCommand command;
    if (!ReadCreate(line, prepared, interaction, command)) return Result::failed;
    const Result result = RunCreate(command);
    closeProgress();
    return result;
}
