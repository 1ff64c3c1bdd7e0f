// The start of a design run and the reload of the module's library, as the engine does them on
// every platform: the module's entry and its main window call these and show what comes back.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <optional>
#include <string>

namespace spr {

struct DesignStart {
    // The record of the macro object being edited, as the host handed it over (an edit run only).
    std::optional<spring_t> editedRecord;
    // The reference table could not be read: the reader's text, naming the file.
    std::optional<std::string> tableError;
};

// Asks the host whether a macro object is being edited: then its record becomes the parameter
// block and the run an edit run (entryMode 1); otherwise a new-spring run (entryMode 2, calcKind 0)
// that keeps every other value of the previous run. Then execution type 1 and the reload, which
// loads the run's data afresh.
DesignStart startDesignRun(SpringDesign& design, LoadedData& data, const std::string& libraryDir);

// The library's folder (with its trailing separator), its dictionary and the reference table of the
// state's execution type, whose row count goes into the state. The error is the table's, for the
// caller.
std::optional<std::string> reloadLibrary(SpringDesign& design, LoadedData& data,
                                         const std::string& libraryDir);

} // namespace spr
