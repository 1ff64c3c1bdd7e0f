// Texts of the drawing, built from the design state with the module's locale-free number forms.
#include "draw2d/drawing_texts.h"

#include "core/number_text.h"

#include <cmath>

namespace spr {

// Builds the strings the drawing shows from the design state, without changing it. Numbers pass
// through the shared number formatters, and countText serves both the requirement line and the
// specification quantity, so the two show the same count. Tolerances are picked by accuracy group
// and then by upper bounds tested in rising order, so a thickness equal to a bound stays in the
// lower band: in group 2, 6 gives IT13 and 6.1 gives IT14. An unlisted group gives empty texts, as
// do groups 1 and 2 up to a thickness of 3.
ToleranceTexts toleranceTexts(int accuracyGroup, double t) {
    switch (accuracyGroup) {
    case 1:
        if (t <= 3) {
            return {};
        }
        return t <= 6 ? ToleranceTexts{"IT12", "js15"} : ToleranceTexts{"IT13", "js16"};
    case 2:
        if (t <= 3) {
            return {};
        }
        if (t <= 6) {
            return {"IT13", "js16"};
        }
        return t <= 10 ? ToleranceTexts{"IT14", "js16"} : ToleranceTexts{"IT15", "js16"};
    // Group 3 has bands below 3 as well. The two texts change independently: going past 3 keeps
    // IT16 but turns js14 into js15.
    case 3:
        if (t <= 1) {
            return {"IT13", "js12"};
        }
        if (t <= 1.5) {
            return {"IT14", "js13"};
        }
        if (t <= 2) {
            return {"IT15", "js14"};
        }
        if (t <= 3) {
            return {"IT16", "js14"};
        }
        return t <= 6 ? ToleranceTexts{"IT16", "js15"} : ToleranceTexts{"IT17", "js16"};
    default:
        return {};
    }
}

std::string diameterToleranceText(int accuracyGroup) {
    switch (accuracyGroup) {
    case 1:
        return "h13";
    case 2:
        return "h14";
    case 3:
        return "h15";
    default:
        return {};
    }
}

namespace {

// The series count wins; the parallel count is used when the series count is 0.
std::string countText(const spring_t& r, int width) {
    return formatInteger(r.seriesCount == 0 ? r.parallelCount : r.seriesCount, width);
}

} // namespace

std::optional<std::string> fillRequirementLine(std::string_view line, const SpringDesign& design) {
    const std::size_t dollar = line.find('$');
    // A '$' in last place counts as no placeholder, which keeps the read of line[dollar + 1]
    // inside the text.
    if (dollar == std::string_view::npos || dollar + 1 >= line.size()) {
        return std::nullopt;
    }
    const spring_t& r = design.paramBlock;
    std::string_view placeholder;
    std::string value;
    // The character after the first '$' alone picks the case, so one kind of placeholder is filled
    // per line.
    switch (line[dollar + 1]) {
    case 'E':
        placeholder = "$E$";
        value = formatFixed(r.elasticModulus, 8, 2);
        break;
    case 'H':
        placeholder = "$HRC$";
        value = "42...50";
        break;
    case 'n':
        placeholder = "$n$";
        value = countText(r, 2);
        break;
    case 'G':
        placeholder = "$G3$";
        value = formatFixed(r.stressEdge3, 8, 2);
        break;
    case '?':
        // value stays empty here, so the marker goes but the line is still written.
        placeholder = "$?;$";
        break;
    default:
        return std::nullopt;
    }
    return replaceAll(line, placeholder, value);
}

std::string scaleNumberText(double value) {
    if (value == 2.5) {
        return "2.5";
    }
    return formatFixed(value, 0, 0);
}

std::string titleBlockScaleText(const SpringDesign& design) {
    // applyScaleChoice stores a denominator of 0 for a text without a colon; this shows 1:1
    // instead of N:0.
    if (design.scaleNumerator == 0 || design.scaleDenominator == 0) {
        return "1:1";
    }
    return scaleNumberText(design.scaleNumerator) + ":" + scaleNumberText(design.scaleDenominator);
}

std::string titleBlockMassText(const SpringDesign& design) {
    return formatFixed(design.paramBlock.mass, 9, 5);
}

std::string specificationNameText(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    // One string holds both lines of the cell: the class, type and group before the line break,
    // the sizes after it.
    return std::string(kSpringName) + " " + formatInteger(r.springClass) + "-" +
           formatInteger(r.executionType) + "-" + formatInteger(r.accuracyGroup) + "-" + "\r\n" +
           formatFixed(r.outerDiameter, 4, 2) + "x" + formatFixed(r.innerDiameter, 4, 2) + "x" +
           formatFixed(r.thickness, 3, 2) + "x" + formatFixed(r.maxTravel, 3, 2) + " ";
}

std::string specificationQuantityText(const SpringDesign& design) {
    return countText(design.paramBlock, 4);
}

std::string specificationKindText(const Dictionary& words) {
    return words.translate("Пакет");
}

std::string attributeTypeName(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    // Sizes are formatted with width 5 here but 4 and 3 in specificationNameText, so neither text
    // should be derived from the other.
    return std::string(kSpringName) + formatFixed(r.outerDiameter, 5, 2) + "x" +
           formatFixed(r.innerDiameter, 5, 2) + "x" + formatFixed(r.thickness, 5, 2) + "x" +
           formatFixed(r.maxTravel, 5, 2);
}

} // namespace spr
