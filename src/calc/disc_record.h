// What the methods' writers share: a disc's flats, coefficients and stresses put into the state.
#pragma once

#include "calc/spring_methods.h"

namespace spr {

void writeDiscResults(SpringDesign& design, const BearingFlats& flats, const ShapeCoefficients& shape,
                      const std::optional<DiscStresses>& stresses);

} // namespace spr
