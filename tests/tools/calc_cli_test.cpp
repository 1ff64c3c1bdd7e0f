// spring gost, nati, nati-verify, list and accept: the methods and the listing on state JSON.
#include "cli_run.h"
#include "core/cp1251.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

using nlohmann::json;

// Rows: 1 fits the design limits below exactly, 2 has too small an outer diameter, 3 fits,
// 4 fits the limits but is stressed far beyond the limits of a listed spring. Written with
// python3-xlwt as numbers (1..4; 2500 40 20.4 2 0.9 2.9; 2600 39.9 20 2 0.9 2.9; 3000 50 20.4 2.5 1.1
// 3.6; 9000 40 20.4 2 2.5 4.5) under a heading row.
const std::string kBook = std::string(SPR_SOURCE_DIR) + "/tests/tools/calc/listing_book.xls";

// Base state for gost and nati-verify, and through designRun for the listing commands. The working
// travel of 5 is far above the 0.9 one spring gives, so a stack is needed: 5 / 0.9 = 5.56, rounded
// up to the 6 in series that the gost test expects.
json tableSpring() {
    return {{"outerDiameter", 40},      {"innerDiameter", 20.4}, {"thickness", 2},
            {"maxTravel", 0.9},         {"springClass", 1},      {"executionType", 1},
            {"elasticModulus", 213000}, {"poissonRatio", 0.3},   {"workingTravel", 5}};
}

// Base state for nati, which works out the thickness and the maximum travel itself. Both are
// therefore left out here and appear in the command's output instead.
json natiInputs() {
    return {{"outerDiameter", 40},      {"innerDiameter", 20},   {"workingTravel", 3},
            {"ownVariantRatio", 0.5},   {"potentialEnergy", 14}, {"designStress", 1570},
            {"elasticModulus", 213000}, {"poissonRatio", 0.3},   {"executionType", 1}};
}

// State for list and accept: the table spring plus a calculation kind, a working force and two
// diameter limits. The limits equal the diameters of workbook row 1 (40 and 20.4), so a listing
// that holds row 1 also shows that a value right on a limit qualifies.
json designRun() {
    json s = tableSpring();
    s.update(
        {{"calcKind", 1}, {"workingForce", 1500}, {"outerDiameterLimit", 40}, {"innerDiameterLimit", 20.4}});
    return s;
}

// Runs a command that must succeed, with the state on standard input; callers pass "--state", "-"
// themselves. ASSERT_ macros need a function returning void, so a bad status is recorded with
// EXPECT_ and an empty object returned, which keeps json::parse away from output that may not be
// JSON.
json runJson(const std::vector<std::string>& args, const json& state) {
    const RunResult r = runSpring(args, state.dump());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? json::parse(r.out) : json::object();
}

// A command refused with status 1, nothing printed, and the member at fault named in the error.
struct RefusalCase {
    // Shown in the failure messages, the one way to tell which row of a table failed.
    const char* name;
    // The command word must come first: expectRefusals picks the base state by it and inserts the
    // state option right after it.
    std::vector<std::string> args;
    // Merged over the base state, replacing members of the same name; an empty object leaves the
    // state as it is, for rows whose fault lies in an option.
    json change;
    // Text sought in the error output. It can be an option such as --max-travel as well as a state
    // member.
    const char* member;
};

