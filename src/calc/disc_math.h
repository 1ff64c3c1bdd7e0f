// Arithmetic shared by the methods: the wide intermediate type, and the two kinds of power.
#pragma once

#include <cfloat>
#include <cmath>
#include <numbers>

namespace spr::disc {

using Wide = long double;

inline constexpr Wide kPi = std::numbers::pi_v<Wide>;

// Fractional powers as e^(n·ln x), the methods' own way (a negative base gives NaN). Squares and
// cubes are products, sparing two transcendental calls each on the listing's hot path. The two ways
// differ in the wide type's last bits only, yet now and then that moves a stored double by one unit
// in its last place (the stiffness, and in the NATI design h0, r and T, for about one spring in two
// hundred of the standard sizes); no single-precision coefficient or stress, thickness or count moved.
inline Wide power(Wide x, Wide n) {
    return std::exp(n * std::log(x));
}
inline Wide square(Wide x) {
    return x * x;
}
inline Wide cube(Wide x) {
    return x * x * x;
}

// Single-precision members hold the value rounded to float; a finite value beyond float's range
// becomes an infinity instead of an undefined conversion.
inline float toFloat(Wide v) {
    if (v > static_cast<Wide>(FLT_MAX)) {
        return INFINITY;
    }
    if (v < -static_cast<Wide>(FLT_MAX)) {
        return -INFINITY;
    }
    return static_cast<float>(v);
}

} // namespace spr::disc
