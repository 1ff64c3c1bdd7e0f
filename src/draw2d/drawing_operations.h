// The 2D build in the host's drawing: section, placement, dimensions, sheet texts, specification,
// documents and views, and the whole build of the build-parameters window. Everything here talks to
// the host only through host/vapi2d5.h.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"
#include "draw2d/build_choices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spr {

// Draws the spring or the package into the open macro object, from freshly computed points.
void drawSpringSection(SpringDesign& design, const BuildChoices& choices);

// The hatch step of the section: a quarter of the inner diameter, at most 3, times the view scale.
double hatchStep(const SpringDesign& design);

// Up to five linear dimensions of the spring, into the open temporary group. A series package sets
// parallelCount to 0 here, so that the stored record counts it the way the dimensions did.
void drawDimensions(SpringDesign& design, const BuildChoices& choices);

// Placement rounds until the user cancels (assembly) or places once (detail); each placed copy
// carries the record as it was when it was drawn.
void placeAssemblySprings(SpringDesign& design, const Dictionary& words, const BuildChoices& choices);
void placeDetailSpring(SpringDesign& design, const BuildChoices& choices);

// Writes the requirements from the template beside the module. Returns an empty text, or why the
// template could not be used (then nothing was opened in the host).
std::string writeTechnicalRequirements(const SpringDesign& design, const LoadedData& data);
void removeTechnicalRequirements();
void fillTitleBlock(const SpringDesign& design, const Dictionary& words);

// The specification line of the placed springs, linked to each of the `placed` macros; 0 when not
// made.
std::int32_t makeSpecificationObject(const SpringDesign& design, const Dictionary& words,
                                     const std::vector<std::int32_t>& placed);
// The attribute type of the spring in the attribute library beside the module.
void createSpringAttributes(const SpringDesign& design, const LoadedData& data);

void createSpringDocument(const SpringDesign& design);
void prepareDrawingDocument(SpringDesign& design, const Dictionary& words, const BuildChoices& choices);
void createDetailView(SpringDesign& design, const BuildChoices& choices);
void createAssemblyView(SpringDesign& design, const Dictionary& words, const BuildChoices& choices);

struct BuildOutcome {
    std::vector<std::string> problems; // things left out of the drawing, with the reason
};

// OK of the build-parameters window: the whole 2D build. `choices.imageKind` shows the image kind
// the window displays afterwards (a detail drawing always turns it to the section). The files beside
// the module and the words of the drawing come from `data`.
BuildOutcome runBuild2D(SpringDesign& design, const LoadedData& data, BuildChoices& choices);

} // namespace spr
