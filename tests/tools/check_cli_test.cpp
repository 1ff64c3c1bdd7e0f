// spring check and spring curve: the fixed forms scripts rely on, and their refusals.
#include "cli_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace spr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The standard size A 40 (40 × 20.4 × 2.25, l0 3.15; 6500 N published at 0.75·h0), two discs in
// parallel, working between 0.2 and 0.75 of the travel.
json sampleState() {
    // The cone height is 3.15 - 2.25 = 0.9, equal to maxTravel. The two deflections are its
    // shares: 0.2 · 0.9 = 0.18 and 0.75 · 0.9 = 0.675. Change one of these dimensions and the
    // others must follow.
    return {{"outerDiameter", 40.0},      {"innerDiameter", 20.4},      {"thickness", 2.25},
            {"freeHeight", 3.15},         {"maxTravel", 0.9},           {"preloadDeflection", 0.18},
            {"workingDeflection", 0.675}, {"elasticModulus", 206000.0}, {"poissonRatio", 0.3},
            {"assemblyScheme", 2},        {"parallelCount", 2}};
}

// Gives each test a directory of its own with the sample state already in it. These tests pass the
// state as a file, so a test that needs another spring calls write() before it runs the command.
class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests apart when they run at the same time in
        // separate processes.
        dir_ = fs::temp_directory_path() / ("spr_check_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory of the same name, and its files would
        // upset the checks that no output was written.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write(sampleState());
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Replaces the earlier state. The temporary stream closes at the end of the statement, so the
    // file is complete before a command starts.
    void write(const json& state) { std::ofstream(dir_ / "spring.json") << state.dump(); }
    // The path of the state file, not its content.
    std::string state() const { return (dir_ / "spring.json").string(); }

    fs::path dir_;
};

TEST_F(CheckCommand, PrintsTheFixedForm) {
    const RunResult r = runSpring(
        {"check", "--state", state(), "--deflection", "0.3", "--deflection", "0.85", "--cycles", "100000"});
    // ASSERT_ stops here on a failure, since parsing the empty output of a refused command would
    // throw.
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["group"], 2);
    EXPECT_EQ(j["series"], "A");
    for (const char* k : {"K1", "K2", "K3", "K4"}) {
        EXPECT_TRUE(j[k].is_number()) << k;
    }
    EXPECT_EQ(j["K4"], 1.0);
    EXPECT_TRUE(j["reducedThickness"].is_null());
    std::vector<std::string> labels;
    for (const json& p : j["points"]) {
        labels.push_back(p["label"]);
        for (const char* k : {"s", "F", "R", "W", "sigmaOM", "sigmaI", "sigmaII", "sigmaIII", "sigmaIV"}) {
            EXPECT_TRUE(p[k].is_number()) << p["label"] << " " << k;
        }
    }
    // Four fixed points come first, then the --deflection values in the order given. The indices
    // used in these tests rest on this order: 2 is 0.75h0, 3 is h0 and 5 is the second option.
    EXPECT_EQ(labels, (std::vector<std::string>{"s1", "s2", "0.75h0", "h0", "s=0.3", "s=0.85"}));
    // Within 1.5 % of the published force, that is 97.5 N either way.
    EXPECT_NEAR(j["points"][2]["F"].get<double>(), 6500, 6500 * 0.015);
    EXPECT_DOUBLE_EQ(j["points"][5]["s"].get<double>(), 0.85);
    const json& p = j["package"];
    EXPECT_EQ(p["seriesCount"], 1);
    EXPECT_EQ(p["parallelCount"], 2);
    // A second disc laid in parallel adds just its thickness: 3.15 + 2.25 = 5.4 free, and 2 · 2.25
    // = 4.5 when flat.
    EXPECT_NEAR(p["L0"].get<double>(), 3.15 + 2.25, 1e-9);
    EXPECT_NEAR(p["Lc"].get<double>(), 4.5, 1e-9);
    // Points give the force of one disc, the package that of both. Friction puts the loading force
    // above twice the disc's force at s2 and the unloading force below it.
    EXPECT_GT(p["loadingForce"].get<double>(), 2 * j["points"][1]["F"].get<double>());
    EXPECT_LT(p["unloadingForce"].get<double>(), 2 * j["points"][1]["F"].get<double>());
    EXPECT_TRUE(j["life"]["cycles"].is_number() || j["life"]["cycles"] == "unlimited");
    EXPECT_TRUE(j["life"]["governingPoint"] == "II" || j["life"]["governingPoint"] == "III");
    EXPECT_LE(j["band"]["Flow"].get<double>(), j["points"][2]["F"].get<double>());
    EXPECT_GE(j["band"]["Fhigh"].get<double>(), j["points"][2]["F"].get<double>());
    ASSERT_TRUE(j["verdicts"].is_array());
    bool fatigue = false;
    for (const json& v : j["verdicts"]) {
        // The form of each verdict is fixed here, not its outcome; beyond that, the list must
        // include a fatigue check.
        EXPECT_TRUE(v["check"].is_string() && v["ok"].is_boolean() && v["text"].is_string());
        fatigue = fatigue || v["check"] == "fatigue";
    }
    EXPECT_TRUE(fatigue);
}

