// Springs taken along the real road: a results row accepted and confirmed, for GOST and NATI,
// design and verification, so that the report tests fill their templates from real calculations.
#pragma once

#include "calc/results_table.h"
#include "calc/spring_methods.h"
#include "core/number_text.h"
#include "core/spring_design.h"

#include <gtest/gtest.h>
#include <string>

namespace spr::test {

// The data of a run beside the built module: its folder, no dictionary.
inline LoadedData moduleData() {
    LoadedData data;
    data.libraryDir = std::string(SPR_RUNTIME_DIR) + "/";
    return data;
}

inline SpringDesign acceptedSpring(int calcKind, bool nati, int scheme = 1, int parallel = 1) {
    SpringDesign d;
    spring_t& r = d.paramBlock;
    r.calcKind = calcKind;
    setRecordText(r.methodName, nati ? "NATI" : "GOST");
    setRecordText(r.materialName, "60С2А");
    r.materialIndex = 0;
    r.springClass = 1;
    r.executionType = nati ? 2 : 1;
    r.accuracyGroup = 2;
    r.elasticModulus = 206000;
    r.poissonRatio = 0.3;
    r.density = 7.85e-6;
    r.assemblyScheme = scheme;
    r.parallelCount = parallel;
    r.preloadRatio = 0.2;
    r.workingRatio = 0.5;
    r.preloadForce = 1500;
    r.workingForce = 2500;
    r.workingTravel = 3;
    r.designStress = 1570;
    r.potentialEnergy = 14;
    d.ownVariantRatio = 0.5;
    d.schemeText = scheme == 2 ? "параллельная" : "последовательная 2";
    ResultsRow row{"13", "8456", "40", "20.4", "2.25", "0.9", "3.15", "GOST"};
    if (nati) {
        // The own-variant dialog appends the NATI spring it designed; accepting recomputes it.
        SpringDesign own = d;
        r.outerDiameter = own.paramBlock.outerDiameter = 40;
        r.innerDiameter = own.paramBlock.innerDiameter = 20;
        // Leaving the energy box sets the maximum force the NATI design starts from.
        own.paramBlock.ownMaxForce = own.paramBlock.potentialEnergy * 2000 / own.paramBlock.workingTravel;
        computeNatiSpring(own);
        const spring_t& o = own.paramBlock;
        row = {"",
               formatFixed(o.ownMaxForce, 0, 2),
               formatFixed(o.outerDiameter, 0, 2),
               formatFixed(o.innerDiameter, 0, 2),
               formatFixed(o.thickness, 0, 2),
               formatFixed(o.maxTravel, 0, 2),
               formatFixed(o.freeHeight, 0, 2),
               "NATI"};
        r.ownMaxForce = o.ownMaxForce;
    }
    const AcceptOutcome outcome = acceptRow(d, Dictionary{}, row, 0.9);
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    EXPECT_TRUE(answerAcceptance(d, kAnswerYes));
    return d;
}

} // namespace spr::test
