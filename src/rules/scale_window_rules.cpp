// Scale arithmetic of the scale window.
#include "rules/scale_window_rules.h"

#include "core/number_text.h"

namespace spr {

void applyScaleChoice(SpringDesign& design, std::string_view text) {
    const std::size_t colon = text.find(':');
    design.scaleNumerator = readNumber(text.substr(0, colon));
    design.scaleDenominator = colon == std::string_view::npos ? 0.0 : readNumber(text.substr(colon + 1));
    // "2.5:1" gives 2.5 and "1:4" gives 0.25.
    design.scaleRatio = design.scaleNumerator / design.scaleDenominator;
    design.paramBlock.viewScale = design.scaleRatio;
}

// Ratio, both its parts and viewScale are written together, so that the four agree.
void resetScale(SpringDesign& design) {
    design.scaleNumerator = 1;
    design.scaleDenominator = 1;
    design.scaleRatio = 1;
    design.paramBlock.viewScale = 1;
}

void ensureScaleChosen(SpringDesign& design) {
    // A ratio of 0 marks a scale not chosen yet; any other value is kept, together with its
    // numerator and denominator.
    if (design.scaleRatio == 0) {
        design.scaleRatio = 1;
        design.scaleNumerator = 1;
        design.scaleDenominator = 1;
    }
}

} // namespace spr
