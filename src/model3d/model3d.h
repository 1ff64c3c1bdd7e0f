// The 3D build: the spring or the package as solids of revolution in a new part document of the
// host, reached through the host's automation object.
#pragma once

#include "core/spring_design.h"

#include <filesystem>
#include <optional>
#include <string>

namespace spr {

// Creates a new 3D document and builds every body of the current spring or package into it.
// A host that gives no application, refuses the document or gives no document stops the build
// without a word. A host error ends the build; its text comes back for the caller to show
// (nullopt when no host error occurred). Every host reference is released either way.
std::optional<std::string> buildSpringModel3D(SpringDesign& design);

// Builds all bodies into the host's current 3D document; the same error convention.
std::optional<std::string> modelSprings3D(SpringDesign& design);

// The host's 3D library: "v3DDoc" with this platform's library suffix and no prefix.
#ifdef _WIN32
inline constexpr const char* k3DLibraryFile = "v3DDoc.dll";
#else
inline constexpr const char* k3DLibraryFile = "v3DDoc.so";
#endif

// The directory of the host program: the loaded module named "Veldar.exe", else the executable
// of the current process.
std::filesystem::path hostProgramDirectory();

// True when `directory` holds the 3D library as a regular file of at least 32 bytes.
bool has3DLibrary(const std::filesystem::path& directory);

// True when the host's 3D module is present beside the host program.
bool is3DAvailable();

} // namespace spr
