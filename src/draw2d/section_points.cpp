// Section points of the disc from the record's dimensions, cone angle and execution type.
#include "draw2d/section_points.h"

#include "core/record_kinds.h"

#include <algorithm>
#include <cmath>

namespace spr {

// Computes the corner points P1 to P6 of the disc's right half, with one set per disc of a
// parallel package and a single set otherwise. The design is first reduced to SectionInputs, and
// the geometry is worked out from that alone; the SpringDesign overloads go through the same
// reduction. computeSectionPoints is the step that writes results back to the design. coneAngle
// must be set beforehand, in radians, since it goes straight into std::sin and std::cos.
SectionInputs sectionInputsOf(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    SectionInputs in;
    in.outer = r.outerDiameter;
    in.inner = r.innerDiameter;
    in.thickness = r.thickness;
    in.maxTravel = r.maxTravel;
    in.freeHeight = r.freeHeight;
    in.outerBearingWidth = r.outerBearingWidth;
    in.innerBearingWidth = r.innerBearingWidth;
    in.executionType = r.executionType;
    in.coneAngle = design.coneAngle;
    in.parallel = isParallel(r);
    in.parallelCount = r.parallelCount;
    in.originX = design.buildOriginX;
    in.originY = design.buildOriginY;
    return in;
}

double packageStep(const SectionInputs& in) {
    const double t = in.thickness;
    // The rise from one parallel disc to the next. For thickness 2 and angle 0 it is 2 for type 4,
    // 2.4 for type 2 and 2.005235 otherwise.
    switch (in.executionType) {
    case 4:
        return t + in.innerBearingWidth * std::sin(in.coneAngle);
    case 2:
        return t * std::cos(in.coneAngle) + 0.4;
    default:
        return t * std::cos(in.coneAngle) + 0.005235;
    }
}

double packageStep(const SpringDesign& design) {
    return packageStep(sectionInputsOf(design));
}

int filledSectionSets(const SectionInputs& in) {
    if (in.parallel && in.parallelCount >= 1) {
        // The table has room for twenty discs; a larger count would write past it.
        return std::min(in.parallelCount, kSectionPointSets);
    }
    // One set is enough for a series package, whose discs are all drawn from set 0.
    return 1;
}

int filledSectionSets(const SpringDesign& design) {
    return filledSectionSets(sectionInputsOf(design));
}

SectionPoints sectionPoints(const SectionInputs& in) {
    const double sinA = std::sin(in.coneAngle);
    const double cosA = std::cos(in.coneAngle);
    const double t = in.thickness;
    const double outerR = in.outer / 2.0;
    const double innerR = in.inner / 2.0;
    const int type = in.executionType;

    const double x1 = outerR - t * sinA - in.outerBearingWidth;
    // Types 3 and 4 put P2 straight below P3; otherwise the tilt moves it inwards. With outer 50,
    // thickness 2 and sinA 0.1, x2 is 24.8, and a bearing width of 0.5 makes x1 24.3.
    const double x2 = (type == 3 || type == 4) ? outerR : outerR - t * sinA;
    const double x3 = outerR;
    const double x4 = type == 3 ? innerR : innerR + t * sinA + in.innerBearingWidth;
    const double x5 = type == 4 ? innerR : innerR + t * sinA;
    const double x6 = innerR;

    const double ox = in.originX;
    const double oy = in.originY;
    SectionPoints out;
    out.filled = filledSectionSets(in);
    const bool parallel = in.parallel && in.parallelCount >= 1;
    const double step = parallel ? packageStep(in) : 0.0;
    for (int k = 0; k < out.filled; ++k) {
        // Counting from k + 1 lifts the first disc too: a step of 2 gives 2, 4, 6.
        const double yk = parallel ? (k + 1) * step : 0.0;
        SectionPointSet& p = out.sets[static_cast<std::size_t>(k)];
        p[P1] = {x1 + ox, yk + oy};
        p[P2] = {x2 + ox, yk + oy};
        p[P3] = {x3 + ox, yk + t * cosA + oy};
        p[P4] = {x4 + ox, yk + in.freeHeight + oy};
        p[P5] = {x5 + ox, yk + in.freeHeight + oy};
        p[P6] = {x6 + ox, yk + in.maxTravel + oy};
    }
    return out;
}

void computeSectionPoints(SpringDesign& design) {
    const SectionInputs in = sectionInputsOf(design);
    const SectionPoints points = sectionPoints(in);
    // Sets past points.filled keep their old contents, so readers must stop at filledSectionSets.
    std::copy_n(points.sets.begin(), points.filled, design.sectionPoints.begin());
    design.paramBlock.originX = in.originX;
    design.paramBlock.originY = in.originY;
}

} // namespace spr
