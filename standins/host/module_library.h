// The design module as the host loads it: the shared library and its one export, found once and
// kept loaded, so that the module's design state lives from one run of the command to the next.
#pragma once

#include <string>

namespace spr::host {

class ModuleLibrary {
public:
    using Entry = void (*)();

    explicit ModuleLibrary(std::string path) : path_(std::move(path)) {}
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the library and finds EXP_Plane_Spring; false with error() naming the file and the
    // reason when either is missing. Loading again after a success does nothing.
    bool load();
    Entry entry() const { return entry_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // The module's file beside the program: libSpr_Tlv.so here.
    static std::string besideProgram(const std::string& programDir);

private:
    std::string path_;
    void* handle_ = nullptr;
    Entry entry_ = nullptr;
    std::string error_;
};

} // namespace spr::host
