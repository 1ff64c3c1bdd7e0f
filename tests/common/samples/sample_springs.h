// The sample springs that tests of several rooms, the benchmarks and the picture tools start from.
#pragma once

#include "core/spring_record.h"

namespace spr::samples {

// The disc itself: class 1, execution type 1, accuracy group 1, 40 × 20.4 × 2 mm, free height
// 2.9 mm, maximum travel 0.9 mm. Writes those fields only.
void setSampleDisc(spring_t& r);

// A typical accepted spring: that disc in accuracy group 2 as a GOST design of 60С2А steel
// (E = 213 000 MPa), a series package of three, loads of 1000, 2000 and 6210 N, a working travel of
// 2.7 mm, the row number 12 of its listing. Writes those fields and leaves the others as they are.
void setAcceptedSpring(spring_t& r);

// The typical accepted spring on an otherwise empty record.
spring_t acceptedSpring();

} // namespace spr::samples
