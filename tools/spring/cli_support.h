// Shared plumbing of the spring command: subcommand registration, errors, files and the state JSON.
#pragma once

#include "core/spring_design.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace spr::cli {

// Any failure of a command: the message goes to standard error and the exit status is 2.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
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

// The design state as JSON: every record member and every working value, texts in UTF-8.
nlohmann::json stateToJson(const SpringDesign& design);
// Sets the members the JSON names; the others keep their values. Throws CommandError on an
// unknown member or a value of the wrong kind, naming `source`.
void applyStateJson(SpringDesign& design, const nlohmann::json& json, const std::string& source);
// A fresh zeroed state with the JSON of `path` applied ("-" for standard input, empty for none);
// `libraryDir` is the program's directory unless the JSON names one.
void loadStateArgument(SpringDesign& design, const std::string& path);

// Prints JSON (two-space indent, UTF-8 kept) with a trailing newline to standard output.
void printJson(const nlohmann::json& json);

} // namespace spr::cli
