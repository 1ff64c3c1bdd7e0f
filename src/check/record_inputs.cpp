/*
 * Turns one spring record into the inputs of the check, with the friction, series and life fields
 * left unset.
 */
#include "check/record_inputs.h"

#include "core/record_kinds.h"

namespace spr::check {

CheckInputs checkInputsFromRecord(const spring_t& r, double tensileStrength) {
    CheckInputs in;
    in.De = r.outerDiameter;
    in.Di = r.innerDiameter;
    in.t = r.thickness;
    in.l0 = r.freeHeight;
    if (r.elasticModulus != 0.0) {
        in.E = r.elasticModulus;
    }
    if (r.poissonRatio != 0.0) {
        in.mu = r.poissonRatio;
    }
    in.Rm = tensileStrength;
    const auto one = [](std::int32_t count) { return count == 0 ? 1 : count; };
    if (isParallel(r)) {
        in.parallelCount = one(r.parallelCount);
    } else {
        in.seriesCount = one(r.seriesCount);
    }
    const double h0 = r.freeHeight - r.thickness;
    // With maxTravel 2.0 and h0 1.9 the factor is 0.95, so a preload of 1.0 goes in as 0.95. A
    // travel or h0 that is not positive leaves the deflections as they are.
    const double scale = r.maxTravel > 0.0 && h0 > 0.0 ? h0 / r.maxTravel : 1.0;
    in.s1 = r.preloadDeflection * scale;
    if (r.workingDeflection > 0.0) {
        in.s2 = r.workingDeflection * scale;
    }
    return in;
}

} // namespace spr::check
