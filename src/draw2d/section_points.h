// The characteristic points of the disc's axial section, shared by the 2D drawing, the dimensions
// and the 3D model.
#pragma once

#include "core/spring_design.h"

#include <cmath>

namespace spr {

// P1..P6 by name, so that callers read sectionPoints[k][P3] rather than a bare index.
enum SectionPointIndex : std::size_t { P1 = 0, P2, P3, P4, P5, P6 };

// What the section is made of: the disc's sizes and flats, its cone angle, the package and the
// build origin.
struct SectionInputs {
    double outer = 0;
    double inner = 0;
    double thickness = 0;
    double maxTravel = 0;
    double freeHeight = 0;
    double outerBearingWidth = 0;
    double innerBearingWidth = 0;
    std::int32_t executionType = 0;
    double coneAngle = 0;
    bool parallel = false; // a parallel package (scheme 2)
    std::int32_t parallelCount = 0;
    double originX = 0;
    double originY = 0;
};
SectionInputs sectionInputsOf(const SpringDesign& design);

// The axial step between nested discs of a parallel package.
double packageStep(const SectionInputs& in);
double packageStep(const SpringDesign& design);

// How many point sets the package fills: parallelCount for a parallel package (never more than
// the table holds), else one.
int filledSectionSets(const SectionInputs& in);
int filledSectionSets(const SpringDesign& design);

// Set 0, or sets 0..parallelCount-1 of a parallel package; `filled` says how many hold points.
struct SectionPoints {
    std::array<SectionPointSet, kSectionPointSets> sets{};
    int filled = 0;
};
SectionPoints sectionPoints(const SectionInputs& in);

// Writes the filled sets of sectionPoints into the state (the sets beyond them keep their contents)
// and copies the build origin into the record's originX / originY, which the placed copy keeps.
void computeSectionPoints(SpringDesign& design);

// The outer lower corner that views and four-sided sections start from: P1 for execution type 1,
// P2 for the others.
inline std::size_t outerLowerCorner(const SpringDesign& design) {
    return design.paramBlock.executionType == 1 ? P1 : P2;
}

// Parity of a package position, decided as n = 2 * round(n / 2 - 0.1), the way the package layout
// and its height dimension have always decided it.
inline bool isEvenPosition(int n) {
    return n == 2 * static_cast<int>(std::lround(n / 2.0 - 0.1));
}

} // namespace spr
