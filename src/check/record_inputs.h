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
//
// The record's deflections are parts of its own travel maxTravel, which the methods may set a little
// apart from l0 − t (a NATI spring's free height is cos α·t + h0, a listed row's l0 is rounded): they
// are taken as the same parts of l0 − t, so that s2 = h0 stays the disc at flat. A record without
// working deflection leaves s2 unset, which the check names.
CheckInputs checkInputsFromRecord(const spring_t& record, double tensileStrength = kDefaultTensileStrength);

} // namespace spr::check
