// Whether the host's 3D module is installed: its library file beside the host program.
#include "model3d/model3d.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <link.h>
#endif

#include <system_error>

namespace spr {

namespace {
#ifndef _WIN32
constexpr const char* kHostProgram = "Veldar.exe";

int findHostModule(dl_phdr_info* info, std::size_t, void* data) {
    if (info->dlpi_name != nullptr && *info->dlpi_name != '\0' &&
        std::filesystem::path(info->dlpi_name).filename() == kHostProgram) {
        *static_cast<std::filesystem::path*>(data) = info->dlpi_name;
        return 1;
    }
    return 0;
}
#endif
} // namespace

std::filesystem::path hostProgramDirectory() {
#ifdef _WIN32
    // A null module is the current process's executable; wide names keep any folder's letters.
    HMODULE module = GetModuleHandleW(L"Veldar.exe");
    std::wstring buf(32768, L'\0');
    buf.resize(GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size())));
    return std::filesystem::path(buf).parent_path();
#else
    std::filesystem::path file;
    dl_iterate_phdr(findHostModule, &file);
    if (file.empty()) {
        std::error_code ec;
        file = std::filesystem::read_symlink("/proc/self/exe", ec);
    }
    return file.parent_path();
#endif
}

bool has3DLibrary(const std::filesystem::path& directory) {
    std::error_code ec;
    const std::filesystem::path file = directory / k3DLibraryFile;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    return !ec && size >= 32;
}

bool is3DAvailable() {
    return has3DLibrary(hostProgramDirectory());
}

} // namespace spr
