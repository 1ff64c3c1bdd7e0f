// Named working values of the design state, for formats that address members by name (the state
// JSON of the spring command and its tests). Record fields are in kRecordFields. `libraryDir` is
// not among them: it says where this install keeps its files, which no saved state may decide; nor
// are the windows' flags, which belong to one run of the windows.
#pragma once

#include "core/spring_design.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace spr {

using DesignMember = std::variant<double SpringDesign::*, float SpringDesign::*, std::int32_t SpringDesign::*,
                                  std::int16_t SpringDesign::*, std::uint8_t SpringDesign::*,
                                  std::string SpringDesign::*, EntryMode SpringDesign::*>;

struct DesignField {
    const char* name;
    DesignMember member;
};

#define SPR_WORKING(member)                                                                                  \
    DesignField {                                                                                            \
#member, &SpringDesign::member                                                                       \
    }
inline const std::array kDesignFields = {
    SPR_WORKING(entryMode),
    SPR_WORKING(tableRowCount),
    SPR_WORKING(outerDiameterLimit),
    SPR_WORKING(innerDiameterLimit),
    SPR_WORKING(requiredMaxForce),
    SPR_WORKING(schemeText),
    SPR_WORKING(ownVariantRatio),
    SPR_WORKING(coneAngle),
    SPR_WORKING(effectiveRatio),
    SPR_WORKING(coefM),
    SPR_WORKING(coefC1),
    SPR_WORKING(coefC2),
    SPR_WORKING(diameterRatio),
    SPR_WORKING(loadParameter),
    SPR_WORKING(heightRatio),
    SPR_WORKING(stressFactor),
    SPR_WORKING(requiredThickness),
    SPR_WORKING(buildOriginX),
    SPR_WORKING(buildOriginY),
    SPR_WORKING(scaleNumerator),
    SPR_WORKING(scaleDenominator),
    SPR_WORKING(scaleRatio),
    SPR_WORKING(documentCreated),
};
#undef SPR_WORKING

} // namespace spr
