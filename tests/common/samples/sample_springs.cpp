/*
 * Fills a caller's record in layers: the disc's class and dimensions first, then the design,
 * material, package and load values on top. The order matters for the accuracy group, which the
 * disc sets to 1 and the accepted spring overwrites with 2.
 */
#include "sample_springs.h"

#include "core/record_kinds.h"

namespace spr::samples {

void setSampleDisc(spring_t& r) {
    r.springClass = 1;
    r.executionType = 1;
    r.accuracyGroup = 1;
    r.outerDiameter = 40;
    r.innerDiameter = 20.4;
    r.thickness = 2;
    r.freeHeight = 2.9;
    r.maxTravel = 0.9;
}

void setAcceptedSpring(spring_t& r) {
    setSampleDisc(r);
    setCalcKind(r, CalcKind::Design);
    setMethod(r, Method::Gost);
    setRecordText(r.materialName, "60С2А");
    r.accuracyGroup = 2;
    r.materialIndex = 0;
    r.elasticModulus = 213000;
    r.density = 7.85e-6;
    r.assemblyScheme = recordValue(AssemblyScheme::Series1);
    r.seriesCount = 3;
    r.parallelCount = 1;
    r.preloadForce = 1000;
    r.workingForce = 2000;
    r.maxForce = 6210;
    // Three discs in series at their maximum travel of 0.9 mm: 3 × 0.9 = 2.7.
    r.workingTravel = 2.7;
    r.selectedRowNumber = 12;
    r.designStress = 1570;
    r.mass = 0.0123;
}

spring_t acceptedSpring() {
    spring_t r{};
    setAcceptedSpring(r);
    return r;
}

} // namespace spr::samples
