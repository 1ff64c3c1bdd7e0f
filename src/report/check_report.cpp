/*
 * Answers the variable names of a report template with text drawn from the result of a disc check,
 * and turns the template into finished pages. prepareCheckReport loads the template and hands
 * prepareReport a CheckReportData, which the layout then calls back: getValue for a bracketed
 * name, figure for a drawing. Names go through checkReportValue, which tries the numbered ones
 * (points, verdicts) before the table of plain ones. CheckReportData holds references to the
 * record and the result, so both must outlive it.
 */
#include "report/check_report.h"

#include "core/number_text.h"
#include "core/paths.h"
#include "report/check_figures.h"

#include <array>
#include <charconv>

namespace spr::report {
namespace {

std::string dec(double v, int decimals) {
    return formatFixed(v, 0, decimals);
}

std::string words(const Dictionary* dictionary, std::string_view text) {
    return dictionary != nullptr ? dictionary->translate(text) : std::string(text);
}

// The pattern is translated before its figures go in, so the dictionary is asked for the pattern
// itself and not for a line with numbers in it.
std::string verdictLine(const check::Verdict& v, const Dictionary* dictionary) {
    return std::string(v.ok ? "✓ " : "✗ ") + check::fillPattern(words(dictionary, v.pattern), v.figures);
}

// "DIN_F_2" → ("DIN_F", 2); a name without a number gives 0.
std::pair<std::string_view, int> splitIndex(std::string_view name) {
    // The last underscore counts, so a field name may hold underscores of its own.
    const auto bar = name.rfind('_');
    if (bar == std::string_view::npos) {
        return {name, 0};
    }
    int index = 0;
    const auto* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data() + bar + 1, end, index);
    // The whole tail must be a number: "DIN_SERIES_SHAPE" fails at its first letter, "DIN_F_2x"
    // stops before the end, and an overflowing number sets ec. Each comes back unsplit with index
    // 0.
    if (ec != std::errc{} || ptr != end) {
        return {name, 0};
    }
    return {name.substr(0, bar), index};
}

std::optional<std::string> pointValue(const check::DiscPoint& p, std::string_view field) {
    // Each field carries its value and the number of decimals it is printed with: stresses as
    // whole numbers, forces with one decimal, travel with three.
    const std::array<std::pair<std::string_view, std::pair<double, int>>, 9> fields = {{
        {"DIN_S", {p.s, 3}},
        {"DIN_F", {p.F, 1}},
        {"DIN_R", {p.R, 1}},
        {"DIN_W", {p.W, 1}},
        {"DIN_OM", {p.sigmaOM, 0}},
        {"DIN_I", {p.sigmaI, 0}},
        {"DIN_II", {p.sigmaII, 0}},
        {"DIN_III", {p.sigmaIII, 0}},
        {"DIN_IV", {p.sigmaIV, 0}},
    }};
    for (const auto& [name, value] : fields) {
        if (name == field) {
            return dec(value.first, value.second);
        }
    }
    return std::nullopt;
}

std::string lifeText(const check::LifeFigures& life, const Dictionary* dictionary) {
    // This test comes first because the last line dereferences cycles; a life marked unlimited is
    // noticed only when cycles holds a value.
    if (!life.cycles) {
        return words(dictionary, "не оценивается (группа 3)");
    }
    if (life.unlimited) {
        return check::fillPattern(words(dictionary, "%1 и более"), {"2·10⁶"});
    }
    return dec(*life.cycles, 0);
}

} // namespace

