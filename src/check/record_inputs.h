// The check's inputs taken from a spring record: the accepted spring, or a listed row once the
// results window has put it into the record.
#pragma once

#include "check/disc_check.h"
#include "core/spring_record.h"

namespace spr::check {

inline constexpr double kDefaultTensileStrength = 1600.0; // MPa

// Diameters, thickness, free height, modulus, Poisson's ratio, the working deflections s1, s2 of one
// disc, and the package: a parallel scheme nests parallelCount discs, the series schemes stack
// seriesCount. A count of 0 (a record that names none) is one disc; a record without modulus or
// Poisson's ratio takes steel's 206000 MPa and 0.3.
CheckInputs checkInputsFromRecord(const spring_t& record, double tensileStrength = kDefaultTensileStrength);

} // namespace spr::check
