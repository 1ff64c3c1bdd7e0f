// Two accepted springs that differ in every field the main window shows, for the window tests.
#pragma once

#include "core/spring_design.h"
#include "sample_springs.h"

namespace spr::forms::test {

// The typical accepted spring: a GOST design, series package of 3, 60С2А.
inline spring_t springA() {
    return spr::samples::acceptedSpring();
}

// A NATI verification spring: parallel package of 2, execution type 2, a material of the
// materials module.
inline spring_t springB() {
    spring_t r{};
    r.calcKind = 2;
    setRecordText(r.methodName, "NATI");
    setRecordText(r.materialName, "12Х18Н10Т");
    r.springClass = 2;
    r.executionType = 2;
    r.accuracyGroup = 3;
    r.materialIndex = 7;
    r.elasticModulus = 198000;
    r.density = 7.9e-6;
    r.assemblyScheme = 2;
    r.seriesCount = 0;
    r.parallelCount = 2;
    r.outerDiameter = 80;
    r.innerDiameter = 41;
    r.thickness = 3;
    r.outerBearingWidth = 1.2;
    r.innerBearingWidth = 1.1;
    r.maxTravel = 1.7;
    r.freeHeight = 4.7;
    r.preloadForce = 3000;
    r.workingForce = 5000;
    r.maxForce = 9800;
    r.workingTravel = 1.1;
    r.ownMaxForce = 1000;
    r.potentialEnergy = 4;
    r.designStress = 1400;
    r.mass = 0.09;
    return r;
}

} // namespace spr::forms::test
