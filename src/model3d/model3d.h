// The 3D build: the spring or the package as solids of revolution in a new part document of the
// host, reached through the host's automation object.
#pragma once

#include "core/spring_design.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace spr {

// How far a build has come, for a progress bar from 0 to kModelProgressEnd: 0 at the start, 1 with
// the application, 2 with the document created, 3 with it set up, 4 and 5 as the springs of the
// package are built (5 when all are), 6 when the build is over. Each position is told once, in
// rising order; a build that stops early tells none after the last one it reached.
inline constexpr int kModelProgressEnd = 6;
using ModelProgress = std::function<void(int position)>;

// Creates a new 3D document and builds every body of the current spring or package into it.
// A host that gives no application, refuses the document or gives no document stops the build
// without a word. A host error ends the build; its text comes back for the caller to show
// (nullopt when no host error occurred), and the document made for the build is closed again, so
// that no half-built part stays open. Every host reference is released either way. The part is
// named in the words of `words`.
std::optional<std::string> buildSpringModel3D(SpringDesign& design, const Dictionary& words,
                                              const ModelProgress& progress = {});

// Builds all bodies into the host's current 3D document; the same error convention, without
// closing anything. Progress passes over the document's positions 1 and 2.
std::optional<std::string> modelSprings3D(SpringDesign& design, const Dictionary& words,
                                          const ModelProgress& progress = {});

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
