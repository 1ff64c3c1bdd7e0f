// Defaults of the design state.
#include "core/spring_design.h"

#include "core/record_kinds.h"

namespace spr {

// Gives a design its starting values and words its material for display. Fields not assigned here
// are not cleared, so a reused design keeps what they held. materialDesignation puts its word
// before the text of materialGrade, which asks isBuiltInSteel whether the standard belongs there.
void setDesignDefaults(SpringDesign& design) {
    spring_t& r = design.paramBlock;
    setMethod(r, Method::Gost);
    r.assemblyScheme = 0;
    r.springClass = 1;
    r.executionType = 1;
    r.accuracyGroup = 1;
    r.materialIndex = 0;
    r.outerDiameter = 10;
    r.innerDiameter = 4;
    r.preloadForce = 100;
    r.workingForce = 120;
    r.maxForce = 200;
    r.preloadRatio = 0.4;
    r.workingRatio = 0.6;
    r.workingTravel = 1;
    r.viewScale = 1;
    r.potentialEnergy = 14;
    r.designStress = 1570;
    r.maxTravel = 0;
}

bool isBuiltInSteel(const spring_t& r) {
    return r.materialIndex >= 0 && r.materialIndex < kBuiltInSteelCount;
}

std::string materialGrade(const SpringDesign& design, const Dictionary& words) {
    const spring_t& r = design.paramBlock;
    std::string text = recordText(r.materialName);
    if (isBuiltInSteel(r)) {
        // The leading space is part of the dictionary key, so a translation has to bring its own
        // space after the name.
        text += words.translate(" ГОСТ") + " 14959-79";
    }
    return text;
}

std::string materialDesignation(const SpringDesign& design, const Dictionary& words) {
    return words.translate("Сталь") + " " + materialGrade(design, words);
}

} // namespace spr
