// Design states of finished calculations, one per file layout, shared by the report room's tests.
#pragma once

#include "core/spring_design.h"
#include "sample_springs.h"

#include <string>

namespace spr::test {

// The typical accepted spring alone, E = 206 000 MPa, with its rate, deflections and stresses.
inline SpringDesign gostDesign() {
    // The sample spring is set first and the assignments after it override its fields. The other
    // three designs build on this one, so a value changed here can alter their golden files too.
    SpringDesign d;
    spring_t& r = d.paramBlock;
    samples::setAcceptedSpring(r);
    r.elasticModulus = 206000;
    r.springRate = 1234.56;
    r.mass = 0.01234;
    r.seriesCount = 1;
    r.outerBearingWidth = 0.5;
    r.innerBearingWidth = 0.6;
    r.preloadDeflection = 0.18;
    r.workingDeflection = 0.45;
    r.workingTravel = 0.45;
    r.preloadRatio = 0.2;
    r.workingRatio = 0.5;
    // These values are exact in binary, so their float form adds no stray digits to the golden
    // files. The negative one covers the sign.
    r.stressEdge1 = -1234.5F;
    r.stressEdge2 = 987.75F;
    r.stressEdge3 = 876.5F;
    d.coneAngle = 0.0785;
    d.entryMode = EntryMode::Edit;
    d.schemeText = "последовательная 1";
    return d;
}

// Whatever is not set here is inherited from gostDesign, such as the stresses and both
// deflections.
inline SpringDesign natiDesign() {
    SpringDesign d = gostDesign();
    spring_t& r = d.paramBlock;
    setRecordText(r.methodName, "NATI");
    setRecordText(r.materialName, "60С2Н2А");
    r.springClass = 2;
    r.executionType = 2;
    r.accuracyGroup = 1;
    r.materialIndex = 3;
    r.elasticModulus = 220000;
    r.springRate = 850.25;
    r.mass = 0.0456;
    r.seriesCount = 2;
    r.assemblyScheme = 1;
    r.outerDiameter = 63;
    r.innerDiameter = 31;
    r.thickness = 2.5;
    // Kept consistent with the fields around it: thickness 2.5 plus travel 1.75 is 4.25.
    r.freeHeight = 4.25;
    r.maxTravel = 1.75;
    r.maxForce = 12345.6;
    r.ownMaxForce = 500;
    r.potentialEnergy = 12.34;
    r.workingTravel = 2.5;
    r.designStress = 1570;
    d.schemeText = "последовательная 2";
    return d;
}

inline SpringDesign gostVerify() {
    SpringDesign d = gostDesign();
    spring_t& r = d.paramBlock;
    r.calcKind = 2;
    setRecordText(r.materialName, "51ХФА");
    r.materialIndex = 1;
    r.elasticModulus = 210000;
    r.assemblyScheme = 2;
    r.parallelCount = 3;
    r.seriesCount = 1;
    r.selectedRowNumber = 7;
    // The text does not follow assemblyScheme by itself. Across these designs 1 goes with
    // "последовательная 2" and 2 with "параллельная", so both are changed together.
    d.schemeText = "параллельная";
    return d;
}

// A material from the materials module with a name of the full 20 characters.
inline const std::string kLongMaterial = "Сплав 36НХТЮ-ВИ ЭП31";

// The travel of 1.75 that the golden test reads back is inherited from natiDesign.
inline SpringDesign natiVerify() {
    SpringDesign d = natiDesign();
    spring_t& r = d.paramBlock;
    r.calcKind = 2;
    setRecordText(r.materialName, kLongMaterial);
    r.materialIndex = 7;
    r.assemblyScheme = 0;
    r.seriesCount = 3;
    r.parallelCount = 1;
    d.schemeText = "последовательная 1";
    return d;
}

} // namespace spr::test
