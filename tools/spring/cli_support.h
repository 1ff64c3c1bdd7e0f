// Shared plumbing of the spring command: subcommand registration, errors, files and the state JSON.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace spr::cli {

// Exit statuses: 0 done, 1 the operation failed, 2 the command line is wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A failed operation (a file, the state, the host): the message goes to standard error with the
// "spring: " prefix, the exit status is kExitFailure.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// An option's value the command cannot take, found before anything is done: exit kExitUsage.
struct UsageError : CommandError {
    using CommandError::CommandError;
};

using Registration = std::function<void(CLI::App&)>;

// Each cmd_*.cpp holds one static Registrar that adds its subcommands to the application.
struct Registrar {
    explicit Registrar(Registration registration);
};
const std::vector<Registration>& registrations();

// Whole-file I/O with messages naming the file. writeFileAtomically writes beside the target and
// renames, so a failed write leaves any old file as it was.
std::string readFile(const std::string& path);
void writeFileAtomically(const std::string& path, std::string_view bytes);

// "-" is standard input.
nlohmann::json readJsonFile(const std::string& path);

// Every output of a command is `--out FILE|-`, "-" being standard output.
void addOutOption(CLI::App& command, std::string& out, const std::string& what);
// How messages name an output: the file, or "standard output" for "-".
inline std::string outputName(const std::string& out) {
    return out == "-" ? std::string("standard output") : out;
}

// Writes bytes to `out`: replaced whole through a temporary file, or to standard output for "-".
void writeOutput(const std::string& out, std::string_view bytes);
// Outputs that are written together or not at all: every file is staged before any is replaced;
// "-" goes to standard output after the files, an empty name is skipped.
void writeOutputs(const std::vector<std::pair<std::string, std::string_view>>& outputs);
// The bytes a path-only writer produces, written into a private temporary directory and read back.
std::string bytesThrough(const std::string& extension,
                         const std::function<void(const std::string& path)>& write);
// For writers that only take a path (the stand-ins' exporters): `write` gets `out` itself, or for
// "-" a temporary file ending in `extension` whose bytes are then copied to standard output.
void writeOutputThrough(const std::string& out, const std::string& extension,
                        const std::function<void(const std::string& path)>& write);

// The design state as JSON: every record member and every working value, texts in UTF-8.
nlohmann::json stateToJson(const SpringDesign& design);
// Sets the members the JSON names; the others keep their values. Throws CommandError on an
// unknown member or a value of the wrong kind, naming `source`.
void applyStateJson(SpringDesign& design, const nlohmann::json& json, const std::string& source);
// A fresh zeroed state with the JSON of `path` applied ("-" for standard input, empty for none).
void loadStateArgument(SpringDesign& design, const std::string& path);

// The command's loaded data: its library folder is always the program's own directory (the state
// JSON does not carry one, so that a state printed by one install cannot send another install to
// the first one's files); no dictionary and no table yet.
LoadedData commandData();

// The interface dictionary of a subcommand that shows texts: `--dict FILE`, which must be readable,
// or else "spring.dic" beside the command when one lies there, as the module loads it.
void addDictOption(CLI::App& command, std::string& dict);
void loadDictionary(LoadedData& data, const std::string& dict);

// Prints JSON (two-space indent, UTF-8 kept) with a trailing newline to standard output.
void printJson(const nlohmann::json& json);

// Standard output written in pieces as a listing is made, so that no copy of the whole listing is
// ever held: append to text(), call written() after each piece, finish() at the end.
class OutputPieces {
public:
    OutputPieces();
    std::string& text() { return text_; }
    void written(); // sends the text once it has grown past a piece
    // Sends the rest; a failed write is a CommandError naming `what`.
    void finish(const std::string& what);

private:
    std::string text_;
};

// The JSON text of a string as printJson writes it (UTF-8 kept, invalid bytes replaced).
void appendJsonString(std::string& out, std::string_view text);
// `json` as printJson lays it out, every line after the first indented by `indent` more spaces:
// a member's value inside an object written piece by piece.
void appendJsonIndented(std::string& out, const nlohmann::json& json, int indent);

// An option's text as a number written whole ("0.6abc" and "" are none), and finite: from_chars
// also reads "inf" and "nan".
std::optional<double> finiteNumberOption(std::string_view text);

} // namespace spr::cli
