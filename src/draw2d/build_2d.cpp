// The 2D build run by OK of the build-parameters window.
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"

namespace spr {

// Carries one build from the chosen kinds to the finished drawing. The kinds go into the record
// first, then an edited spring is removed, the document is prepared, and the branch for the
// drawing kind draws the view before its attributes. A problem with the technical requirements is
// collected in the outcome and does not stop the build.
BuildOutcome runBuild2D(SpringDesign& design, const LoadedData& data, BuildChoices& choices) {
    BuildOutcome outcome;
    spring_t& r = design.paramBlock;
    r.drawingKind = recordValue(choices.drawingKind);
    r.imageKind = recordValue(choices.imageKind);

    if (EditMacroMode() != 0) {
        // The edited spring is replaced by the one placed now.
        const vlRef edited = GetReferenceDocumentPart(VL_PART_EDITED_OBJECT);
        // Only a positive reference is taken as an object to delete.
        if (edited > 0) {
            DeleteObj(edited);
        }
    }
    if (choices.placementPhase) {
        choices.placementPhase(true);
    }
    if (vlGetCurrentDocument(VL_DOCUMENT_DRAWING) == 0 || choices.detailPageActive) {
        prepareDrawingDocument(design, data.dictionary, choices);
    }

    switch (choices.drawingKind) {
    case DrawingKind::Detail: {
        // Set in both places because createDetailView receives the design and the choices; the
        // caller's choices stay changed after the build.
        choices.imageKind = ImageKind::Section;
        r.imageKind = recordValue(ImageKind::Section);
        if (choices.requirements) {
            // Missing requirements are written without asking. Existing ones are replaced only
            // after a yes, and a no leaves them as they are.
            if (GetReferenceDocumentPart(VL_PART_REQUIREMENTS) <= 0) {
                if (auto problem = writeTechnicalRequirements(design, data); !problem.empty()) {
                    outcome.problems.push_back(std::move(problem));
                }
            } else if (choices.answer(data.translate("Изменить технические требования?"),
                                      choices.changeRequirements)) {
                removeTechnicalRequirements();
                if (auto problem = writeTechnicalRequirements(design, data); !problem.empty()) {
                    outcome.problems.push_back(std::move(problem));
                }
            }
        }
        if (choices.titleBlock) {
            fillTitleBlock(design, data.dictionary);
        }
        // A detail drawing shows exactly one spring, whatever the package.
        const double workingTravel = r.workingTravel;
        const int32_t seriesCount = r.seriesCount;
        const int32_t parallelCount = r.parallelCount;
        // Not changed here, but saved with the rest so that a change made while drawing is undone.
        const std::string schemeText = design.schemeText;
        const int32_t assemblyScheme = r.assemblyScheme;
        r.workingTravel = r.maxTravel;
        r.assemblyScheme = recordValue(AssemblyScheme::Parallel);
        r.imageKind = recordValue(ImageKind::Section);
        // Series 0 with parallel 1 is what drawDimensions counts as a single spring; a series
        // count of 1 or more would make it set parallelCount to 0.
        r.seriesCount = 0;
        r.parallelCount = 1;
        createDetailView(design, choices);
        createSpringAttributes(design, data);
        SpecRough(VL_ROUGHNESS_SHEET, VL_ROUGHNESS_SHEET_FLAG, "");
        // Restored only after the attributes, so they too are made from the single-spring values.
        // imageKind is not put back and stays Section.
        r.workingTravel = workingTravel;
        r.seriesCount = seriesCount;
        r.parallelCount = parallelCount;
        design.schemeText = schemeText;
        r.assemblyScheme = assemblyScheme;
        break;
    }
    case DrawingKind::Assembly:
        createAssemblyView(design, data.dictionary, choices);
        createSpringAttributes(design, data);
        break;
    }
    if (choices.placementPhase) {
        choices.placementPhase(false);
    }
    return outcome;
}

} // namespace spr
