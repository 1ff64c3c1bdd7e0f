// Report variables: which names each calculation answers, and the value and text form of each.
#include "report/report_variables.h"

#include "calc/results_table.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "report/record_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace spr {
namespace {

enum class Report { None, DesignGost, DesignNati, VerifyGost, VerifyNati };

Report reportOf(const spring_t& r) {
    const std::optional<Method> method = methodOf(r);
    const std::optional<CalcKind> kind = calcKindOf(r);
    if (!method || !kind) {
        return Report::None;
    }
    const bool gost = *method == Method::Gost;
    switch (*kind) {
    case CalcKind::Design:
        return gost ? Report::DesignGost : Report::DesignNati;
    case CalcKind::Verification:
        return gost ? Report::VerifyGost : Report::VerifyNati;
    case CalcKind::None:
        break;
    }
    return Report::None;
}

constexpr std::array<std::string_view, 11> kCommon = {"KP",  "TiLF", "ToIP", "MP",  "MU",  "RO",
                                                      "PNO", "SS",   "HDP",  "VDP", "NORX"};
constexpr std::array<std::string_view, 20> kDesignGost = {
    "NUMER", "SPPD", "SPRD", "RX",    "SPMD", "SOPND", "SOPVD", "VOP",   "UKP",   "TDP",
    "MXOP",  "ZOP",  "ZPP",  "VPDRD", "KPP",  "KPD",   "NSK_1", "NSK_2", "NSK_3", "MASS"};
constexpr std::array<std::string_view, 19> kDesignNati = {
    "RX",  "PEP",   "NN",  "SOPND", "SOPVD", "VOP",   "UKP",   "TDP",   "MXOP", "ZOP",
    "ZPP", "VPDRD", "KPP", "KPD",   "VND",   "NSK_1", "NSK_2", "NSK_3", "MASS"};
constexpr std::array<std::string_view, 23> kVerifyGost = {
    "NUMER", "RX",    "TDP", "MXOP", "VPD", "VRD",  "SPMD", "SOPND", "SOPVD", "VOP",   "UKP", "ZOP",
    "ZPP",   "VPDRD", "KPP", "KPD",  "VND", "SPPD", "SPRD", "NSK_1", "NSK_2", "NSK_3", "MASS"};
constexpr std::array<std::string_view, 19> kVerifyNati = {
    "RX",  "MXOP", "TDP", "SOPND", "SOPVD", "VOP",   "KPP",   "VPDRD", "KPD", "UKP",
    "ZOP", "ZPP",  "PEP", "NN",    "PNO",   "NSK_1", "NSK_2", "NSK_3", "MASS"};

std::span<const std::string_view> furtherNames(Report report) {
    switch (report) {
    case Report::None:
        return {};
    case Report::DesignGost:
        return kDesignGost;
    case Report::DesignNati:
        return kDesignNati;
    case Report::VerifyGost:
        return kVerifyGost;
    case Report::VerifyNati:
        return kVerifyNati;
    }
    return {};
}

bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The fixed form of the report's numbers. A value that is not finite (the state's numbers overflowed
// in a product) is not answered, so that no report shows INF or NAN; the template keeps its own.
struct Numbers {
    bool nonFinite = false;
    std::optional<std::string> dec(double value, int decimals) {
        if (!std::isfinite(value)) {
            nonFinite = true;
            return std::nullopt;
        }
        return formatFixed(value, 0, decimals);
    }
};

// Whether a name is answered and whether its number is finite do not depend on the words.
const Dictionary kNoWords;

// The value of a name the current report answers.
std::optional<std::string> valueOf(const SpringDesign& design, const Dictionary& words, std::string_view name,
                                   bool verification, Numbers& num) {
    const spring_t& r = design.paramBlock;
    const bool parallel = isParallel(r);
    if (name == "KP")
        return formatInteger(r.springClass);
    if (name == "TiLF")
        return formatInteger(r.executionType);
    if (name == "ToIP")
        return formatInteger(r.accuracyGroup);
    if (name == "MP")
        return materialDesignation(design, words);
    if (name == "MU")
        return num.dec(r.elasticModulus, 2);
    if (name == "RO")
        return num.dec(r.density * 1e9, 2);
    if (name == "PNO")
        return num.dec(r.designStress, 2);
    if (name == "SS")
        return design.schemeText;
    if (name == "HDP")
        return num.dec(r.outerDiameter, 2);
    if (name == "VDP")
        return num.dec(r.innerDiameter, 2);
    if (name == "NUMER")
        return formatInteger(r.selectedRowNumber);
    if (name == "SPPD")
        return num.dec(r.preloadForce, 2);
    if (name == "SPRD")
        return num.dec(r.workingForce, 2);
    if (name == "SPMD")
        return num.dec(r.maxForce, 2);
    if (name == "SOPND")
        return num.dec(r.outerBearingWidth, 2);
    if (name == "SOPVD")
        return num.dec(r.innerBearingWidth, 2);
    if (name == "VOP")
        return num.dec(r.freeHeight, 2);
    if (name == "UKP")
        return num.dec(design.coneAngle * 180.0 / std::numbers::pi, 4);
    if (name == "TDP")
        return num.dec(r.thickness, 2);
    if (name == "MXOP")
        return num.dec(r.maxTravel, 2);
    if (name == "ZOP")
        return num.dec(r.springRate, 2);
    if (name == "ZPP") {
        // Discs side by side share the force, so their rates add; discs in series share the
        // deflection, so their compliances add. A package of no springs has no rate; the template
        // keeps its own empty value.
        const std::int32_t count = parallel ? r.parallelCount : r.seriesCount;
        if (count <= 0) {
            return std::nullopt;
        }
        return num.dec(parallel ? count * r.springRate : r.springRate / count, 2);
    }
    if (name == "VPDRD")
        return num.dec(parallel ? r.maxTravel : r.seriesCount * r.maxTravel, 2);
    if (name == "KPP") {
        // Nested discs stack by one thickness each on the first disc's free height, as the drawing
        // of the package steps them.
        return num.dec(parallel ? r.freeHeight + (static_cast<double>(r.parallelCount) - 1.0) * r.thickness
                                : r.seriesCount * r.freeHeight,
                       2);
    }
    if (name == "KPD")
        return parallel ? formatInteger(r.parallelCount) : formatInteger(r.seriesCount, 3);
    if (name == "VND") {
        if (!parallel) {
            return std::nullopt;
        }
        // Nested discs deflect together: the package travels as one disc does, times the series
        // count of a package that also has discs in series.
        return num.dec(r.seriesCount > 1 ? r.seriesCount * r.workingDeflection : r.workingDeflection, 2);
    }
    if (name == "NSK_1")
        return num.dec(std::fabs(static_cast<double>(r.stressEdge1)), 2);
    if (name == "NSK_2")
        return num.dec(r.stressEdge2, 2);
    if (name == "NSK_3")
        return num.dec(r.stressEdge3, 2);
    if (name == "MASS")
        return num.dec(r.mass, 5);
    if (name == "RX")
        return num.dec(r.workingTravel, 2);
    if (name == "PEP")
        return num.dec(r.potentialEnergy, verification ? 4 : 2);
    if (name == "NN")
        return num.dec(r.ownMaxForce, verification ? 4 : 2);
    if (name == "NORX")
        return travelShortfall(design, words).value_or("");
    if (name == "VPD")
        return num.dec(r.preloadRatio, 2);
    if (name == "VRD")
        return num.dec(r.workingRatio, 2);
    return std::nullopt;
}

} // namespace

