// The scale of the drawing's view: the choices of the scale window and what its buttons compute.
#pragma once

#include "core/spring_design.h"

#include <array>
#include <string>
#include <string_view>

namespace spr {

inline constexpr std::array<std::string_view, 25> kScaleItems = {
    "1:100", "1:75",  "1:50", "1:40", "1:25", "1:20", "1:15", "1:10", "1:5",  "1:4",  "1:2.5", "1:2",  "1:1",
    "2:1",   "2.5:1", "4:1",  "5:1",  "10:1", "15:1", "20:1", "25:1", "40:1", "50:1", "75:1",  "100:1"};
inline constexpr int kDefaultScaleItem = 16; // "5:1"

// OK of the scale window: numerator and denominator from "N:D", ratio and viewScale N / D.
void applyScaleChoice(SpringDesign& design, std::string_view text);
// The scales a drawing view can take, as the list's smallest and largest.
inline constexpr double kSmallestScale = 0.01;
inline constexpr double kLargestScale = 100.0;

// Why a scale text of the window, chosen or typed ("N:D", blanks around and a decimal comma
// allowed), is not a scale the drawing can use: the untranslated message, or an empty text.
std::string scaleTextProblem(std::string_view text);

// OK of the scale window for a text the user may have typed: a usable scale is applied as
// applyScaleChoice does and an empty text comes back; otherwise the scale values stay and the
// translated message comes back.
std::string acceptScaleText(SpringDesign& design, std::string_view text);

// Cancel of the scale window: everything back to 1.
void resetScale(SpringDesign& design);
// The build window's start: a scale never chosen becomes 1:1.
void ensureScaleChosen(SpringDesign& design);

} // namespace spr
