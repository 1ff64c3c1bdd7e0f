// What a drawing or a model can hold: lengths, coordinates, scales and angles beyond these are no
// spring and no sheet, and their products and sums on the way to a file would leave the numbers
// the files can carry. The 2D build and the 3D build take the same ranges.
#pragma once

#include "core/spring_design.h"

#include <optional>
#include <string>

namespace spr {

// A length or a coordinate, in mm, on the sheet or in the model: a kilometre either way.
inline constexpr double kDrawingExtentMm = 1.0e6;
// The view scale, as a factor.
inline constexpr double kViewScaleMin = 1.0e-6;
inline constexpr double kViewScaleMax = 1.0e6;
// A placement angle, in degrees: ten turns either way.
inline constexpr double kPlacementAngleLimitDeg = 3600.0;

// Why `value` is no length or coordinate a drawing holds ("is 1e+308, outside the ±1e+06 mm a
// drawing holds"), or nothing when it is one.
std::optional<std::string> lengthOutOfRange(double value);
// The same for a view scale and a placement angle.
std::optional<std::string> scaleOutOfRange(double value);
std::optional<std::string> angleOutOfRange(double value);

// The first length or coordinate of the design a drawing or a model cannot hold, as "member 'name'
// is ..."; nothing when all fit.
std::optional<std::string> geometryOutOfRange(const SpringDesign& design);
// The same for a drawing, which also takes the view scale: in range, and no size times it leaving
// the sheet.
std::optional<std::string> drawingOutOfRange(const SpringDesign& design);

} // namespace spr
