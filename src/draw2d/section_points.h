// The characteristic points of the disc's axial section, shared by the 2D drawing, the dimensions
// and the 3D model.
#pragma once

#include "core/spring_design.h"

#include <cmath>

namespace spr {

// P1..P6 by name, so that callers read sectionPoints[k][P3] rather than a bare index.
enum SectionPointIndex : std::size_t { P1 = 0, P2, P3, P4, P5, P6 };

// The axial step between nested discs of a parallel package.
double packageStep(const SpringDesign& design);

// How many point sets the current package fills: parallelCount for a parallel package (never more
// than the table holds), else one.
int filledSectionSets(const SpringDesign& design);

// Fills sectionPoints (set 0, or sets 0..parallelCount-1 of a parallel package) and copies the
// build origin into the record's originX / originY. Sets beyond the filled ones keep their contents.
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
