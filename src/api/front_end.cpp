#include "api/front_end.h"

#include <windows.h>

#include "archive/create/creation_names.h"
#include "util/path_toolkit.h"

StubSearch FindStub(const std::string& name, std::string& fullPath) {
    const std::string wanted = name.empty() ? kDefaultStub : name;
    if (wanted.size() >= MAX_PATH) return StubSearch::tooLong;
    char found[MAX_PATH];
    const DWORD size = SearchPathA(nullptr, wanted.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (size == 0) return StubSearch::notFound;
    if (size >= MAX_PATH) return StubSearch::tooLong;
    fullPath = found;
    return StubSearch::found;
}

namespace {

// Whether two paths name the same file, as the library has always compared
// them: without regard to case.
bool SameName(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

}  // namespace

Result RunCreate(CreationCommand& command) {
    CreationRequest& request = command.request;
    const bool several = command.inputs.size() > 1;
    std::string group = command.inputs.front().path;
    if (several) {
        group = command.group.empty() ? GroupOfArchive(command.archive) : command.group;
        const std::string groupName = SplitPath(group).fileName;
        for (CreationInput& input : command.inputs) {
            input.name = NameBelowGroup(groupName, input.name);
        }
    }
    const std::string directory = SplitPath(command.archive).directory;
    if (command.naming == OutputNaming::asGiven) {
        request.outputFile = command.archive.c_str();
    } else {
        // Under another name the driver writes the requested file itself,
        // and asks about an existing one as the driver's own question.
        request.outputDir = directory.c_str();
        const bool selfExtracting = request.stubPath != nullptr;
        if (!several &&
            !SameName(DefaultOutputName(directory, group, selfExtracting), command.archive)) {
            request.outputFile = command.archive.c_str();
        }
    }
    const Result result = CreateArchive(request, group.c_str(), command.inputs);
    request.outputDir = nullptr;  // it named this call's local directory
    return result;
}
