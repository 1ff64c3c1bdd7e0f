// What the module reads from the files beside it for a run: the library folder, the interface
// dictionary and the reference table. The run's entry loads it (calc/design_start.h) and reloads
// the table when a window changes the execution type; everything else reads it through const&, so
// a copy of the design state never copies it.
#pragma once

#include "core/dictionary.h"
#include "core/reference_table.h"

#include <string>
#include <string_view>

namespace spr {

struct LoadedData {
    std::string libraryDir; // with a trailing separator
    Dictionary dictionary;
    ReferenceTable referenceTable;

    std::string translate(std::string_view text) const { return dictionary.translate(text); }
};

} // namespace spr
