// State-file path through vlGetFullPathFromSystemPath, then the path-taking state-file operations.
#include "report/state_file_host.h"

#include "host/vapi2d5.h"

namespace spr {

FileResult stateFilePath(std::string& path) {
    // The host's buffer is 250 characters.
    constexpr int kBufferSize = 250;
    char buffer[kBufferSize] = {};
    const std::string name(kStateFileName);
    path.clear();
    if (vlGetFullPathFromSystemPath(name.c_str(), buffer, kBufferSize, VL_PATH_MODULE_DATA) == 0 ||
        buffer[0] == '\0') {
        return FileResult{"file '" + name + "': the host gives no directory for it"};
    }
    buffer[kBufferSize - 1] = '\0';
    path = buffer;
    return {};
}

FileResult saveStateFile(const SpringDesign& design) {
    std::string path;
    if (FileResult where = stateFilePath(path); !where.ok()) {
        return where;
    }
    return saveStateFile(design, path);
}

StateFileLoad loadStateFile(SpringDesign& design) {
    StateFileLoad load;
    std::string path;
    load.result = stateFilePath(path);
    if (!load.result.ok()) {
        return load;
    }
    return loadStateFile(design, path);
}

} // namespace spr
