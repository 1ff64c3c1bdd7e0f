// The scale of the drawing's view: the choices of the scale window and what its buttons compute.
#pragma once

#include "core/spring_design.h"

#include <array>
#include <string_view>

namespace spr {

inline constexpr std::array<std::string_view, 25> kScaleItems = {
    "1:100", "1:75",  "1:50", "1:40", "1:25", "1:20", "1:15", "1:10", "1:5",  "1:4",  "1:2.5", "1:2",  "1:1",
    "2:1",   "2.5:1", "4:1",  "5:1",  "10:1", "15:1", "20:1", "25:1", "40:1", "50:1", "75:1",  "100:1"};
inline constexpr int kDefaultScaleItem = 16; // "5:1"

// OK of the scale window: numerator and denominator from the list's "N:D", ratio and viewScale N / D.
void applyScaleChoice(SpringDesign& design, std::string_view text);

// Cancel of the scale window: everything back to 1.
void resetScale(SpringDesign& design);
// The build window's start: a scale never chosen becomes 1:1.
void ensureScaleChosen(SpringDesign& design);

} // namespace spr