std::optional<std::string> checkReportValue(const spring_t& record, const check::CheckResult& r,
                                            std::string_view name, const Dictionary* dictionary) {
    const auto [field, index] = splitIndex(name);
    // The range check guards the subscript below: DIN_F_2 reads points[1].F. A name that is no
    // point field, such as DIN_V_2, gets nothing from pointValue and falls through to the
    // verdicts.
    if (index >= 1 && index <= 4) {
        if (auto v = pointValue(r.points[static_cast<std::size_t>(index - 1)], field)) {
            return v;
        }
    }
    // A number beyond the last verdict is still an answered name, with empty text: with two
    // verdicts, DIN_V_3 gives an empty string and not nullopt.
    if (field == "DIN_V" && index >= 1) {
        return static_cast<std::size_t>(index) <= r.verdicts.size()
                   ? verdictLine(r.verdicts[static_cast<std::size_t>(index - 1)], dictionary)
                   : std::string();
    }
    const check::Disc& d = r.disc;
    const std::string material = recordText(record.materialName);
    // Every text is formatted on each call, before the name is compared, so an entry that reads an
    // optional must test it first, as DIN_CYCLES does. The array size has to follow the number of
    // entries.
    const std::array<std::pair<std::string_view, std::string>, 49> values = {{
        {"DIN_MAT", material.empty() ? "—" : material},
        {"DIN_DE", dec(d.De, 2)},
        {"DIN_DI", dec(d.Di, 2)},
        {"DIN_T", dec(d.t, 2)},
        {"DIN_TR", d.flats ? dec(d.tEff, 3) : "—"},
        {"DIN_L0", dec(d.l0, 2)},
        {"DIN_H0", dec(r.h0, 3)},
        {"DIN_E", dec(d.E, 0)},
        {"DIN_MU", dec(d.mu, 2)},
        {"DIN_RM", dec(r.Rm, 0)},
        {"DIN_GROUP", std::to_string(r.group)},
        {"DIN_SERIES", std::string(1, check::seriesLetter(r.series))},
        {"DIN_SERIES_SHAPE", std::string(1, check::seriesLetter(r.seriesFromShape))},
        {"DIN_COUNT_I", std::to_string(r.package.seriesCount)},
        {"DIN_COUNT_N", std::to_string(r.package.parallelCount)},
        {"DIN_WM", dec(r.friction.wM, 4)},
        {"DIN_WR", dec(r.friction.wR, 4)},
        {"DIN_CYCLES", r.cyclesWanted ? dec(*r.cyclesWanted, 0) : "—"},
        {"DIN_DELTA", dec(r.k.delta, 3)},
        {"DIN_HT", dec(r.h0 / d.t, 3)},
        {"DIN_DT", dec(d.De / d.t, 2)},
        {"DIN_K1", dec(r.k.K1, 4)},
        {"DIN_K2", dec(r.k.K2, 4)},
        {"DIN_K3", dec(r.k.K3, 4)},
        {"DIN_K4", dec(r.k.K4, 4)},
        {"DIN_PL0", dec(r.package.L0, 2)},
        {"DIN_PLC", dec(r.package.Lc, 2)},
        {"DIN_PTRAVEL", dec(r.package.travel, 3)},
        {"DIN_PS2", dec(r.package.s2, 3)},
        {"DIN_PF", dec(r.package.nominalForce, 1)},
        {"DIN_PFL", dec(r.package.loadingForce, 1)},
        {"DIN_PFU", dec(r.package.unloadingForce, 1)},
        {"DIN_PRATE", dec(r.package.rate, 1)},
        {"DIN_PFLR", dec(r.package.loadingForceLow, 0) + "…" + dec(r.package.loadingForceHigh, 0)},
        {"DIN_PFUR", dec(r.package.unloadingForceLow, 0) + "…" + dec(r.package.unloadingForceHigh, 0)},
        {"DIN_LPOINT", r.life.governingPoint},
        {"DIN_LSU", dec(r.life.sigmaU, 0)},
        {"DIN_LSO", dec(r.life.sigmaO, 0)},
        {"DIN_LRANGE", dec(r.life.range, 0)},
        {"DIN_LN", lifeText(r.life, dictionary)},
        {"DIN_BS", dec(r.band.s, 3)},
        {"DIN_BF", dec(r.band.F, 1)},
        {"DIN_BLOW", dec(r.band.Flow, 1)},
        {"DIN_BHIGH", dec(r.band.Fhigh, 1)},
        {"DIN_BPLOW", dec(r.band.permittedLow, 1)},
        {"DIN_BPHIGH", dec(r.band.permittedHigh, 1)},
        {"DIN_BDEV", "+" + formatShort(r.band.deviation.plus * 100) + " / −" +
                         formatShort(r.band.deviation.minus * 100) + " %"},
        {"DIN_TOL_T", "+" + dec(r.thicknessTolerance.plus, 2) + " / −" + dec(r.thicknessTolerance.minus, 2)},
        {"DIN_TOL_L0",
         "+" + dec(r.freeHeightTolerance.plus, 2) + " / −" + dec(r.freeHeightTolerance.minus, 2)},
    }};
    // The full name is compared, not the split field, so DIN_DE_7 does not pass for DIN_DE.
    for (const auto& [key, value] : values) {
        if (key == name) {
            return value;
        }
    }
    if (name == "DIN_GUIDE") {
        return r.guideClearance ? dec(*r.guideClearance, 1) : "—";
    }
    return std::nullopt;
}

void CheckReportData::getValue(std::string_view name, std::string& value) const {
    // An unanswered name leaves `value` as the caller set it; fillFields passes an empty string,
    // so such a name prints as nothing.
    if (auto v = checkReportValue(record_, result_, name, dictionary_)) {
        value = std::move(*v);
    }
}

std::vector<Item> CheckReportData::figure(TemplateItemKind kind, std::string_view of, const Box& box) const {
    // A sketch gets no items here; only diagrams are drawn from the check's result.
    if (kind != TemplateItemKind::Diagram) {
        return {};
    }
    return checkFigureItems(result_, of, box, dictionary_);
}

SpringReport prepareCheckReport(const SpringDesign& design, const LoadedData& data,
                                const check::CheckResult& r, const PrepareOptions& options) {
    SpringReport out;
    out.templatePath = libraryPath(data.libraryDir, data.translate(kCheckReportTemplate));
    const TemplateLoad load = loadReportTemplate(out.templatePath);
    // On failure the result carries the path and the error, with the report left as it was
    // constructed.
    if (!load.ok()) {
        out.error = load.error;
        return out;
    }
    // The temporary CheckReportData lives until prepareReport returns, which is as long as its
    // references are needed.
    out.report = prepareReport(load.report, CheckReportData(design.paramBlock, r, &data.dictionary), options);
    return out;
}

} // namespace spr::report
