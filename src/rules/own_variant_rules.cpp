// "OK" of the own-variant dialog: the NATI design or verification of the user's spring, the checks
// of its result, and the NATI row it adds to the results table.
#include "rules/own_variant_rules.h"

#include "calc/spring_methods.h"
#include "core/number_text.h"
#include "core/record_kinds.h"

#include <cmath>
#include <numbers>

namespace spr {
namespace {

using Message = OwnVariantOutcome::Message;

constexpr std::string_view kNoWorkingTravel = "Не введен рабочий ход пружины.";
constexpr std::string_view kNoCount =
    "Невозможно определить количество пружин.\r\nХод пружины меньше 0,01 мм.\r\nИзмените исходные данные.";
constexpr std::string_view kTooThick =
    "Толщина диска пружины превышает допустимые значения.\r\nИзмените прикладываемую нагрузку или";
constexpr std::string_view kConeDesign =
    "Угол конусности не входит в интервал 2...6 градусов.\r\nИзмените отношение предварительной деформации";
constexpr std::string_view kConeVerify = "Угол конусности не входит в интервал 2...6 градусов.\r\nИзмените "
                                         "отношение предварительной деформации\r\nк максимальной деформации";
constexpr std::string_view kNoThickness = "Не задана толщина диска пружины.";
constexpr std::string_view kNoMaxTravel = "Не введено значение\r\nмаксимального хода пружины.";
// Inputs outside the range the NATI formulas are defined on, and results that are not numbers.
constexpr std::string_view kNotComputable =
    "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные.";

// The maxima are compared with > and so are allowed themselves, while the minimum is not: a
// thickness of exactly 20 passes, a verified travel of exactly 0.01 is refused.
constexpr double kMaxThickness = 20.0;
constexpr double kMaxConeDegrees = 6.0;
constexpr double kMaxDesignHeightRatio = 8.0;
constexpr double kMaxVerifyHeightRatio = 50.0;
constexpr double kMinVerifyTravel = 0.01;

OwnVariantOutcome say(const Dictionary& words, Message kind, std::string_view text) {
    return {kind, words.translate(text), false};
}

// Ends "OK" with no message and no row. A success carries Message::None as well, so only the
// appended flag tells the two apart.
OwnVariantOutcome silent() {
    return {};
}

// For an index outside the built-in steels the record keeps the stress it already holds.
// materialIndex must therefore be set before this runs.
void setDesignStress(spring_t& r) {
    if (const auto stress = builtInDesignStress(r.materialIndex)) {
        r.designStress = *stress;
    }
}

// coneAngle is held in radians, the limit in degrees: 0.10 gives about 5.73 and passes the limit
// of 6, 0.11 gives about 6.30 and is refused.
double coneDegrees(const SpringDesign& design) {
    return design.coneAngle * 180.0 / std::numbers::pi;
}

// D > d > 0 and a ratio above 0: below that the formulas divide by zero or take logarithms of
// nothing, and what comes out would pass every check that follows.
bool diametersAndRatioValid(const SpringDesign& design) {
    const spring_t& r = design.paramBlock;
    return r.outerDiameter > r.innerDiameter && r.innerDiameter > 0 && design.ownVariantRatio > 0 &&
           std::isfinite(r.outerDiameter) && std::isfinite(design.ownVariantRatio);
}

// Last step of both runs. It also catches results that slipped through the earlier comparisons: a
// NaN thickness is not greater than the maximum, but appendOwnVariantRow refuses it as not finite.
OwnVariantOutcome appendOrRefuse(SpringDesign& design, const Dictionary& words, ResultsTable& table) {
    if (!appendOwnVariantRow(design, table)) {
        return say(words, Message::Warning, kNotComputable);
    }
    OwnVariantOutcome outcome;
    outcome.appended = true;
    return outcome;
}

} // namespace

std::vector<std::string> ownVariantRatioItems() {
    std::vector<std::string> items;
    // Counting in whole hundredths keeps rounding errors from adding up, so the list has exactly
    // 61 entries and index 53 is 0.73, which kOwnVariantRatioDefault relies on.
    for (int hundredths = 20; hundredths <= 80; ++hundredths) {
        items.push_back(formatFixed(hundredths / 100.0, 0, 2));
    }
    return items;
}

// The cases follow the order of kBuiltInMaterials, so reordering that list means changing them
// too: index 3, the fourth steel, gives 1920, and index 6, the other material, gives none.
std::optional<double> builtInDesignStress(std::int32_t materialIndex) {
    switch (materialIndex) {
    case 0:
    case 1:
        return 1570.0;
    case 2:
    case 5:
        return 1960.0;
    case 3:
        return 1920.0;
    case 4:
        return 2110.0;
    default:
        return std::nullopt;
    }
}

// Inverse of energyTextFromForce: an energy of 0.1 over a travel of 1 gives a force of 200.00, and
// 200 over 1 gives 0.10 back. Travel and energy are stored even when no text is returned;
// ownMaxForce then keeps its old value.
std::optional<std::string> forceTextFromEnergy(SpringDesign& design, std::string_view energyText,
                                               std::string_view workingTravelText) {
    spring_t& r = design.paramBlock;
    const double travel = readNumber(workingTravelText);
    r.workingTravel = travel;
    r.potentialEnergy = readNumber(energyText);
    // Written as a negation so that NaN is refused along with zero and negative travel, before the
    // division below.
    if (!(travel > 0)) {
        return std::nullopt;
    }
    r.ownMaxForce = r.potentialEnergy * 2000.0 / travel;
    return formatFixed(r.ownMaxForce, 0, 2);
}

std::optional<std::string> energyTextFromForce(SpringDesign& design, std::string_view forceText,
                                               std::string_view workingTravelText) {
    spring_t& r = design.paramBlock;
    const double travel = readNumber(workingTravelText);
    r.workingTravel = travel;
    r.ownMaxForce = readNumber(forceText);
    if (!(travel > 0)) {
        return std::nullopt;
    }
    r.potentialEnergy = r.ownMaxForce * travel / 2000.0;
    return formatFixed(r.potentialEnergy, 0, 2);
}

// Stores the inputs in the state, checks them, computes, then checks the results; the first failed
// check ends the run. The state is not rolled back, so after a refusal it still holds the inputs
// and whatever had been computed by then.
OwnVariantOutcome designOwnVariant(SpringDesign& design, const Dictionary& words, ResultsTable& table,
                                   const OwnDesignInputs& in) {
    spring_t& r = design.paramBlock;
    r.selectedRowNumber = kOwnVariantRowNumber;
    const double travel = readNumber(in.workingTravelText);
    const double force = readNumber(in.forceText);
    // This product counts only when the page is not 0: a force of 200 and a travel of 1 give 0.1.
    // On page 0 the energy box replaces it, while the force still comes from its own box.
    double energy = force * travel / 2000.0;
    r.outerDiameter = design.outerDiameterLimit;
    r.innerDiameter = design.innerDiameterLimit;
    design.ownVariantRatio = readNumber(in.ratioText);
    if (in.page == 0) {
        energy = readNumber(in.energyText);
    }
    r.materialIndex = in.materialIndex;
    setDesignStress(r);
    r.workingTravel = travel;
    r.ownMaxForce = force;
    r.potentialEnergy = energy;
    if (!(energy > 0) || !(force > 0)) {
        return silent();
    }
    r.assemblyScheme = in.schemeIndex;
    if (!(travel > 0)) {
        return say(words, Message::Stop, kNoWorkingTravel);
    }
    if (!(r.designStress > 0) || !(r.outerDiameter > 0) || !(r.innerDiameter > 0)) {
        return silent();
    }
    if (!diametersAndRatioValid(design)) {
        return say(words, Message::Warning, kNotComputable);
    }
    // natiDesignOf takes its values from the state, so the inputs must be stored by now. A load
    // parameter that is zero, negative, infinite or NaN stops the run before the design method
    // uses it.
    const long double x = natiLoadParameter(natiDesignOf(design));
    if (!(x > 0) || !std::isfinite(x)) {
        return say(words, Message::Warning, kNotComputable);
    }
    computeNatiSpring(design);
    // These checks read what computeNatiSpring has just written. A seriesCount of 0 is accepted,
    // since the summary counts such a package by parallelCount; only a negative one is refused.
    if (r.seriesCount < 0 || !(r.maxTravel > 0)) {
        return say(words, Message::Warning, kNoCount);
    }
    if (r.thickness > kMaxThickness) {
        return say(words, Message::Warning, kTooThick);
    }
    if (coneDegrees(design) > kMaxConeDegrees) {
        return say(words, Message::Warning, kConeDesign);
    }
    if (design.heightRatio > kMaxDesignHeightRatio) {
        return silent();
    }
    return appendOrRefuse(design, words, table);
}

// Unlike the design run, the thickness is an input here and is checked before computing. The
// diameters and the material index are not among the inputs: they are taken as the record already
// holds them.
OwnVariantOutcome verifyOwnVariant(SpringDesign& design, const Dictionary& words, ResultsTable& table,
                                   const OwnVerifyInputs& in) {
    spring_t& r = design.paramBlock;
    r.selectedRowNumber = kOwnVariantRowNumber;
    r.thickness = readNumber(in.thicknessText);
    r.workingTravel = readNumber(in.workingTravelText);
    design.ownVariantRatio = readNumber(in.ratioText);
    setDesignStress(r);
    r.assemblyScheme = in.schemeIndex;
    if (!(r.thickness > 0)) {
        return say(words, Message::WarningDialog, kNoThickness);
    }
    if (r.thickness > kMaxThickness) {
        return say(words, Message::Warning, kTooThick);
    }
    if (!(r.workingTravel > 0)) {
        return say(words, Message::Warning, kNoMaxTravel);
    }
    if (!diametersAndRatioValid(design)) {
        return say(words, Message::Warning, kNotComputable);
    }
    // The maximum travel goes in as an argument, while thickness, working travel and ratio reach
    // the method through the state, so they have to be stored first.
    computeNatiVerification(design, readNumber(in.maxTravelText));
    if (r.seriesCount < 0 || !(r.maxTravel > kMinVerifyTravel)) {
        return say(words, Message::Warning, kNoCount);
    }
    if (coneDegrees(design) > kMaxConeDegrees) {
        return say(words, Message::Warning, kConeVerify);
    }
    // Energy and force are judged only after the computation, whereas the design run tests them as
    // inputs before it.
    if (r.potentialEnergy < 0 || !(r.ownMaxForce > 0) || design.heightRatio > kMaxVerifyHeightRatio) {
        return silent();
    }
    return appendOrRefuse(design, words, table);
}

// The row is built in a local variable and pushed only once each value has passed, so a refusal
// leaves the table and its current row untouched.
bool appendOwnVariantRow(const SpringDesign& design, ResultsTable& table) {
    const spring_t& r = design.paramBlock;
    ResultsRow row;
    // Paired with values by position: both arrays need the same length and order, or a number
    // lands in the wrong column.
    std::string* const fields[] = {&row.F3, &row.D1, &row.D2, &row.t, &row.S3, &row.lo};
    const double values[] = {r.ownMaxForce, r.outerDiameter, r.innerDiameter,
                             r.thickness,   r.maxTravel,     r.freeHeight};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // A field holds 20 characters: a longer number would read back as another one.
        if (!std::isfinite(values[i])) {
            return false;
        }
        *fields[i] = formatFixed(values[i], 0, 2);
        // Two decimals and the point take three characters, leaving 17 digits before the point:
        // 1e16 just fits with 20 characters, 1e17 needs 21 and is refused.
        if (fields[i]->size() > kResultsFieldCapacity) {
            return false;
        }
    }
    row.Da_No = methodName(Method::Nati);
    table.rows.push_back(std::move(row));
    // Taken after the push, so that it points at the new row.
    table.current = table.rows.size() - 1;
    return true;
}

