// The sheet's technical requirements from the template beside the module, and the title block.
#include "core/cp1251.h"
#include "core/file_io.h"
#include "core/paths.h"
#include "draw2d/drawing_operations.h"
#include "draw2d/drawing_texts.h"
#include "host/vapi2d5.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace spr {
namespace {

// Chooses where on the sheet the requirements go. When `documentCreated` is 1 the fixed area is
// returned without asking the host; otherwise the current drawing's format and orientation pick
// it. Every area spans 65 to 130 vertically, so only the horizontal limits vary: format 3 with
// orientation 1 gives 240 to 390, with another orientation 110 to 280.
VlAreaItem requirementsArea(const SpringDesign& design) {
    if (design.documentCreated == 1) {
        return {30, 65, 180, 130};
    }
    VlDocumentRecord document{};
    GetObjParam(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), &document, static_cast<int32_t>(sizeof document),
                VL_PARAM_DOCUMENT);
    const bool landscape = document.orientation == 1;
    switch (document.sheetFormat) {
    case 0: // the largest sheet: its right edge as far out as the others'
        return landscape ? VlAreaItem{1004, 65, 1174, 130} : VlAreaItem{656, 65, 826, 130};
    case 1:
        return landscape ? VlAreaItem{656, 65, 826, 130} : VlAreaItem{410, 65, 580, 130};
    case 2:
        return landscape ? VlAreaItem{410, 65, 580, 130} : VlAreaItem{235, 65, 405, 130};
    case 3:
        return landscape ? VlAreaItem{240, 65, 390, 130} : VlAreaItem{110, 65, 280, 130};
    case 4:
        return landscape ? VlAreaItem{110, 65, 260, 130} : VlAreaItem{30, 65, 180, 130};
    default:
        return {30, 65, 180, 130};
    }
}

// Passes the bytes on unconverted, so UTF-8 text has to go through utf8ToCp1251 before it gets
// here.
void textLine(const std::string& cp1251) {
    TextLine(4096, 0, 0, cp1251.c_str());
}

} // namespace

// Returns the read error, or an empty string. A host that does not open the requirements also
// gives an empty string, so the caller hears only of template failures.
std::string writeTechnicalRequirements(const SpringDesign& design, const LoadedData& data) {
    // The template is read before anything is opened in the host, so that an unreadable one leaves
    // the sheet as it was.
    const std::string path = libraryPath(data.libraryDir, "Base\\spr_tlv.ttt");
    std::string bytes;
    if (const FileResult read = readWholeFile(path, bytes); !read.ok()) {
        return read.error;
    }

    const vlRef area = CreateArray(VL_ARRAY_AREAS, 0);
    const VlAreaItem item = requirementsArea(design);
    AddArrayItem(area, -1, &item, static_cast<int32_t>(sizeof item));
    if (OpenTechnicalDemand(area, 0) <= 0) {
        return {};
    }
    // `rest`, `line` and `previous` are views into `bytes`, which must stay unchanged until the
    // loop ends.
    std::string_view rest = bytes;
    std::string_view previous;
    bool first = true;
    while (!rest.empty()) {
        // A last line without a newline gives npos: substr then takes all that remains and `rest`
        // becomes empty, which ends the loop.
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Template lines are compared before filling, and only with the line directly above: A, A,
        // B, A is written as A, B, A. `first` keeps an empty opening line from passing for a
        // repeat of the still empty `previous`.
        const bool repeated = !first && line == previous;
        first = false;
        previous = line;
        if (repeated) {
            continue;
        }
        // A line for which fillRequirementLine gives no value is left out of the sheet.
        if (const auto filled = fillRequirementLine(line, design)) {
            textLine(*filled);
        }
    }
    CloseTechnicalDemand();
    return {};
}

void removeTechnicalRequirements() {
    const vlRef requirements = GetReferenceDocumentPart(VL_PART_REQUIREMENTS);
    if (requirements > 0) {
        DeleteObj(requirements);
    }
}

// Each ColumnNumber selects the cell that the textLine after it fills, so the two calls must stay
// paired and inside OpenStamp and CloseStamp.
void fillTitleBlock(const SpringDesign& design, const Dictionary& words) {
    if (OpenStamp() <= 0) {
        return;
    }
    ColumnNumber(VL_STAMP_NAME);
    textLine(utf8ToCp1251(kSpringName));
    ColumnNumber(VL_STAMP_MATERIAL);
    textLine(utf8ToCp1251(materialDesignation(design, words)));
    ColumnNumber(VL_STAMP_MASS);
    textLine(titleBlockMassText(design));
    ColumnNumber(VL_STAMP_SCALE);
    textLine(titleBlockScaleText(design));
    CloseStamp();
}

} // namespace spr
