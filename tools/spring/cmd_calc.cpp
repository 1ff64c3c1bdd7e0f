// spring gost | nati | nati-verify | list | accept: the calculation methods and the results listing.
#include "calc/reference_workbooks.h"
#include "calc/results_table.h"
#include "calc/spring_methods.h"
#include "cli_support.h"
#include "core/finite_members.h"
#include "core/number_text.h"
#include "core/record_kinds.h"

#include <cmath>

namespace spr::cli {
namespace {

using nlohmann::json;

// The windows never hand the methods such geometry; the formulas would divide by zero or take
// logarithms of nothing, so the command names the member instead of printing nonsense.
void require(bool ok, const std::string& message) {
    if (!ok) {
        throw CommandError(message);
    }
}

void requirePositive(double value, const char* member) {
    require(value > 0, std::string(member) + " must be above 0, it is " + formatShort(value));
}

void requireNotNegative(double value, const char* member) {
    require(value >= 0, std::string(member) + " must not be below 0, it is " + formatShort(value));
}

// The state JSON carries no NaN or infinity, but a record or a state file may; a method given one
// would only spread it.
void requireFinite(const SpringDesign& d) {
    if (const auto refused = nonFiniteMessage(d)) {
        throw CommandError(*refused);
    }
}

// The material every method reads: a modulus above 0, Poisson's ratio in [0, 0.5) (at 1 or -1 the
// plate modulus E / (1 - mu^2) is infinite) and a density not below 0.
void requireMaterial(const spring_t& r) {
    requirePositive(r.elasticModulus, "elasticModulus");
    require(r.poissonRatio >= 0 && r.poissonRatio < 0.5,
            "poissonRatio must be at least 0 and below 0.5, it is " + formatShort(r.poissonRatio));
    requireNotNegative(r.density, "density");
}

void requireForces(const SpringDesign& d) {
    const spring_t& r = d.paramBlock;
    requireNotNegative(r.preloadForce, "preloadForce");
    requireNotNegative(r.workingForce, "workingForce");
    requireNotNegative(r.maxForce, "maxForce");
    requireNotNegative(r.ownMaxForce, "ownMaxForce");
    requireNotNegative(d.requiredMaxForce, "requiredMaxForce");
}

// A text of the maximum-travel box as a whole number: "0.6abc" is not a travel, though the
// window's own reading would take its leading 0.6.
double wholeTravel(const std::string& text, const char* option) {
    const std::optional<double> value = finiteNumberOption(text);
    if (!value || !(*value > 0)) {
        throw CommandError(std::string(option) + " '" + text +
                           "' must be a travel above 0, written as a whole number");
    }
    return *value;
}

// After computing: a result that is not finite is an error, not a null in the printed state.
void requireFiniteResults(const SpringDesign& d, const char* method) {
    if (const auto refused = nonFiniteMessage(d)) {
        throw CommandError(std::string("the ") + method +
                           " gives no finite result for this state: " + *refused);
    }
}

void requireDiameters(const spring_t& r) {
    require(r.outerDiameter > r.innerDiameter, "outerDiameter (" + formatShort(r.outerDiameter) +
                                                   ") must be greater than innerDiameter (" +
                                                   formatShort(r.innerDiameter) + ")");
    requirePositive(r.innerDiameter, "innerDiameter");
}

void checkGost(const SpringDesign& d) {
    requireFinite(d);
    requireDiameters(d.paramBlock);
    requirePositive(d.paramBlock.thickness, "thickness");
    requirePositive(d.paramBlock.maxTravel, "maxTravel");
    requireMaterial(d.paramBlock);
    requireNotNegative(d.paramBlock.workingTravel, "workingTravel");
    requireForces(d);
}

void checkNati(const SpringDesign& d) {
    requireFinite(d);
    requireDiameters(d.paramBlock);
    requireMaterial(d.paramBlock);
    requirePositive(d.paramBlock.designStress, "designStress");
    requireNotNegative(d.paramBlock.workingTravel, "workingTravel");
    requireForces(d);
    require(d.ownVariantRatio != 0, "ownVariantRatio must not be 0");
    const long double x = natiLoadParameter(natiDesignOf(d));
    // An infinite x comes of a zero potentialEnergy, which the own-variant dialog never passes either.
    require(x > 0 && std::isfinite(x),
            "loadParameter (from designStress, outerDiameter, workingTravel, "
            "ownVariantRatio, elasticModulus and potentialEnergy) must be a finite "
            "number above 0, it is " +
                formatShort(static_cast<double>(x)));
}

void checkNatiVerification(const SpringDesign& d, const std::string& maxTravelText) {
    requireFinite(d);
    requireDiameters(d.paramBlock);
    requirePositive(d.paramBlock.thickness, "thickness");
    requirePositive(d.paramBlock.maxTravel, "maxTravel");
    // The maximum force is the energy per unit of the package's travel.
    requirePositive(d.paramBlock.workingTravel, "workingTravel");
    wholeTravel(maxTravelText, "--max-travel");
    require(d.ownVariantRatio != 0, "ownVariantRatio must not be 0");
    requireMaterial(d.paramBlock);
    requirePositive(d.paramBlock.designStress, "designStress");
    requireForces(d);
}

// {"message", "rows": [[8 texts], ...], "state"} in the layout of printJson, written row by row as
// it is listed: a listing of the catalogue never stands as a JSON tree.
void printListing(const ResultsTable& table, const std::string& message, const SpringDesign& d) {
    OutputPieces pieces;
    std::string& out = pieces.text();
    out += "{\n  \"message\": ";
    appendJsonString(out, message);
    out += ",\n  \"rows\": [";
    bool first = true;
    for (const ResultsRow& row : table.rows) {
        out += first ? "\n    [" : ",\n    [";
        first = false;
        const std::string* fields[] = {&row.numer, &row.F3, &row.D1, &row.D2,
                                       &row.t,     &row.S3, &row.lo, &row.Da_No};
        for (const std::string* field : fields) {
            out += field == fields[0] ? "\n      " : ",\n      ";
            appendJsonString(out, *field);
        }
        out += "\n    ]";
        pieces.written();
    }
    out += first ? "],\n  \"state\": " : "\n  ],\n  \"state\": ";
    appendJsonIndented(out, stateToJson(d), 2);
    out += "\n}\n";
    pieces.finish("the listing");
}

FillOutcome listTable(SpringDesign& design, LoadedData& data, const std::string& book, ResultsTable& table) {
    const std::optional<CalcKind> kind = calcKindOf(design.paramBlock);
    require(kind == CalcKind::Design || kind == CalcKind::Verification,
            "calcKind must be 1 (design) or 2 (verification), it is " +
                std::to_string(design.paramBlock.calcKind));
    requireFinite(design);
    requireMaterial(design.paramBlock);
    requireNotNegative(design.paramBlock.workingTravel, "workingTravel");
    requireForces(design);
    if (auto error = loadReferenceTableFrom(design, data, book)) {
        throw CommandError(*error);
    }
    return fillResultsTable(design, data, table);
}

// Runs a check of the state read from `path`, naming that file in the message.
template <typename Check> void checkState(const std::string& path, Check check) {
    try {
        check();
    } catch (const CommandError& e) {
        throw CommandError("file '" + (path == "-" ? std::string("standard input") : path) +
                           "': " + e.what());
    }
}

struct Options {
    std::string state;
    std::string maxTravel;
    std::string table;
    int row = 0;
    std::string dict;
};

CLI::App* stateCommand(CLI::App& app, const char* name, const char* help, Options& o) {
    auto* cmd = app.add_subcommand(name, help);
    cmd->add_option("--state", o.state, "state JSON ('-' for standard input)")->required();
    return cmd;
}

const Registrar registrar([](CLI::App& app) {
    static Options gost, nati, verify, list, accept;

    stateCommand(app, "gost", "Evaluate the state's spring by the GOST method", gost)->callback([] {
        SpringDesign d;
        loadStateArgument(d, gost.state);
        checkState(gost.state, [&] { checkGost(d); });
        computeGostSpring(d);
        requireFiniteResults(d, "GOST method");
        printJson(stateToJson(d));
    });

    stateCommand(app, "nati", "Design a spring by the NATI method from the state's inputs", nati)
        ->callback([] {
            SpringDesign d;
            loadStateArgument(d, nati.state);
            checkState(nati.state, [&] { checkNati(d); });
            computeNatiSpring(d);
            requireFiniteResults(d, "NATI method");
            printJson(stateToJson(d));
        });

    auto* v = stateCommand(app, "nati-verify", "Verify the state's spring by the NATI method", verify);
    v->add_option("--max-travel", verify.maxTravel, "text of the maximum-travel box, mm")->required();
    v->callback([] {
        SpringDesign d;
        loadStateArgument(d, verify.state);
        checkState(verify.state, [&] { checkNatiVerification(d, verify.maxTravel); });
        computeNatiVerification(d, readNumber(verify.maxTravel));
        requireFiniteResults(d, "NATI verification");
        printJson(stateToJson(d));
    });

    auto* l = stateCommand(app, "list", "List the reference springs of the state's calculation", list);
    l->add_option("--table", list.table, "reference workbook (.xls)")->required();
    addDictOption(*l, list.dict);
    l->callback([] {
        SpringDesign d;
        loadStateArgument(d, list.state);
        LoadedData data = commandData();
        loadDictionary(data, list.dict);
        ResultsTable table;
        const FillOutcome outcome = listTable(d, data, list.table, table);
        printListing(table, outcome.message, d);
    });

    auto* a = stateCommand(app, "accept", "List, then accept one listed row", accept);
    a->add_option("--table", accept.table, "reference workbook (.xls)")->required();
    // An empty text would be taken as row 0, which accepts nothing and says so only as a message.
    a->add_option("--row", accept.row, "listed row from 1; 0 accepts on an empty table")
        ->required()
        ->check([](const std::string& text) {
            return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                       ? std::string()
                       : "'" + text + "' is not a row number";
        });
    addDictOption(*a, accept.dict);
    a->add_option("--max-travel", accept.maxTravel, "text of the maximum-travel box, mm");
    a->callback([] {
        SpringDesign d;
        loadStateArgument(d, accept.state);
        LoadedData data = commandData();
        loadDictionary(data, accept.dict);
        ResultsTable table;
        if (!accept.maxTravel.empty()) {
            wholeTravel(accept.maxTravel, "--max-travel");
        }
        listTable(d, data, accept.table, table);
        require(accept.row >= 0 && static_cast<std::size_t>(accept.row) <= table.rows.size(),
                "--row " + std::to_string(accept.row) + ": the listing of '" + accept.table + "' has " +
                    std::to_string(table.rows.size()) + " rows");
        const ResultsRow empty;
        const ResultsRow& row =
            accept.row == 0 ? empty : table.rows[static_cast<std::size_t>(accept.row - 1)];
        const AcceptOutcome outcome = acceptRow(d, data.dictionary, row, readNumber(accept.maxTravel));
        requireFiniteResults(d, "accepted row");
        printJson({{"confirmation", outcome.confirmation},
                   {"message", outcome.message},
                   {"state", stateToJson(d)}});
    });
});

} // namespace
} // namespace spr::cli
