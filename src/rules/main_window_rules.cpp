/*
 * Turns the state's spring record into display text and brings that record up to date. mainSummary
 * only reads the state, while settlePackageCount and restoreEditedRecord change what they are
 * given, so both belong before the summary is built.
 */
#include "rules/main_window_rules.h"

#include "core/cone_angle.h"
#include "core/number_text.h"
#include "rules/calc_window_rules.h"

#include <cstddef>

namespace spr {
namespace {

std::string fixed2(double value) {
    return formatFixed(value, 0, 2);
}

} // namespace

MainSummary mainSummary(const SpringDesign& design, const Dictionary& words) {
    const spring_t& p = design.paramBlock;
    MainSummary s;
    s.springClass = formatInteger(p.springClass);
    s.executionType = formatInteger(p.executionType);
    s.outerDiameter = fixed2(p.outerDiameter);
    s.material = materialGrade(design, words);
    s.innerDiameter = fixed2(p.innerDiameter);
    s.workingForce = fixed2(p.workingForce);
    s.maxForce = fixed2(p.maxForce);
    // A nonzero seriesCount wins over parallelCount: 4 in series with a travel of 1.25 show "5.00"
    // and 4, while seriesCount 0 with parallelCount 3 shows "1.25" and 3.
    if (p.seriesCount != 0) {
        s.travel = fixed2(p.seriesCount * p.maxTravel);
        s.count = formatInteger(p.seriesCount);
    } else {
        s.travel = fixed2(p.maxTravel);
        s.count = formatInteger(p.parallelCount == 0 ? 1 : p.parallelCount);
    }
    return s;
}

void settlePackageCount(spring_t& record) {
    if (record.seriesCount == 0 && record.parallelCount == 0) {
        record.parallelCount = 1;
    }
}

void restoreEditedRecord(SpringDesign& design, const Dictionary& words, const spring_t& edited) {
    // Copied first, because p refers to the state's record and everything below is derived from
    // it.
    design.paramBlock = edited;
    const spring_t& p = design.paramBlock;
    design.coneAngle = coneAngle(p.maxTravel, p.outerDiameter, p.innerDiameter);
    // An index outside the list would read past the array, so schemeText then stays as it was.
    if (p.assemblyScheme >= 0 && p.assemblyScheme < static_cast<int>(kSchemeItems.size())) {
        design.schemeText = words.translate(kSchemeItems[static_cast<std::size_t>(p.assemblyScheme)]);
    }
}

} // namespace spr
