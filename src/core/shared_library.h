// A library loaded for one call and released when this object goes: dlopen here, LoadLibrary on
// Windows. The only place that knows how the platform loads a library by its file name.
#pragma once

#include <string>

namespace spr {

class SharedLibrary {
public:
    // A library that cannot be loaded leaves the object empty; error() then says why.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // The loader's reason when the library did not load, else empty.
    const std::string& error() const { return error_; }

    // The export `name` as a function of type F, or null when the library or the export is missing.
    template <class F> F function(const char* name) const { return reinterpret_cast<F>(address(name)); }

private:
    using Address = void (*)();
    Address address(const char* name) const;
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace spr
