// Scale arithmetic of the scale window.
#include "draw2d/scale.h"

#include "core/number_text.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace spr {

// Turns an "N:D" text into the design's numerator, denominator and ratio, and copies the ratio to
// paramBlock.viewScale, which hatchStep reads. For typed text acceptScaleText is the way in:
// scaleTextProblem judges the text first, and the values are written just when it finds no
// problem. Both steps work on the trimmed text with points for commas, so " 2,5:1 " is stored as
// 2.5, 1 and 2.5.
void applyScaleChoice(SpringDesign& design, std::string_view text) {
    const std::size_t colon = text.find(':');
    design.scaleNumerator = readNumber(text.substr(0, colon));
    design.scaleDenominator = colon == std::string_view::npos ? 0.0 : readNumber(text.substr(colon + 1));
    design.scaleRatio = design.scaleNumerator / design.scaleDenominator;
    design.paramBlock.viewScale = design.scaleRatio;
}

namespace {

std::string_view trimmed(std::string_view text) {
    // The cast matters: isspace is undefined for negative char values, which non-ASCII bytes can
    // have.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// A whole text of an optional sign, digits and at most one decimal point, at least one digit.
std::optional<double> wholeNumber(std::string_view text) {
    // Trimmed again because blanks may stand beside the colon: "2.5 : 1" leaves "2.5 " as the left
    // half.
    text = trimmed(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and ".", which get through the loop without a digit.
    if (!digit) {
        return std::nullopt;
    }
    return readNumber(text);
}

} // namespace

std::string scaleTextProblem(std::string_view text) {
    const std::string plain = commasToPoints(trimmed(text));
    const std::size_t colon = plain.find(':');
    if (colon == std::string::npos || plain.find(':', colon + 1) != std::string::npos) {
        return "Масштаб задается в виде N:M, например 2.5:1";
    }
    const auto numerator = wholeNumber(std::string_view(plain).substr(0, colon));
    const auto denominator = wholeNumber(std::string_view(plain).substr(colon + 1));
    if (!numerator || !denominator) {
        return "Масштаб задается в виде N:M, например 2.5:1";
    }
    // Written as !(x > 0) so that a NaN would fail too.
    if (!(*numerator > 0) || !(*denominator > 0)) {
        return "Числа масштаба должны быть больше нуля";
    }
    const double ratio = *numerator / *denominator;
    // The limits apply to the ratio, so 300:4 passes as 75. The tiny relative margin keeps
    // rounding in the division from refusing 1:100 or 100:1.
    if (!std::isfinite(ratio) || ratio < kSmallestScale * (1 - 1e-12) ||
        ratio > kLargestScale * (1 + 1e-12)) {
        return "Масштаб должен лежать в пределах от 1:100 до 100:1";
    }
    return {};
}

std::string acceptScaleText(SpringDesign& design, std::string_view text) {
    if (std::string problem = scaleTextProblem(text); !problem.empty()) {
        return design.translate(problem);
    }
    applyScaleChoice(design, commasToPoints(trimmed(text)));
    return {};
}

void resetScale(SpringDesign& design) {
    design.scaleNumerator = 1;
    design.scaleDenominator = 1;
    design.scaleRatio = 1;
    design.paramBlock.viewScale = 1;
}

void ensureScaleChosen(SpringDesign& design) {
    // A ratio of 0 marks a scale not chosen yet; accepted scales start at about 0.01.
    if (design.scaleRatio == 0) {
        design.scaleRatio = 1;
        design.scaleNumerator = 1;
        design.scaleDenominator = 1;
    }
}

} // namespace spr
