// Section points of the disc from the record's dimensions, cone angle and execution type.
#include "draw2d/section_points.h"

#include "core/record_kinds.h"

#include <algorithm>
#include <cmath>

namespace spr {

double packageStep(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    const double t = r.thickness;
    switch (r.executionType) {
    case 4:
        return t + r.innerBearingWidth * std::sin(design.coneAngle);
    case 2:
        return t * std::cos(design.coneAngle) + 0.4;
    default:
        return t * std::cos(design.coneAngle) + 0.005235;
    }
}

int filledSectionSets(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    if (isParallel(r) && r.parallelCount >= 1) {
        // The table has room for twenty discs; a larger count would write past it.
        return std::min(r.parallelCount, kSectionPointSets);
    }
    return 1;
}

void computeSectionPoints(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    const double sinA = std::sin(design.coneAngle);
    const double cosA = std::cos(design.coneAngle);
    const double t = r.thickness;
    const double outerR = r.outerDiameter / 2.0;
    const double innerR = r.innerDiameter / 2.0;
    const int type = r.executionType;

    const double x1 = outerR - t * sinA - r.outerBearingWidth;
    const double x2 = (type == 3 || type == 4) ? outerR : outerR - t * sinA;
    const double x3 = outerR;
    const double x4 = type == 3 ? innerR : innerR + t * sinA + r.innerBearingWidth;
    const double x5 = type == 4 ? innerR : innerR + t * sinA;
    const double x6 = innerR;

    const double ox = design.buildOriginX;
    const double oy = design.buildOriginY;
    const int sets = filledSectionSets(design);
    const bool parallel = isParallel(r) && r.parallelCount >= 1;
    const double step = parallel ? packageStep(design) : 0.0;
    for (int k = 0; k < sets; ++k) {
        const double yk = parallel ? (k + 1) * step : 0.0;
        SectionPointSet& p = design.sectionPoints[static_cast<std::size_t>(k)];
        p[P1] = {x1 + ox, yk + oy};
        p[P2] = {x2 + ox, yk + oy};
        p[P3] = {x3 + ox, yk + t * cosA + oy};
        p[P4] = {x4 + ox, yk + r.freeHeight + oy};
        p[P5] = {x5 + ox, yk + r.freeHeight + oy};
        p[P6] = {x6 + ox, yk + r.maxTravel + oy};
    }
    r.originX = ox;
    r.originY = oy;
}

} // namespace spr
