// The state file where the host keeps the module's data: the path comes from the host's 2D interface.
#pragma once

#include "core/spring_design.h"
#include "report/state_file.h"

#include <string>

namespace spr {

// The full path of "spr_tlv.tas" in the host's directory of path kind 3.
FileResult stateFilePath(std::string& path);

// Accepting a result: writes the state file where the host keeps it.
FileResult saveStateFile(const SpringDesign& design);

// Reads the state file back from where the host keeps it; no file there: nothing happens.
StateFileLoad loadStateFile(SpringDesign& design, const Dictionary& words);

} // namespace spr
