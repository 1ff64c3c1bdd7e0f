// The texts the drawing puts on the sheet: tolerances, requirement lines, title-block cells,
// specification columns and attribute names. Texts here are UTF-8; the host calls convert them.
#pragma once

#include "core/spring_design.h"

#include <optional>
#include <string>
#include <string_view>

namespace spr {

struct ToleranceTexts {
    std::string grade; // thickness: "IT12" ...
    std::string js;    // height: "js15" ...
};

ToleranceTexts toleranceTexts(int accuracyGroup, double thickness);
// "h13", "h14", "h15" for accuracy groups 1, 2, 3.
std::string diameterToleranceText(int accuracyGroup);

// One template line with its placeholder filled, or nothing when the line is not written (no "$",
// or an unknown placeholder). Works on code-page bytes as well as on UTF-8: only ASCII is touched.
std::optional<std::string> fillRequirementLine(std::string_view line, const SpringDesign& design);

// A scale number of the title block: "1", "2.5", "15", "100".
std::string scaleNumberText(double value);
// "N:D" of the current scale, "1:1" while either number is 0.
std::string titleBlockScaleText(const SpringDesign& design);
std::string titleBlockMassText(const SpringDesign& design);

inline constexpr std::string_view kSpringName = "Пружина тарельчатая";

// Columns 5, 6 and 7 of the specification line.
std::string specificationNameText(const SpringDesign& design);
std::string specificationQuantityText(const SpringDesign& design);
std::string specificationKindText(const Dictionary& words);

// The name of the spring's attribute type.
std::string attributeTypeName(const SpringDesign& design);

} // namespace spr
