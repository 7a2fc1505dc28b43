#include "api/dispatch.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/creation.h"
#include "archive/extraction.h"
#include "archive/interaction.h"
#include "archive/message_parts.h"
#include "archive/messages.h"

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

int Extract(const CommandLine& line, const PreparedCommand& prepared, Interaction& interaction,
            const std::function<void()>& closeProgress) {
    if (!Fits(interaction, prepared.baseDir.Text())) return -1;
    ArchiveReader reader(interaction);
    int result = OpenAndExtract(reader, line.tokens[static_cast<size_t>(line.archiveIndex)].c_str(),
                                prepared.baseDir.Text());
    closeProgress();
    return result;
}

CreationRequest MakeRequest(const PreparedCommand& prepared, Interaction& interaction,
                            const CommandLine& line, const char* outputDir) {
    CreationRequest request;
    request.interaction = &interaction;
    request.outputDir = outputDir;
    request.stubPath = prepared.hasStub ? prepared.stubPath.c_str() : nullptr;
    request.passwordMode = line.passwordMode;
    request.checkRecord = line.checkRecord;
    request.level = line.level;
    return request;
}

int CreateFromOne(const CommandLine& line, const PreparedCommand& prepared,
                  Interaction& interaction, const std::function<void()>& closeProgress) {
    const std::string& token = line.tokens[static_cast<size_t>(line.firstInputIndex)];
    const PathString input = InputPath(prepared.baseDir, token);
    PathString archive;
    if (!Fits(interaction, input.Text()) ||
        !FullPath(interaction, line.tokens[static_cast<size_t>(line.archiveIndex)], archive)) {
        return -1;
    }
    PathString inputDirectory, inputName, inputExtension;
    input.Split(inputDirectory, inputName, inputExtension);
    PathString archiveDirectory, archiveName, archiveExtension;
    archive.Split(archiveDirectory, archiveName, archiveExtension);
    archiveDirectory.AppendChar('\\');

    // The name the driver gives its output in the archive's directory.
    PathString defaultOutput(archiveDirectory);
    defaultOutput.Append(inputName.Text());
    defaultOutput.Append(prepared.hasStub ? ".exe" : ".kq5");
    const bool inPlace = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, defaultOutput.Text(),
                                        -1, archive.Text(), -1) == CSTR_EQUAL;
    if (!Fits(interaction, archiveDirectory.Text())) return -1;

    // Under another name the driver writes the requested file itself, and
    // asks about an existing one as the driver's own question.
    CreationRequest request = MakeRequest(prepared, interaction, line, archiveDirectory.Text());
    if (!inPlace) request.outputFile = archive.Text();
    int result = CreateArchive(request, input.Text());
    closeProgress();
    return result;
}

// The inputs are archived where they are, named as if they were copied into
// a directory of the archive's name (the driver names them).
int CreateFromSeveral(const CommandLine& line, const PreparedCommand& prepared,
                      Interaction& interaction, const std::function<void()>& closeProgress) {
    PathString archive;
    if (!FullPath(interaction, line.tokens[static_cast<size_t>(line.archiveIndex)], archive)) {
        return -1;
    }
    PathString archiveDirectory, archiveName, archiveExtension;
    archive.Split(archiveDirectory, archiveName, archiveExtension);
    archiveDirectory.AppendChar('\\');
    // Where a directory of the archive's name would be; the driver names the
    // output after it.
    PathString group(archiveDirectory);
    group.Append(archiveName.Text());
    if (!Fits(interaction, group.Text())) return -1;

    std::vector<std::string> inputs;
    const int count = static_cast<int>(line.tokens.size());
    for (int i = line.firstInputIndex; i < count; ++i) {
        const PathString item = InputPath(prepared.baseDir, line.tokens[static_cast<size_t>(i)]);
        if (!Fits(interaction, item.Text())) return -1;
        inputs.push_back(item.Text());
    }

    CreationRequest request = MakeRequest(prepared, interaction, line, archiveDirectory.Text());
    int result = CreateArchive(request, group.Text(), inputs);
    closeProgress();
    return result;
}

}  // namespace

Preparation PrepareCommand(const CommandLine& line, Interaction& interaction,
                           PreparedCommand& prepared) {
    // The directory gets a separator added: it must fit with it.
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    if (length == 0) return Preparation::NoCurrentDirectory;
    if (length >= MAX_PATH - 1) {
        std::string longer(length + 1, '\0');
        GetCurrentDirectoryA(length + 1, longer.data());
        RefuseLongName(interaction, longer.c_str());
        return Preparation::Refused;
    }
    if (line.baseDirIndex >= 0) {
        prepared.baseDir.Assign(line.tokens[static_cast<size_t>(line.baseDirIndex)].c_str());
    } else {
        prepared.baseDir.Assign(current);
        prepared.baseDir.SetTrailingSeparator(true);
    }
    prepared.hasStub = line.hasStub;
    if (line.hasStub) {
        const std::string name = line.stub.empty() ? std::string("kqdec.exe") : line.stub;
        if (!Fits(interaction, name.c_str())) return Preparation::Refused;
        char found[MAX_PATH];
        DWORD size = SearchPathA(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr);
        if (size == 0) return Preparation::StubNotFound;
        if (size >= MAX_PATH) {
            RefuseLongName(interaction, name.c_str());
            return Preparation::Refused;
        }
        prepared.stubPath = found;
    }
    return Preparation::Ready;
}

int DispatchCommand(const CommandLine& line, const PreparedCommand& prepared,
                    Interaction& interaction, const std::function<void()>& closeProgress) {
    if (line.kind == CommandKind::extract)
        return Extract(line, prepared, interaction, closeProgress);
    if (line.firstInputIndex < 0) return -1;  // create with nothing to archive
    if (line.firstInputIndex == static_cast<int>(line.tokens.size()) - 1) {
        return CreateFromOne(line, prepared, interaction, closeProgress);
    }
    return CreateFromSeveral(line, prepared, interaction, closeProgress);
}
