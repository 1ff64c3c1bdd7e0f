// The disc-spring calculation methods: GOST evaluation of a table spring, NATI design of an own
// spring and NATI verification of a given one, all working on the design state in place.
#pragma once

#include "core/spring_design.h"

#include <string_view>

namespace spr {

// Bearing flats b1, b2 of execution types 2 and 4 from D1 and t.
void computeBearingFlats(SpringDesign& design);
// δ, M, C1, C2, each kept in single precision as the later steps read them.
void computeShapeCoefficients(SpringDesign& design);
// σ1, σ2, σ3 and the stiffness at the working deflection s2.
void computeStressesAndRate(SpringDesign& design);
// The force of the disc at deflection s by the force law the stresses and the stiffness rest on
// (the stiffness is its derivative at s2); reads M as computeShapeCoefficients left it. NaN for an
// execution type the formulas do not know.
long double forceAtDeflection(const SpringDesign& design, long double s);

void computeGostSpring(SpringDesign& design);
// The two halves of computeGostSpring: the deflections, flats, coefficients, stresses and
// stiffness; then the cone angle, mass and package count, which nothing in the first half reads.
// A listing that judges rows by their stresses runs the second half for its last row only.
void computeGostStresses(SpringDesign& design);
void computeGostProportions(SpringDesign& design);
void computeNatiSpring(SpringDesign& design);
// The load parameter x that computeNatiSpring starts from; its logarithms need x above 0.
long double natiLoadParameter(const SpringDesign& design);
// `maxTravel` is the maximum travel of one spring the verification is given (h0, mm).
void computeNatiVerification(SpringDesign& design, double maxTravel);

// W / h0 to the nearest integer, a half to the even neighbour; NaN gives 0 and values beyond the
// 32-bit range give its limits, so that nonsense input cannot overflow the record's count.
std::int32_t roundSeriesCount(long double ratio);
// The count of a package for the record: W / h0 rounded as above, but a series package (schemes 0
// and 1) of a working travel below half a spring's travel still has the one spring it is made of.
std::int32_t packageSeriesCount(const spring_t& record, long double ratio);

// The NATI thickness: the first multiple of 0.5 mm above the required thickness T (1.0 gives 1.5).
long double roundUpThickness(long double required);

} // namespace spr