// The dictionary of another language names that language's templates beside the Russian ones; a
// name it holds no entry for stays the Russian template.
std::string templatePath(const LoadedData& data, std::string_view relative) {
    return libraryPath(data.libraryDir, data.translate(relative));
}

std::optional<std::string> chooseReportTemplate(const SpringDesign& design, const LoadedData& data) {
    switch (reportOf(design.paramBlock)) {
    case Report::None:
        return std::nullopt;
    case Report::DesignGost:
        return templatePath(data, "Forms\\Report\\spr_tlv_pj.frf");
    case Report::DesignNati:
        return templatePath(data, "Forms\\Report\\spr_tlv_tr.frf");
    case Report::VerifyGost:
        return templatePath(data, "Forms\\Report\\spr_tlv_pv.frf");
    case Report::VerifyNati:
        return templatePath(data, "Forms\\Report\\spr_tlv_tv.frf");
    }
    return std::nullopt;
}

std::optional<std::string> reportValue(const SpringDesign& design, const Dictionary& words,
                                       std::string_view name) {
    const Report report = reportOf(design.paramBlock);
    if (report == Report::None || (!contains(kCommon, name) && !contains(furtherNames(report), name))) {
        return std::nullopt;
    }
    Numbers num;
    return valueOf(design, words, name, report == Report::VerifyGost || report == Report::VerifyNati, num);
}

std::vector<std::string_view> nonFiniteReportVariables(const SpringDesign& design) {
    std::vector<std::string_view> names;
    const Report report = reportOf(design.paramBlock);
    const bool verification = report == Report::VerifyGost || report == Report::VerifyNati;
    auto check = [&](std::string_view name) {
        Numbers num;
        valueOf(design, kNoWords, name, verification, num);
        if (num.nonFinite) {
            names.push_back(name);
        }
    };
    if (report == Report::None) {
        return names;
    }
    for (const auto name : kCommon) {
        check(name);
    }
    for (const auto name : furtherNames(report)) {
        if (!contains(kCommon, name)) {
            check(name);
        }
    }
    return names;
}

void frReportGetValue(const SpringDesign& design, const Dictionary& words, std::string_view name,
                      std::string& value) {
    if (auto text = reportValue(design, words, name)) {
        value = std::move(*text);
    }
}

std::vector<std::string_view> reportVariableNames(const SpringDesign& design) {
    std::vector<std::string_view> names;
    const Report report = reportOf(design.paramBlock);
    if (report == Report::None) {
        return names;
    }
    for (const auto name : kCommon) {
        if (reportValue(design, kNoWords, name)) {
            names.push_back(name);
        }
    }
    for (const auto name : furtherNames(report)) {
        if (!contains(kCommon, name) && reportValue(design, kNoWords, name)) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace spr
