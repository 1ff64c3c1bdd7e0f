// State-file path through vlGetFullPathFromSystemPath, then the path-taking state-file operations.
#include "report/state_file_host.h"

#include "host/vapi2d5.h"

#include <string>

namespace spr {

FileResult stateFilePath(std::string& path) {
    // The host's buffer is 250 characters.
    constexpr int kBufferSize = 250;
    char buffer[kBufferSize] = {};
    const std::string name(kStateFileName);
    path.clear();
    if (vlGetFullPathFromSystemPath(name.c_str(), buffer, kBufferSize, VL_PATH_MODULE_DATA) == 0 ||
        buffer[0] == '\0') {
        // The host says only that it failed. Asked again with room to spare, it tells whether the
        // path is just longer than its buffer takes: then that is the cause to show.
        std::string probe(4096, '\0');
        if (vlGetFullPathFromSystemPath(name.c_str(), probe.data(), static_cast<int>(probe.size()),
                                        VL_PATH_MODULE_DATA) != 0 &&
            probe[0] != '\0') {
            probe.resize(probe.find('\0'));
            return FileResult{"file '" + probe + "': the path is " + std::to_string(probe.size()) +
                              " bytes, more than the " + std::to_string(kBufferSize - 1) +
                              " the host takes for a path of the module's data (the host's limit); "
                              "the state file needs a shorter data directory"};
        }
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

StateFileLoad loadStateFile(SpringDesign& design, const Dictionary& words) {
    StateFileLoad load;
    std::string path;
    load.result = stateFilePath(path);
    if (!load.result.ok()) {
        return load;
    }
    return loadStateFile(design, words, path);
}

} // namespace spr