std::string acceptedWorkingTravel(const std::optional<CalcInputs>& accepted) {
    return accepted ? accepted->workingTravelText : std::string();
}

double acceptedMaxTravel(const std::optional<CalcInputs>& accepted) {
    return readNumber(accepted ? accepted->maxTravelText : std::string());
}

// Fills only what comes from the calculation window or the record. Page, energy, force and ratio
// keep their defaults, and the caller has to set them from the dialog before designOwnVariant.
OwnDesignInputs ownDesignInputs(const std::optional<CalcInputs>& accepted, const spring_t& record) {
    OwnDesignInputs in;
    in.workingTravelText = acceptedWorkingTravel(accepted);
    in.materialIndex = accepted ? accepted->materialIndex : record.materialIndex;
    in.schemeIndex = accepted ? accepted->schemeIndex : record.assemblyScheme;
    return in;
}

// Thickness, working travel and ratio stay empty here for the caller to fill. The material is not
// carried over, because verifyOwnVariant uses the record's index.
OwnVerifyInputs ownVerifyInputs(const std::optional<CalcInputs>& accepted, const spring_t& record) {
    OwnVerifyInputs in;
    in.schemeIndex = accepted ? accepted->schemeIndex : record.assemblyScheme;
    in.maxTravelText = accepted ? accepted->maxTravelText : std::string();
    return in;
}

} // namespace spr
