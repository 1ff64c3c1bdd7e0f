// The angle of a disc's cone to its base plane, from its travel to flat and its two diameters.
#pragma once

#include <cmath>
#include <concepts>

namespace spr {

// In radians. A disc without a ring (outer diameter not above the inner) has no cone to speak of:
// 0 rather than the right angle or the NaN the quotient would give. The methods take it in their
// wide type, the windows in double, each rounding as its own arithmetic does.
template <std::floating_point T> T coneAngle(T maxTravel, T outerDiameter, T innerDiameter) {
    const T span = outerDiameter - innerDiameter;
    return span > 0 ? std::atan(2 * maxTravel / span) : T(0);
}

} // namespace spr
