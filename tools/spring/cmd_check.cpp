// spring check, spring curve: the state's spring checked by the formulas of DIN EN 16984, as JSON
// (or as the report page), and the package's characteristic as CSV. The forms of both outputs are
// fixed for scripts; the README gives them.
#include "check/disc_check.h"
#include "check/record_inputs.h"
#include "cli_support.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "report/check_report.h"
#include "report/rtf_export.h"

#ifdef SPR_REPORT_PDF
#include "parts.h"
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace spr::cli {
namespace {

using nlohmann::json;

// Both subcommands follow one path: the state's record becomes the inputs, the given options are
// laid over them, and the calculation runs. The result is then printed as JSON, laid out as a
// report page or sampled into CSV rows. Numbers stay text in these options, so that an empty
// string means "not given" and the value from the record or the default stands. A malformed option
// ends in UsageError, while a calculation or output that cannot be done ends in CommandError.
// Results are printed only after the last step that can refuse them.
struct Options {
    std::string state;
    std::vector<std::string> deflections;
    std::string reducedThickness;
    std::string series;
    std::string friction;
    std::string cycles;
    std::string strength;
    std::string out;
    int points = 0;
};

// The option's name is passed in only for the message, which quotes the text as typed: "--cycles
// 'abc': not a number".
double numberOption(const std::string& text, const std::string& option) {
    const auto value = finiteNumberOption(text);
    if (!value) {
        throw UsageError(option + " '" + text + "': not a number");
    }
    return *value;
}

// Fills the caller's design as well as returning the inputs, because the report page is later
// prepared from that same design. The record is read first and the options are applied after it,
// so a value on the command line wins over the state's.
check::CheckInputs checkInputs(const Options& o, SpringDesign& design) {
    loadStateArgument(design, o.state);
    // Settled before the record is read, since checkInputsFromRecord takes the strength as an
    // argument; the other options can be set on its result.
    double strength = check::kDefaultTensileStrength;
    if (!o.strength.empty()) {
        strength = numberOption(o.strength, "--tensile-strength");
    }
    check::CheckInputs in = check::checkInputsFromRecord(design.paramBlock, strength);
    // Deflections are appended to the list, in the order given, and do not replace anything in it.
    // One that is not a number refuses the whole command.
    for (const std::string& s : o.deflections) {
        in.extraDeflections.push_back(numberOption(s, "--deflection"));
    }
    if (!o.reducedThickness.empty()) {
        in.reducedThickness = numberOption(o.reducedThickness, "--reduced-thickness");
    }
    if (!o.series.empty()) {
        // An unknown letter leaves the series empty, which would look the same as no choice at
        // all, so it is refused here and not passed on.
        in.series = check::seriesFromLetter(o.series);
        if (!in.series) {
            throw UsageError("--series '" + o.series + "': A, B or C");
        }
    }
    if (!o.friction.empty()) {
        // The text is cut at its first comma: "0.02,0.03" gives 0.02 for wM and 0.03 for wR. The
        // decimal sign therefore has to be a point, as "0,02" would be cut into 0 and 02.
        const auto comma = o.friction.find(',');
        if (comma == std::string::npos) {
            throw UsageError("--friction '" + o.friction + "': two numbers WM,WR");
        }
        in.friction = check::Friction{numberOption(o.friction.substr(0, comma), "--friction"),
                                      numberOption(o.friction.substr(comma + 1), "--friction")};
    }
    if (!o.cycles.empty()) {
        in.cycles = numberOption(o.cycles, "--cycles");
    }
    return in;
}

// Turns an outcome without a result into a CommandError carrying its message, so both callbacks
// can use the returned result without testing it.
check::CheckResult runChecked(const check::CheckInputs& in) {
    check::CheckOutcome outcome = check::runCheck(in);
    if (!outcome.result) {
        throw CommandError(outcome.error);
    }
    // The result is a part of the local outcome, so it would be copied without the explicit move.
    return std::move(*outcome.result);
}

json pointJson(const check::DiscPoint& p) {
    return {{"label", p.label},
            {"s", p.s},
            {"F", p.F},
            {"R", p.R},
            {"W", p.W},
            {"sigmaOM", p.sigmaOM},
            {"sigmaI", p.sigmaI},
            {"sigmaII", p.sigmaII},
            {"sigmaIII", p.sigmaIII},
            {"sigmaIV", p.sigmaIV}};
}

// These words go into the JSON and scripts may compare them, so renaming an enumerator must not
// change them. The empty text at the end is reached only by a value outside the three kinds.
const char* kindName(check::VerdictKind kind) {
    switch (kind) {
    case check::VerdictKind::Check:
        return "check";
    case check::VerdictKind::Warning:
        return "warning";
    case check::VerdictKind::Note:
        return "note";
    }
    return "";
}

// Values that may be absent are written as null and their keys stay, so a reader finds the same
// keys for every spring.
json resultJson(const check::CheckResult& r) {
    // Made an array explicitly: a default json value is null, and a result without points would
    // then print null where a list is expected.
    json points = json::array();
    for (const auto& p : r.points) {
        points.push_back(pointJson(p));
    }
    json life = {{"governingPoint", r.life.governingPoint},
                 {"sigmaU", r.life.sigmaU},
                 {"sigmaO", r.life.sigmaO},
                 {"range", r.life.range}};
    // The key takes three forms: null when there is no number of cycles, the word "unlimited", or
    // the number itself. The flag is looked at only once cycles is known to be set.
    if (!r.life.cycles) {
        life["cycles"] = nullptr;
    } else if (r.life.unlimited) {
        life["cycles"] = "unlimited";
    } else {
        life["cycles"] = *r.life.cycles;
    }
    json verdicts = json::array();
    for (const auto& v : r.verdicts) {
        verdicts.push_back(
            {{"check", v.check}, {"kind", kindName(v.kind)}, {"ok", v.ok}, {"text", verdictText(v)}});
    }
    // The series letters are wrapped in one-character strings because a bare char would be written
    // as its numeric code. A braced pair of two numbers, as in loadingForceRange, becomes an array
    // [low, high], while pairs that begin with a string become object members.
    return {
        {"group", r.group},
        {"series", std::string(1, check::seriesLetter(r.series))},
        {"seriesFromShape", std::string(1, check::seriesLetter(r.seriesFromShape))},
        {"K1", r.k.K1},
        {"K2", r.k.K2},
        {"K3", r.k.K3},
        {"K4", r.k.K4},
        {"reducedThickness", r.disc.flats ? json(r.disc.tEff) : json(nullptr)},
        {"h0", r.h0},
        {"tensileStrength", r.Rm},
        {"points", std::move(points)},
        {"package",
         {{"seriesCount", r.package.seriesCount},
          {"parallelCount", r.package.parallelCount},
          {"L0", r.package.L0},
          {"Lc", r.package.Lc},
          {"travel", r.package.travel},
          {"s2", r.package.s2},
          {"force", r.package.nominalForce},
          {"loadingForce", r.package.loadingForce},
          {"unloadingForce", r.package.unloadingForce},
          {"loadingForceRange", {r.package.loadingForceLow, r.package.loadingForceHigh}},
          {"unloadingForceRange", {r.package.unloadingForceLow, r.package.unloadingForceHigh}},
          {"rate", r.package.rate},
          {"friction", {{"wM", r.friction.wM}, {"wR", r.friction.wR}}}}},
        {"life", std::move(life)},
        {"band",
         {{"s", r.band.s},
          {"F", r.band.F},
          {"Flow", r.band.Flow},
          {"Fhigh", r.band.Fhigh},
          {"permittedLow", r.band.permittedLow},
          {"permittedHigh", r.band.permittedHigh}}},
        {"guideClearance", r.guideClearance ? json(*r.guideClearance) : json(nullptr)},
        {"verdicts", std::move(verdicts)},
    };
}

// Round-trip text of a number: the shortest that reads back as the same double.
std::string csvNumber(double v) {
    std::ostringstream s;
    // The classic locale fixes the point as decimal sign and leaves out digit grouping; a comma
    // from another locale would split one number into two CSV fields.
    s.imbue(std::locale::classic());
    // Seventeen significant digits are enough for every double to be read back unchanged; 0.1
    // comes out as 0.10000000000000001.
    s.precision(17);
    s << v;
    return s.str();
}

const Registrar registrar([](CLI::App& app) {
    // Static because the parser keeps references to these fields and fills them after this
    // function has returned. The callbacks capture nothing and read the same objects.
    static Options check, curve;

    auto* c = app.add_subcommand("check", "Check the state's spring and package by DIN EN 16984 (JSON)");
    c->add_option("--state", check.state, "state JSON ('-' for standard input)")->required();
    c->add_option("--deflection", check.deflections,
                  "a further deflection of one disc to report, mm (repeatable)");
    c->add_option("--reduced-thickness", check.reducedThickness, "t' of a disc with contact flats, mm");
    c->add_option("--series", check.series, "the series whose friction and t' are taken: A, B or C");
    c->add_option("--friction", check.friction, "coefficients of friction WM,WR");
    c->add_option("--cycles", check.cycles, "load cycles the spring has to stand");
    c->add_option("--tensile-strength", check.strength, "the material's tensile strength Rm, MPa (1600)");
    c->add_option("--out", check.out, "write the report page instead: .pdf or .rtf");
    // The file name is checked before the state is loaded, so a wrong extension is reported
    // without any calculation.
    c->callback([] {
        std::string ext = std::filesystem::path(check.out).extension().string();
        // Lower case makes "Page.PDF" count as .pdf. The character passes through unsigned char
        // because tolower is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        // Without --out the extension is empty too, and that is the JSON case. A name such as
        // "page" also has no extension but is refused, because the name itself is not empty.
        if (!check.out.empty() && ext != ".pdf" && ext != ".rtf") {
            throw UsageError("file '" + check.out + "': the extension must be .pdf or .rtf");
        }
#ifndef SPR_REPORT_PDF
        // Refusing .pdf here means that in such a build the else branch further down, which has no
        // code then, cannot be reached.
        if (ext == ".pdf") {
            throw CommandError("file '" + check.out +
                               "': PDF is written only by the build with the window toolkit");
        }
#endif
        SpringDesign design;
        const check::CheckResult result = runChecked(checkInputs(check, design));
        if (check.out.empty()) {
            printJson(resultJson(result));
            return;
        }
        // The page's words go through the interface dictionary when one is there, as the report's do.
        LoadedData data = commandData();
        data.dictionary.load(libraryPath(data.libraryDir, "spring.dic"));
        const SpringReport made = report::prepareCheckReport(design, data, result);
        if (!made.ok()) {
            throw CommandError(made.error);
        }
        // Only the RTF branch assigns this, so the test after the branches is about the RTF file;
        // the PDF part returns nothing that is stored here.
        FileResult written;
        if (ext == ".rtf") {
            written = report::saveRtf(made.report, check.out);
        } else {
#ifdef SPR_REPORT_PDF
            // The painter needs the window toolkit: the PDF part brings it.
            runPart(kPdfPart, "spring_part_pdf", PdfRequest{&made.report, check.out});
#endif
        }
        if (!written.ok()) {
            throw CommandError(written.error);
        }
        // With a file written, standard output carries only this short receipt; the figures of the
        // check are not repeated in it.
        printJson(
            {{"file", check.out}, {"template", made.templatePath}, {"pages", made.report.pages.size()}});
    });

    auto* k =
        app.add_subcommand("curve", "The package's characteristic with friction and tolerance band (CSV)");
    k->add_option("--state", curve.state, "state JSON ('-' for standard input)")->required();
    // Two rows are the least that can hold both ends of the curve, zero and the full travel.
    k->add_option("--points", curve.points, "rows from 0 to the package's travel to flat")
        ->required()
        ->check(CLI::Range(2, check::kMaxCurvePoints));
    k->callback([] {
        SpringDesign design;
        // Only the state and the number of points have options here, so the other fields stay
        // empty and checkInputs uses the record and the default strength.
        check::CheckInputs in = checkInputs(curve, design);
        // The characteristic needs no working point: a state without one is drawn all the same.
        if (!in.s2) {
            // The preload deflection stands in when there is one, so s2 does not fall below s1:
            // with s1 at 0.4 and no s2, both are 0.4. With neither, s2 is 0.
            in.s2 = in.s1.value_or(0.0);
        }
        const check::CheckResult r = runChecked(in);
        // The order of these names has to match the order of the fields joined in the loop below.
        std::string out = "s,F,F_loading,F_unloading,F_low,F_high\n";
        for (const check::CurvePoint& p : check::packageCurve(r, curve.points)) {
            out += csvNumber(p.s) + ',' + csvNumber(p.F) + ',' + csvNumber(p.Floading) + ',' +
                   csvNumber(p.Funloading) + ',' + csvNumber(p.Flow) + ',' + csvNumber(p.Fhigh) + '\n';
        }
        std::cout << out;
    });
});

} // namespace
} // namespace spr::cli
