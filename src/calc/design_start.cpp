#include "calc/design_start.h"

#include "calc/reference_workbooks.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "host/vapi2d5.h"

namespace spr {

DesignStart startDesignRun(SpringDesign& design, LoadedData& data, const std::string& libraryDir) {
    DesignStart start;
    if (EditMacroMode() != 0) {
        // The host's result is not examined: a failed read leaves what the record held.
        GetMacroParam(0, &design.paramBlock, static_cast<std::int32_t>(sizeof design.paramBlock));
        start.editedRecord = design.paramBlock;
        design.entryMode = EntryMode::Edit;
    } else {
        design.entryMode = EntryMode::New;
        setCalcKind(design.paramBlock, CalcKind::None);
    }
    // Also in an edit run: the stored execution type comes back only with the state file.
    design.paramBlock.executionType = 1;
    start.tableError = reloadLibrary(design, data, libraryDir);
    return start;
}

std::optional<std::string> reloadLibrary(SpringDesign& design, LoadedData& data,
                                         const std::string& libraryDir) {
    data.libraryDir = libraryDir;
    data.dictionary.load(libraryPath(data.libraryDir, "spring.dic"));
    return loadReferenceTable(design, data);
}

} // namespace spr
