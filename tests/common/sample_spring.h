// The first spring of the standard table, which tests of several rooms take as "a spring": GOST,
// class 1, execution type 1, accuracy group 1, 40 × 20.4 × 2 mm, free height 2.9 mm, maximum
// travel 0.9 mm.
#pragma once

#include "core/spring_record.h"

namespace spr::test {

inline void setSampleSpring(spring_t& r) {
    r.springClass = 1;
    r.executionType = 1;
    r.accuracyGroup = 1;
    r.outerDiameter = 40;
    r.innerDiameter = 20.4;
    r.thickness = 2;
    r.freeHeight = 2.9;
    r.maxTravel = 0.9;
}

} // namespace spr::test
