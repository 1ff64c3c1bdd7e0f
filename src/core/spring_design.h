// The design state: the one object that holds the current spring, the inputs of the open windows
// and the intermediates every calculation, drawing and file shares. What the module loads from its
// files (folder, dictionary, reference table) is not state: core/loaded_data.h.
#pragma once

#include "core/dictionary.h"
#include "core/record_kinds.h"
#include "core/spring_record.h"

#include <array>
#include <cstdint>
#include <string>

namespace spr {

struct SectionPoint {
    double x = 0.0;
    double y = 0.0;
};

// P1..P6 of one disc's axial section, index 0 = P1.
using SectionPointSet = std::array<SectionPoint, 6>;
inline constexpr int kSectionPointSets = 20;

// The last answer of the materials module: name, seven values, seven flags, a trailing text.
struct MaterialAnswer {
    std::string name;
    std::array<double, 7> values{};
    std::array<std::int32_t, 7> flags{};
    std::string tail;
};

struct SpringDesign {
    spring_t paramBlock{};

    // The run. The windows' own flags are the windows' (forms/run_context.h), not the state's.
    EntryMode entryMode = EntryMode::None;

    // The data rows of the loaded reference table the lists and the listing go through.
    std::int32_t tableRowCount = 0;

    // Inputs of the calculation windows.
    double outerDiameterLimit = 0.0;
    double innerDiameterLimit = 0.0;
    double requiredMaxForce = 0.0;
    std::string schemeText;
    double ownVariantRatio = 0.0;

    // Shared intermediates of the methods.
    double coneAngle = 0.0;
    float effectiveRatio = 0.0F;
    float coefM = 0.0F;
    float coefC1 = 0.0F;
    float coefC2 = 0.0F;
    double diameterRatio = 0.0;
    double loadParameter = 0.0;
    double heightRatio = 0.0;
    double stressFactor = 0.0;
    double requiredThickness = 0.0;

    // Drawing build.
    double buildOriginX = 0.0;
    double buildOriginY = 0.0;
    std::array<SectionPointSet, kSectionPointSets> sectionPoints{};
    double scaleNumerator = 0.0;
    double scaleDenominator = 0.0;
    double scaleRatio = 0.0;
    std::int32_t documentCreated = 0;

    // Support services.
    MaterialAnswer sMateril;
};

// The values a design window starts from when the state holds no usable spring.
void setDesignDefaults(SpringDesign& design);

// The first six items of the material list, the steels whose properties the module itself holds;
// "Другой материал" and every grade taken from the materials module follow them.
inline constexpr int kBuiltInSteelCount = 6;
bool isBuiltInSteel(const spring_t& r);

// The grade as the main window shows it: the name, and for a built-in steel the standard it is
// made to. A grade picked from the materials module is made to its own standard, so it stands alone.
std::string materialGrade(const SpringDesign& design, const Dictionary& words);

// The material as the report and the title block name it: "Сталь" and the grade.
std::string materialDesignation(const SpringDesign& design, const Dictionary& words);

} // namespace spr