// Runs each row on a fresh base state with its change merged in. The base is a plain function
// pointer, so a lambda passed for it must capture nothing. Set namesStandardInput where the
// message must also say that the faulty state came from there.
void expectRefusals(const std::vector<RefusalCase>& cases, json (*baseState)(const std::string& command),
                    bool namesStandardInput) {
    for (const auto& c : cases) {
        json state = baseState(c.args[0]);
        state.update(c.change);
        std::vector<std::string> args = c.args;
        // Puts the state option between the command and its own options: nati-verify --max-travel
        // 0 becomes nati-verify --state - --max-travel 0.
        args.insert(args.begin() + 1, {"--state", "-"});
        const RunResult r = runSpring(args, state.dump());
        // EXPECT_ rather than ASSERT_, so one failing row does not hide the rows after it.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.member), std::string::npos) << c.name << ": " << r.err;
        if (namesStandardInput) {
            EXPECT_NE(r.err.find("standard input"), std::string::npos) << c.name << ": " << r.err;
        }
        EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(CliCalc, MethodsRunOnTheState) {
    const json gost = runJson({"gost", "--state", "-"}, tableSpring());
    // The tolerances are half a unit of the last digit written: 0.05 for -1618.4, 0.005 for
    // 6512.12 and 5e-6 for 0.62679.
    EXPECT_NEAR(gost["stressEdge1"].get<double>(), -1618.4, 0.05);
    EXPECT_NEAR(gost["springRate"].get<double>(), 6512.12, 0.005);
    EXPECT_EQ(gost["seriesCount"], 6);

    const json nati = runJson({"nati", "--state", "-"}, natiInputs());
    EXPECT_EQ(nati["thickness"], 3.0);
    EXPECT_NEAR(nati["maxTravel"].get<double>(), 0.62679, 5e-6);

    json verify = tableSpring();
    // nati-verify takes the finished spring of the table and also needs the design stress and the
    // ratio, which tableSpring lacks.
    verify.update({{"designStress", 1570}, {"ownVariantRatio", 0.5}});
    // The option wins over the state: maxTravel is 0.9 in the state, yet the result must carry
    // 0.6.
    const json checked = runJson({"nati-verify", "--state", "-", "--max-travel", "0.6"}, verify);
    EXPECT_EQ(checked["maxTravel"], 0.6);
    EXPECT_EQ(checked["loadParameter"], 0.5);
}

TEST(CliCalc, RefusesWhatTheWindowsNeverPassNamingTheMember) {
    // Equal diameters are refused like reversed ones: gostDiameters sets the inner to the outer's
    // 40, natiDiameters to 41, and both errors name outerDiameter. The member named need not be
    // the one changed: a zero workingTravel is reported by nati as loadParameter. The nati-verify
    // rows bring their own ratio, since their base here is the bare table spring.
    const std::vector<RefusalCase> cases = {
        {"gostDiameters", {"gost"}, {{"innerDiameter", 40}}, "outerDiameter"},
        {"gostInnerDiameter", {"gost"}, {{"innerDiameter", 0}}, "innerDiameter"},
        {"gostThickness", {"gost"}, {{"thickness", 0}}, "thickness"},
        {"gostTravel", {"gost"}, {{"maxTravel", -1}}, "maxTravel"},
        {"natiDiameters", {"nati"}, {{"innerDiameter", 41}}, "outerDiameter"},
        {"natiRatio", {"nati"}, {{"ownVariantRatio", 0}}, "ownVariantRatio"},
        {"natiLoad", {"nati"}, {{"workingTravel", 0}}, "loadParameter"},
        {"verifyTravel",
         {"nati-verify", "--max-travel", "0"},
         {{"designStress", 1570}, {"ownVariantRatio", 0.5}},
         "--max-travel"},
        {"verifyWorkingTravel",
         {"nati-verify", "--max-travel", "0.6"},
         {{"workingTravel", 0}, {"designStress", 1570}, {"ownVariantRatio", 0.5}},
         "workingTravel"},
        {"verifyThickness",
         {"nati-verify", "--max-travel", "0.6"},
         {{"thickness", 0}, {"ownVariantRatio", 0.5}},
         "thickness"},
    };
    expectRefusals(
        cases, [](const std::string& command) { return command == "nati" ? natiInputs() : tableSpring(); },
        true);
}

// A complete nati-verify state, so that a row built on it changes just the one value under test.
json verifyInputs() {
    json s = tableSpring();
    s.update({{"designStress", 1570}, {"ownVariantRatio", 0.5}});
    return s;
}

// Inputs no method can compute with: each printed members as null with status 0.
TEST(CliCalc, RefusesInputsItCannotComputeNamingTheMember) {
    // The Poisson limits differ by method: gost refuses 1 and -1, where 1 - μ² is zero, while nati
    // already refuses 0.5. Of the option values, 1e999 is beyond the range of a double, and 0.6abc
    // starts with a valid number, so the whole text has to be checked and not just its beginning.
    const std::vector<RefusalCase> cases = {
        {"gostPoissonOne", {"gost"}, {{"poissonRatio", 1}}, "poissonRatio"},
        {"gostPoissonMinusOne", {"gost"}, {{"poissonRatio", -1}}, "poissonRatio"},
        {"gostModulusZero", {"gost"}, {{"elasticModulus", 0}}, "elasticModulus"},
        {"gostDensityNegative", {"gost"}, {{"density", -1e-6}}, "density"},
        {"natiStressNegative", {"nati"}, {{"designStress", -1}}, "designStress"},
        {"natiPoissonHalf", {"nati"}, {{"poissonRatio", 0.5}}, "poissonRatio"},
        {"natiForceNegative", {"nati"}, {{"workingForce", -5}}, "workingForce"},
        {"verifyModulusZero",
         {"nati-verify", "--max-travel", "0.6"},
         {{"elasticModulus", 0}},
         "elasticModulus"},
        {"verifyTravelInfinite", {"nati-verify", "--max-travel", "1e999"}, json::object(), "--max-travel"},
        {"verifyTravelTrailing", {"nati-verify", "--max-travel", "0.6abc"}, json::object(), "--max-travel"},
        {"verifyTravelNan", {"nati-verify", "--max-travel", "nan"}, json::object(), "--max-travel"},
        {"verifyTravelEmpty", {"nati-verify", "--max-travel", ""}, json::object(), "--max-travel"},
        {"acceptTravelTrailing",
         {"accept", "--table", kBook, "--row", "1", "--max-travel", "0.6abc"},
         json::object(),
         "--max-travel"},
        {"listPoisson", {"list", "--table", kBook}, {{"poissonRatio", 1}}, "poissonRatio"},
    };
    expectRefusals(
        cases,
        [](const std::string& command) {
            // Commands other than nati and nati-verify get designRun. That suits gost as well as
            // list and accept, because designRun holds the whole table spring.
            return command == "nati" ? natiInputs()
                                     : (command == "nati-verify" ? verifyInputs() : designRun());
        },
        false);
}

// Every member a method reads, at the edges of the double range: a clear refusal, or finite results;
// never a null (what JSON makes of a NaN or an infinity) in the printed state.
TEST(CliCalc, ExtremeInputsEndInARefusalOrFiniteResults) {
    const std::vector<std::pair<std::vector<std::string>, json>> commands = {
        {{"gost"}, tableSpring()},
        {{"nati"}, natiInputs()},
        {{"nati-verify", "--max-travel", "0.6"}, verifyInputs()}};
    // Some of these, such as density and workingRatio, are in none of the base states; the
    // assignment below then adds them. With 3 commands, 13 members and 6 values the test starts
    // 234 child processes.
    const char* members[] = {"outerDiameter",  "innerDiameter",   "thickness",       "maxTravel",
                             "elasticModulus", "poissonRatio",    "density",         "workingTravel",
                             "designStress",   "potentialEnergy", "ownVariantRatio", "workingRatio",
                             "preloadRatio"};
    // Both ends of the range and both signs: 1e308 squared overflows to infinity and 1e-300
    // squared underflows to zero, while 1e30 and 1e-30 survive squaring and fail, if at all, at
    // higher powers.
    const double values[] = {1e-300, -1e-300, 1e308, -1e308, 1e-30, 1e30};
    for (const auto& [command, base] : commands) {
        for (const char* member : members) {
            for (const double value : values) {
                json state = base;
                state[member] = value;
                std::vector<std::string> args = command;
                args.insert(args.begin() + 1, {"--state", "-"});
                const RunResult r = runSpring(args, state.dump());
                const std::string what = command[0] + " " + member + "=" + std::to_string(value);
                // Either outcome is accepted, but not a mixture: success means no null and an
                // empty error output, refusal means a message and no printed state. A command that
                // dies silently takes the second branch and fails there for want of the prefix.
                if (r.status == 0) {
                    EXPECT_EQ(r.out.find("null"), std::string::npos) << what;
                    EXPECT_EQ(r.err, "") << what;
                } else {
                    EXPECT_NE(r.err.find("spring: "), std::string::npos) << what;
                    EXPECT_EQ(r.out, "") << what;
                }
            }
        }
    }
}

TEST(CliCalc, ListsTheQualifyingRowsOfTheWorkbook) {
    const json out = runJson({"list", "--state", "-", "--table", kBook}, designRun());
    // Rows keep their workbook numbers, so the listing goes from 1 to 3, and the cells are
    // compared as text. Row 1 has a force of 2500, the same as requiredMaxForce below, so equality
    // is enough there too.
    EXPECT_EQ(out["rows"], json::parse(R"([["1", "2500", "40", "20.4", "2", "0.9", "2.9", "GOST"],
                                            ["3", "3000", "50", "20.4", "2.5", "1.1", "3.6", "GOST"]])"));
    EXPECT_EQ(out["message"], "");
    EXPECT_EQ(out["state"]["maxForce"], 9000); // the last row examined
    EXPECT_EQ(out["state"]["requiredMaxForce"], 2500);

    json strict = designRun();
    // The outer limit is a lower bound: with 60 even the widest row, at 50, is too small. An empty
    // listing is still a success with status 0, explained by the message.
    strict["outerDiameterLimit"] = 60;
    const json none = runJson({"list", "--state", "-", "--table", kBook}, strict);
    EXPECT_EQ(none["rows"], json::array());
    EXPECT_EQ(none["message"],
              "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные.");
    EXPECT_EQ(none["state"]["freeHeight"], 0);
}

TEST(CliCalc, AcceptsAListedRow) {
    // The value of --row counts within the listing, not the workbook. The listing holds workbook
    // rows 1 and 3, so its second entry is row 3, which gives the 3000 N and selectedRowNumber 3
    // below. Five springs follow from 5 / 1.1 = 4.55 rounded up.
    const json out = runJson({"accept", "--state", "-", "--table", kBook, "--row", "2"}, designRun());
    EXPECT_EQ(out["confirmation"],
              "Максимальная нагрузка F3=3000.00 Н;\n\rнаружный диаметр D1=50.00 мм;\n\r"
              "внутренний диаметр D2=20.40 мм;\n\rчисло пружин n=5\n\r\n\rЗакончить расчет?");
    EXPECT_EQ(out["message"], "");
    EXPECT_EQ(out["state"]["selectedRowNumber"], 3);
    EXPECT_EQ(out["state"]["methodName"], "GOST");

    // Row 0 stands for no choice: it succeeds with a message and asks for no confirmation.
    const json empty = runJson({"accept", "--state", "-", "--table", kBook, "--row", "0"}, designRun());
    EXPECT_EQ(empty["message"], "Не выбрана пружина из списка!");
    EXPECT_EQ(empty["confirmation"], "");
}

// An empty --row was taken as row 0: "nothing chosen" with status 0.
TEST(CliCalc, ARowThatIsNoNumberIsAUsageError) {
    for (const char* row : {"", "1x", "-1", " 1"}) {
        const RunResult r =
            runSpring({"accept", "--state", "-", "--table", kBook, "--row", row}, designRun().dump());
        // Status 2 marks a command line that cannot be read. A well-formed number beyond the
        // listing gives status 1, as ListingErrorsNameTheirCause expects.
        EXPECT_EQ(r.status, 2) << "'" << row << "'";
        EXPECT_NE(r.err.find("--row"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The acceptance shows its texts through the interface dictionary, as the module.
TEST(CliCalc, AcceptTranslatesThroughTheDictionary) {
    const std::string dict =
        std::filesystem::temp_directory_path() / ("spr_cli_dict_" + std::to_string(::getpid()));
    {
        // The block closes the stream, so the dictionary is written out in full before the command
        // reads it.
        std::ofstream out(dict, std::ios::binary);
        // The dictionary is CP1251, with the quoted original, an equals sign and the quoted
        // translation, ended by a carriage return.
        out << utf8ToCp1251("\"Не выбрана пружина из списка!\"=\"No spring chosen!\"\r");
    }
    const json empty =
        runJson({"accept", "--state", "-", "--table", kBook, "--row", "0", "--dict", dict}, designRun());
    EXPECT_EQ(empty["message"], "No spring chosen!");
    const json untranslated =
        runJson({"accept", "--state", "-", "--table", kBook, "--row", "0"}, designRun());
    EXPECT_EQ(untranslated["message"], "Не выбрана пружина из списка!") << "no dictionary beside the command";
    // A dictionary named on the command line must exist: the missing file is an error that names
    // it, while leaving out --dict just keeps the original text.
    const RunResult missing =
        runSpring({"list", "--state", "-", "--table", kBook, "--dict", dict + ".none"}, designRun().dump());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(dict + ".none"), std::string::npos) << missing.err;
    std::filesystem::remove(dict);
}

TEST(CliCalc, ListingErrorsNameTheirCause) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        json change;
        const char* expected;
    };
    // The listing has two entries although the workbook has four rows, so --row 3 is already too
    // far.
    const Case cases[] = {
        {"rowBeyondListing", {"accept", "--table", kBook, "--row", "3"}, json::object(), "--row 3"},
        {"missingBook",
         {"list", "--table", "/nonexistent/book.xls"},
         json::object(),
         "/nonexistent/book.xls"},
        {"noCalculationKind", {"list", "--table", kBook}, {{"calcKind", 0}}, "calcKind"},
    };
    for (const auto& c : cases) {
        json state = designRun();
        state.update(c.change);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--state", "-"});
        const RunResult r = runSpring(args, state.dump());
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.name << ": " << r.err;
    }
}

} // namespace
} // namespace spr::test
