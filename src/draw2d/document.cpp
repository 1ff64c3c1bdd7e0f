// The drawing document and the sheet views the spring goes into.
#include "core/cp1251.h"
#include "core/record_kinds.h"
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"

#include <cstring>

namespace spr {
namespace {

// Fills the host's document and view records and hands them over. prepareDrawingDocument settles
// the document first, noting in documentCreated whether a new one was made, and then creates a
// view if the scale is not 1. createDetailView and createAssemblyView create a view of kind 3
// before they call the placement functions, so placement starts with the view already there.
constexpr const char* kDocumentComment =
    "Торвекс. 2D пружина тарельчатая. Пружина смоделированна модулем tlv_cpr.dll";

void createView(SpringDesign& design, int32_t viewKind) {
    VlViewRecord view{};
    view.scale = design.paramBlock.viewScale;
    // Three bytes packed lowest first: 10, 20 and 10 give 0x0A140A.
    view.colour = 10U | (20U << 8) | (10U << 16);
    // Cleared first because the host call below gets its address.
    design.paramBlock.viewMark = 0;
    const vlRef ref = CreateSheetView(&view, &design.paramBlock.viewMark);
    SetObjParam(ref, &viewKind, static_cast<int32_t>(sizeof viewKind), VL_PARAM_VIEW_KIND);
}

} // namespace

void createSpringDocument(const SpringDesign&) {
    VlDocumentRecord document{};
    const std::string comment = utf8ToCp1251(kDocumentComment);
    // At most size - 1 bytes are copied, so the last byte of the zero-initialised record stays as
    // the terminator.
    std::memcpy(document.comment, comment.data(), std::min(comment.size(), sizeof document.comment - 1));
    document.sheetCount = 1;
    document.drawingStandard = 1;
    document.sheetFormat = 3;
    document.formatMultiple = 1;
    document.orientation = 1;
    PascalCreateDocument(&document);
    vlZoomPrevNextOrAll(2);
}

void prepareDrawingDocument(SpringDesign& design, const Dictionary& words, const BuildChoices& choices) {
    const bool editing = design.entryMode == EntryMode::Edit;
    // In edit mode the && stops before answer(), so no question is put.
    const bool create =
        !editing && choices.answer(words.translate("Создать новый документ?"), choices.createNewDocument);
    if (create) {
        createSpringDocument(design);
        design.documentCreated = 1;
    } else {
        design.documentCreated = 0;
    }
    if (design.paramBlock.viewScale != 1) {
        createView(design, 0);
    }
}

void createDetailView(SpringDesign& design, const BuildChoices& choices) {
    createView(design, 3);
    placeDetailSpring(design, choices);
}

void createAssemblyView(SpringDesign& design, const Dictionary& words, const BuildChoices& choices) {
    createView(design, 3);
    placeAssemblySprings(design, words, choices);
}

} // namespace spr
