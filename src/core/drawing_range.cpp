// The range checks of the drawing's and the model's numbers, by member name from the record table.
#include "core/drawing_range.h"

#include "core/design_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spr {
namespace {

// Seventeen significant digits identify a double exactly, so a value just past a limit does not
// print as the limit itself; 0.1 shows as 0.10000000000000001.
std::string shown(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Both limits count as inside, while NaN and the infinities are always reported. The text starts
// with "is" so that callers can put the member's name in front.
std::optional<std::string> outside(double value, double low, double high, const std::string& range) {
    if (std::isfinite(value) && value >= low && value <= high) {
        return std::nullopt;
    }
    return "is " + shown(value) + ", outside " + range;
}

// The name must be one findRecordField knows and its field must be a double, because the pointer
// is used unchecked and sizeof(double) bytes are copied from its offset.
double recordNumber(const spring_t& record, const char* name) {
    const RecordField* field = findRecordField(name);
    double value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + field->offset, sizeof value);
    return value;
}

// The record's lengths and coordinates the section, its dimensions, the placement and the model
// are made of.
constexpr const char* kLengthMembers[] = {
    "outerDiameter",     "innerDiameter", "thickness",     "freeHeight", "outerBearingWidth",
    "innerBearingWidth", "maxTravel",     "workingTravel", "originX",    "originY"};

} // namespace

std::optional<std::string> lengthOutOfRange(double value) {
    return outside(value, -kDrawingExtentMm, kDrawingExtentMm, "the ±1e+06 mm a drawing or a model holds");
}

std::optional<std::string> scaleOutOfRange(double value) {
    return outside(value, kViewScaleMin, kViewScaleMax,
                   "the view scales from 1e-06 to 1e+06 a drawing holds");
}

std::optional<std::string> angleOutOfRange(double value) {
    return outside(value, -kPlacementAngleLimitDeg, kPlacementAngleLimitDeg, "the ±3600° a placement turns");
}

std::optional<std::string> geometryOutOfRange(const SpringDesign& design) {
    // The order of kLengthMembers decides which member is named when several are out of range.
    for (const char* name : kLengthMembers) {
        if (auto why = lengthOutOfRange(recordNumber(design.paramBlock, name))) {
            return "member '" + std::string(name) + "' " + *why;
        }
    }
    // These two are members of the design itself, not of its record, so recordNumber cannot reach
    // them.
    for (const auto& [name, value] :
         {std::pair{"buildOriginX", design.buildOriginX}, std::pair{"buildOriginY", design.buildOriginY}}) {
        if (auto why = lengthOutOfRange(value)) {
            return "member '" + std::string(name) + "' " + *why;
        }
    }
    return std::nullopt;
}

std::optional<std::string> drawingOutOfRange(const SpringDesign& design) {
    // Has to come first: it guarantees that the lengths compared below are finite, whereas
    // std::max could pass over a NaN unnoticed.
    if (auto why = geometryOutOfRange(design)) {
        return why;
    }
    const spring_t& r = design.paramBlock;
    double largest = 0;
    for (const char* name : kLengthMembers) {
        // Coordinates may be negative, so magnitudes are compared. With the largest one known, a
        // single product settles the matter for all these members.
        largest = std::max(largest, std::fabs(recordNumber(r, name)));
    }
    if (auto why = scaleOutOfRange(r.viewScale)) {
        return "member 'viewScale' " + *why;
    }
    // Size and scale can each be in range and still not fit together: 2000 mm at scale 1000 is
    // 2e+06 mm. The scale is known to be positive here, and the product is at most 1e+12, so it
    // cannot overflow.
    if (largest * r.viewScale > kDrawingExtentMm) {
        return "member 'viewScale' is " + shown(r.viewScale) + ": a size of " + shown(largest) +
               " mm drawn at it is " + shown(largest * r.viewScale) +
               " mm, outside the ±1e+06 mm a drawing or a model holds";
    }
    return std::nullopt;
}

} // namespace spr
