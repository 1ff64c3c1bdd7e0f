// The update of a calculation form after a confirmed load of a source-data file: the material list,
// the boxes, the ratio lists, and the members the file carries in other rows than the state.
#include "core/number_text.h"
#include "core/record_kinds.h"
#include "report/record_text.h"
#include "report/source_data_file.h"

#include <array>
#include <cmath>

namespace spr {
namespace {

constexpr std::array<std::string_view, 7> kMaterialList = {"60С2А",  "51ХФА",  "60С2ХА",         "60С2Н2А",
                                                           "65С2ВА", "70С2ХА", "Другой материал"};

void updateMaterialList(const SpringDesign& design, SourceDataForm& form) {
    const std::string name = recordText(design.paramBlock.materialName);
    for (const auto item : kMaterialList) {
        if (name == item) {
            form.materialIndex = design.paramBlock.materialIndex;
            form.materialToAppend.reset();
            return;
        }
    }
    form.materialToAppend = name;
}

// The deflections become fractions of the maximum travel; without a travel there is no fraction.
void deflectionsToFractions(spring_t& r) {
    if (r.maxTravel == 0.0) {
        r.preloadDeflection = 0.0;
        r.workingDeflection = 0.0;
        return;
    }
    // A fraction beyond the double range (a huge deflection over a tiny travel) is no fraction either.
    auto fraction = [&](double deflection) {
        const double f = deflection / r.maxTravel;
        return std::isfinite(f) ? f : 0.0;
    };
    r.preloadDeflection = fraction(r.preloadDeflection);
    r.workingDeflection = fraction(r.workingDeflection);
}

RatioSelection selectRatios(const spring_t& r) {
    RatioSelection s;
    s.preliminary = ratioListIndex(r.preloadDeflection, 0.20, 21);
    s.working1 = ratioListIndex(r.workingDeflection, 0.30, 31);
    s.working2 = ratioListIndex(r.workingDeflection, 0.60, 21);
    s.visibleWorking = r.springClass == 1 ? 1 : 2;
    return s;
}

} // namespace

int ratioListIndex(double fraction, double first, int itemCount) {
    const int last = itemCount - 1;
    if (!std::isfinite(fraction)) {
        return last;
    }
    const double firstHundredths = std::round(first * 100.0);
    const double steps = std::round(fraction * 100.0 - firstHundredths);
    if (steps < 0 || steps > last) {
        return last;
    }
    const double item = (firstHundredths + steps) / 100.0;
    return std::fabs(fraction - item) <= 0.005 + 1e-9 ? static_cast<int>(steps) : last;
}

void updateDesignFormAfterLoad(SpringDesign& design, SourceDataForm& form) {
    spring_t& r = design.paramBlock;
    if (isParallel(r)) {
        r.parallelCount = r.seriesCount;
    }
    if (calcKindOf(r) == CalcKind::Design) {
        updateMaterialList(design, form);
    }
    if (methodOf(r) == Method::Gost) {
        form.preloadForceText = formatFixed(r.preloadForce, 6, 2);
        form.workingForceText = formatFixed(r.workingForce, 6, 2);
        deflectionsToFractions(r);
        form.ratios = selectRatios(r);
        form.workingTravelText = formatFixed(r.workingTravel, 4, 2);
    } else if (form.ownVariant) {
        // A NATI file carries the own-variant inputs in rows of their own.
        r.ownMaxForce = form.ownVariant->ownMaxForce;
        r.potentialEnergy = form.ownVariant->potentialEnergy;
        r.workingTravel = form.ownVariant->workingTravel;
        r.designStress = form.ownVariant->designStress;
    } else {
        // The own-variant inputs travel in the rows of the forces and deflections.
        r.ownMaxForce = r.preloadForce;
        r.potentialEnergy = r.preloadDeflection;
        r.workingTravel = r.workingForce;
        r.designStress = r.maxForce;
    }
}

void updateVerifyFormAfterLoad(SpringDesign& design, SourceDataForm& form) {
    spring_t& r = design.paramBlock;
    if (isParallel(r)) {
        r.parallelCount = r.seriesCount;
    }
    updateMaterialList(design, form);
    if (calcKindOf(r) == CalcKind::Verification) {
        deflectionsToFractions(r);
        form.ratios = selectRatios(r);
        form.workingTravelText = formatFixed(r.workingTravel, 4, 2);
        form.maxTravelText = formatFixed(r.maxTravel, 4, 2);
    }
}

} // namespace spr
