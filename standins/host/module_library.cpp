// dlopen of the module library and lookup of its export.
#include "module_library.h"

#include <dlfcn.h>
#include <filesystem>

namespace spr::host {

ModuleLibrary::~ModuleLibrary() {
    // The module stays loaded to the end of the process, as in the host: its windows' code and
    // its design state may still be referred to by objects Qt deletes late.
    handle_ = nullptr;
}

std::string ModuleLibrary::besideProgram(const std::string& programDir) {
    return (std::filesystem::path(programDir) / "libSpr_Tlv.so").string();
}

bool ModuleLibrary::load() {
    if (entry_ != nullptr) {
        return true;
    }
    error_.clear();
    if (handle_ == nullptr) {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) {
            error_ = "Модуль \"" + path_ + "\" не найден.";
            return false;
        }
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* why = dlerror();
            error_ = "Модуль \"" + path_ + "\" не загружен: " + (why != nullptr ? why : "причина неизвестна");
            return false;
        }
    }
    dlerror();
    void* symbol = dlsym(handle_, "EXP_Plane_Spring");
    if (symbol == nullptr) {
        error_ = "В модуле \"" + path_ + "\" нет функции EXP_Plane_Spring.";
        return false;
    }
    entry_ = reinterpret_cast<Entry>(symbol);
    return true;
}

} // namespace spr::host