TEST_F(CheckCommand, OptionsReachTheCheck) {
    json s = sampleState();
    s["thickness"] = 8.0; // a group-3 disc: 125 × 64 × 8, l0 10.6
    s["outerDiameter"] = 125.0;
    s["innerDiameter"] = 64.0;
    s["freeHeight"] = 10.6;
    // Again the cone height, 10.6 - 8 = 2.6, with the working deflection at 0.75 of it, 1.95.
    s["maxTravel"] = 2.6;
    s["preloadDeflection"] = 0.5;
    s["workingDeflection"] = 1.95;
    write(s);
    const RunResult r = runSpring({"check", "--state", state(), "--reduced-thickness", "7.5", "--series", "B",
                                   "--friction", "0.01,0.03"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["group"], 3);
    EXPECT_EQ(j["series"], "B");
    // The series given by the option is used, and the one read from the shape is still reported
    // beside it.
    EXPECT_EQ(j["seriesFromShape"], "A");
    EXPECT_EQ(j["reducedThickness"], 7.5);
    EXPECT_GT(j["K4"].get<double>(), 1.0);
    EXPECT_TRUE(j["life"]["cycles"].is_null());
    EXPECT_NEAR(j["points"][2]["F"].get<double>(), 85926, 85926 * 0.015);
    const double f = 2 * j["points"][1]["F"].get<double>();
    // The two friction shares are subtracted from 1: with 0.01 and 0.03 the loading force is f /
    // 0.96, about 4 % above the two discs without friction.
    EXPECT_NEAR(j["package"]["loadingForce"].get<double>(), f / (1 - 0.01 - 0.03), 1e-6 * f);
}

TEST_F(CheckCommand, CurveRowsFromZeroToFlat) {
    const RunResult r = runSpring({"curve", "--state", state(), "--points", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    // The heading is taken off first, because std::stod in the loop below would throw on its
    // words.
    std::getline(in, line);
    EXPECT_EQ(line, "s,F,F_loading,F_unloading,F_low,F_high");
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            row.push_back(std::stod(cell));
        }
        // The checks below index up to column 5, so a short row has to stop the test here.
        ASSERT_EQ(row.size(), 6u) << line;
        rows.push_back(row);
    }
    // Five points include both ends, zero and flat.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front()[0], 0.0);
    EXPECT_EQ(rows.front()[1], 0.0);
    EXPECT_NEAR(rows.back()[0], 0.9, 1e-12);
    // Must run before the state is rewritten below, as it needs the working deflection. The curve
    // is for the package and the check's points for one disc, hence the factor of 2.
    const RunResult checked = runSpring({"check", "--state", state()});
    const double flat = json::parse(checked.out)["points"][3]["F"].get<double>();
    EXPECT_NEAR(rows.back()[1], 2 * flat, 1e-6);
    // A state without working deflection still has its characteristic; the check names what is missing.
    json bare = sampleState();
    bare.erase("workingDeflection");
    write(bare);
    EXPECT_EQ(runSpring({"curve", "--state", state(), "--points", "5"}).out, r.out);
    const RunResult unchecked = runSpring({"check", "--state", state()});
    EXPECT_EQ(unchecked.status, 1);
    EXPECT_NE(unchecked.err.find("s2"), std::string::npos) << unchecked.err;
    // Equality is allowed because at zero deflection the force itself is zero.
    for (const auto& row : rows) {
        EXPECT_LE(row[4], row[1]);
        EXPECT_GE(row[5], row[1]);
        EXPECT_GE(row[2], row[1]);
        EXPECT_LE(row[3], row[1]);
    }
}

TEST_F(CheckCommand, OutWritesTheReportPage) {
    // The ending of the name selects the format.
    for (const char* name : {"check.pdf", "check.rtf"}) {
        const std::string out = (dir_ / name).string();
        const RunResult r = runSpring({"check", "--state", state(), "--cycles", "100000", "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const json printed = json::parse(r.out);
        EXPECT_TRUE(printed["template"].get<std::string>().ends_with("Forms/Report/spr_tlv_din.frf"));
        EXPECT_GE(printed["pages"].get<int>(), 1);
        const std::string bytes = slurp(out);
        // The first bytes tell a real PDF or RTF from a file that merely has the right name.
        EXPECT_TRUE(bytes.starts_with(std::string(name).ends_with(".pdf") ? "%PDF" : "{\\rtf1")) << name;
    }
    const RunResult wrong = runSpring({"check", "--state", state(), "--out", (dir_ / "check.txt").string()});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(".pdf or .rtf"), std::string::npos) << wrong.err;
    // The ending is refused before anything is written.
    EXPECT_FALSE(fs::exists(dir_ / "check.txt"));
}

TEST_F(CheckCommand, RefusalsNameTheValue) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    };
    // Status 2 is for options that cannot be read or lie outside their form, status 1 for readable
    // values the calculation refuses: a deflection of 1.5 is more than the 0.9 the disc can
    // travel.
    const Case cases[] = {
        {{"check", "--series", "D"}, 2, "--series 'D'"},
        {{"check", "--friction", "0.01"}, 2, "WM,WR"},
        {{"check", "--friction", "0.01,abc"}, 2, "'abc'"},
        {{"check", "--deflection", "nan"}, 2, "--deflection 'nan'"},
        {{"check", "--deflection", "1.5"}, 1, "s = 1.500"},
        {{"check", "--cycles", "-5"}, 1, "N = -5"},
        {{"curve", "--points", "1"}, 2, "--points"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--state", state()});
        const RunResult r = runSpring(args);
        EXPECT_EQ(r.status, c.status) << c.named << ": " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.named;
    }
    json flatDisc = sampleState();
    // A free height of 2.0 below the thickness of 2.25 would make the cone height -0.25. The error
    // must name l0 and not let a nan from later arithmetic show through.
    flatDisc["freeHeight"] = 2.0;
    write(flatDisc);
    const RunResult r = runSpring({"check", "--state", state()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("l0 = 2.000"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("nan"), std::string::npos) << r.err;
}

} // namespace
} // namespace spr::test
