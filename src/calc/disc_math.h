// Arithmetic shared by the methods: the wide intermediate type, and the two kinds of power.
#pragma once

#include <cfloat>
#include <cmath>
#include <numbers>

namespace spr::disc {

using Wide = long double;

inline constexpr Wide kPi = std::numbers::pi_v<Wide>;

// Fractional powers as e^(n·ln x), the methods' own way (a negative base gives NaN). Squares and
// cubes are products: e^(n·ln x) gives the same value to the wide type's last bits, which no stored
// double shows, at the cost of two transcendental calls each on the listing's hot path.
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
