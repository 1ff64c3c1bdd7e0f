// Parts of the spring command: the work of a subcommand that needs a heavy library (the 2D
// stand-in with dxflib, the 3D kernel, the window toolkit) lives in a library of its own beside the
// command and is loaded only when that subcommand runs, so that every other subcommand starts
// without loading them. The command parses and checks its options, then hands a request to the
// part's entry; the part answers with an outcome, never with an exception across the library's edge.
//
// A new part: a request struct here, a `SPRING_PART_ENTRY(entry, Request, job)` in the part's own
// source file, `spring_add_part(name sources... LIBS ...)` in this folder's CMakeLists.txt, and
// `runPart<Request>(kXxxPart, "entry", request)` in the subcommand.
#pragma once

#include "cli_support.h"
#include "draw2d/build_choices.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace spr::report {
struct PreparedReport;
}

namespace spr::cli {

// The parts' file names, beside the command.
inline constexpr const char* kDrawPart = "spring_draw" SPR_PART_SUFFIX;
inline constexpr const char* kModel3dPart = "spring_model3d" SPR_PART_SUFFIX;
inline constexpr const char* kPdfPart = "spring_pdf" SPR_PART_SUFFIX;

struct PlacementClick {
    double x = 0.0;
    double y = 0.0;
    std::optional<double> angle;
};

// spring draw, options checked and the scale chosen on `design`.
struct DrawRequest {
    SpringDesign* design = nullptr; // the build records what it drew
    const LoadedData* data = nullptr;
    BuildChoices choices;
    std::vector<PlacementClick> places; // the clicks, then Esc
    std::string format;                 // svg, dxf or document
    std::string out;
    std::string calls;
};

// spring model3d: the state with its dictionary, and the checked output.
struct Model3dRequest {
    SpringDesign* design = nullptr; // the build records the model's names
    const LoadedData* data = nullptr;
    std::string state; // where the state came from, for the messages
    std::string out;
    std::string format; // step or stl
};

// spring report --out *.pdf: the prepared report painted into `path`.
struct PdfRequest {
    const report::PreparedReport* report = nullptr;
    std::string path;
};

// What a part's entry hands back: status 0 when done, else kExitFailure or kExitUsage and the
// message the command prints.
struct PartOutcome {
    int status = 0;
    std::string message;
};

using PartEntry = void (*)(const void* request, std::size_t size, PartOutcome& outcome);

// Loads the part `file` from the command's own directory and runs `entry` on the request. A part
// that is missing, does not load or lacks the entry is a CommandError naming the file; the part's
// own failure comes back as the CommandError or UsageError it raised.
void runPartEntry(const char* file, const char* entry, const void* request, std::size_t size);

template <class Request> void runPart(const char* file, const char* entry, const Request& request) {
    runPartEntry(file, entry, &request, sizeof(Request));
}

// Inside a part: runs `job` on the request, its exceptions turned into the outcome. The size guards
// against a part left over from another build of the command.
template <class Request>
void answerPart(const void* request, std::size_t size, PartOutcome& outcome, void (*job)(const Request&)) {
    outcome = PartOutcome{};
    if (size != sizeof(Request)) {
        outcome = {kExitFailure, "the part does not belong to this build of the command"};
        return;
    }
    try {
        job(*static_cast<const Request*>(request));
    } catch (const UsageError& e) {
        outcome = {kExitUsage, e.what()};
    } catch (const std::exception& e) {
        outcome = {kExitFailure, e.what()};
    }
}

} // namespace spr::cli

#if defined(_WIN32)
#define SPRING_PART_EXPORT __declspec(dllexport)
#else
#define SPRING_PART_EXPORT __attribute__((visibility("default")))
#endif

// Defines the part's exported entry `entry`, which runs `job(const Request&)`.
#define SPRING_PART_ENTRY(entry, Request, job)                                                               \
    extern "C" SPRING_PART_EXPORT void entry(const void* request, std::size_t size,                          \
                                             spr::cli::PartOutcome& outcome) {                               \
        spr::cli::answerPart<Request>(request, size, outcome, job);                                          \
    }
