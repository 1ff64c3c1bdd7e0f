// spring tlv, statefile and report-vars, run as a child process.
#include "cli_run.h"
#include "core/cp1251.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Takes a spring state through the commands that exchange it with other files: the source-data
// file, the state file and the report variables. The fixture writes this JSON to state.json before
// each test; a test then writes a file with one command and reads it back with another, or checks
// the printed lines directly. Many expected values are rounded or reformatted forms of the numbers
// here, so changing one means changing the checks that depend on it.
const char* const kState =
    R"({"calcKind": 2, "methodName": "GOST", "materialName": "Сталь 40Х", "materialIndex": 7,
  "springClass": 1, "assemblyScheme": 0, "seriesCount": 3, "parallelCount": 1, "mass": 0.1,
  "maxTravel": 0.8, "preloadDeflection": 0.2, "workingDeflection": 0.4, "maxForce": 2345.67,
  "stressEdge1": -1234.5, "coneAngle": 0.0785398, "springRate": 1000, "schemeText": "последовательная 1"})";

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_files_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(path("state.json"), std::ios::binary) << kState;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(CliFiles, DataFileLoadsIntoTheVerificationForm) {
    const auto w = runSpring({"tlv", "write", "--state", path("state.json"), "--out", path("a.tlv")});
    ASSERT_EQ(w.status, 0) << w.err;
    // Rows take 64 bytes each, which makes 18 + 2 + 2176 = 2196 bytes; a changed row count or
    // width shows here before any value is compared.
    EXPECT_EQ(fs::file_size(path("a.tlv")), 18U + 2U + 34U * 64U) << "the heading and 34 rows";
    const auto r =
        runSpring({"tlv", "read", path("a.tlv"), "--form", "verify", "--state", path("state.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_NEAR(json["state"]["mass"].get<double>(), 0.1, 1e-9);
    // The state read is not the one written: 2345.67 comes back as 2300 and the working deflection
    // of 0.4 as 0.5, so these checks pin the form's values and not the input.
    EXPECT_EQ(json["state"]["maxForce"].get<double>(), 2300.0);
    EXPECT_NEAR(json["state"]["workingDeflection"].get<double>(), 0.5, 1e-12);
    EXPECT_EQ(json["form"]["Material"]["append"], "Сталь 40Х");
    EXPECT_EQ(json["form"]["Max_move_spr1"], "0.80");
    EXPECT_EQ(json["form"]["Value_working_deform1"], 20);
}

TEST_F(CliFiles, StateFileRoundTrip) {
    const auto w =
        runSpring({"statefile", "write", "--state", path("state.json"), "--out", path("spr_tlv.tas")});
    ASSERT_EQ(w.status, 0) << w.err;
    const auto r = runSpring({"statefile", "read", path("spr_tlv.tas")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["seriesCount"], 3);
    EXPECT_NEAR(json["mass"].get<double>(), 0.1, 1e-9);
    // Three decimals of this member survive the file: 0.0785398 comes back as 0.079.
    EXPECT_DOUBLE_EQ(json["coneAngle"].get<double>(), 0.079);
}

TEST_F(CliFiles, ReportVariablesInListOrder) {
    const auto r = runSpring({"report-vars", "--state", path("state.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Names are searched together with the line break before them, so KPD cannot match the tail of
    // a longer name; VND is searched bare because it must not appear anywhere.
    EXPECT_EQ(r.out.substr(0, 10), "KP\t1\nTiLF\t");
    EXPECT_NE(r.out.find("\nMP\tСталь Сталь 40Х\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nKPD\t  3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nUKP\t4.5000\n"), std::string::npos) << r.out;
    // The state holds -1234.5; the report gives the stress without its sign and with two decimals.
    EXPECT_NE(r.out.find("\nNSK_1\t1234.50\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("VND"), std::string::npos) << "not answered for a series package";
    EXPECT_LT(r.out.find("\nNUMER\t"), r.out.find("\nRX\t"));
    EXPECT_EQ(r.out.substr(r.out.size() - 14), "\nMASS\t0.10000\n");
}

// Only model3d loaded the dictionary; the report variables and the state file's scheme caption
// went untranslated. It is the one beside the command, or the one --dict names.
TEST_F(CliFiles, TextsGoThroughTheDictionaryBesideTheCommandOrNamed) {
    const std::string dict = utf8ToCp1251("\"Сталь\"=\"Steel\"\r\"последовательная 1\"=\"series 1\"\r");
    copyOfSpringIn(path("install"));
    std::ofstream(path("install/spring.dic"), std::ios::binary) << dict;
    std::ofstream(path("named.dic"), std::ios::binary) << dict;
    // Written without --dict, so that the caption is still untranslated in the file and the read
    // below has to translate it.
    ASSERT_EQ(runSpring({"statefile", "write", "--state", path("state.json"), "--out", path("s.tas")}).status,
              0);

    // Joins both streams so that a failed run shows its message in the assertion. The JSON parse
    // below therefore needs a run that prints nothing to the error stream.
    auto run = [&](const std::string& binary, std::vector<std::string> args) {
        std::string cmd = shellQuote(binary);
        for (const auto& a : args) {
            cmd += " " + shellQuote(a);
        }
        const CommandOutput r = runCommand(cmd + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    };
    for (const auto& [binary, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {path("install/spring"), {}}, {springBinary(), {"--dict", path("named.dic")}}}) {
        SCOPED_TRACE(binary);
        std::vector<std::string> vars = {"report-vars", "--state", path("state.json")};
        vars.insert(vars.end(), extra.begin(), extra.end());
        // Only the word before the material name turns into Steel; the name itself begins with the
        // same word and stays as the state gives it.
        EXPECT_NE(run(binary, vars).find("\nMP\tSteel Сталь 40Х\n"), std::string::npos);
        std::vector<std::string> read = {"statefile", "read", path("s.tas")};
        read.insert(read.end(), extra.begin(), extra.end());
        EXPECT_EQ(nlohmann::json::parse(run(binary, read))["schemeText"], "series 1");
    }
    // With neither source the text stays as it is. This needs the built command to have no
    // spring.dic beside it that holds the word.
    EXPECT_NE(
        run(springBinary(), {"report-vars", "--state", path("state.json")}).find("\nMP\tСталь Сталь 40Х\n"),
        std::string::npos);
}

TEST_F(CliFiles, ErrorsNameTheFile) {
    // The pipe has no writer, so a plain open for reading would wait forever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    std::ofstream(path("empty"), std::ios::binary).flush();
    std::ofstream(path("zeros"), std::ios::binary) << std::string(4096, '\0');
    ASSERT_EQ(
        runSpring({"statefile", "write", "--state", path("state.json"), "--out", path("good.tas")}).status,
        0);
    std::string text = slurp(path("good.tas"));
    std::size_t line12 = 0;
    for (int line = 1; line < 12; ++line) {
        line12 = text.find("\r\n", line12) + 2;
    }
    // 1e999 is beyond the double range, and the error must name the member that this line holds.
    text.replace(line12, text.find("\r\n", line12) - line12, "1e999");
    std::ofstream(path("overflow.tas"), std::ios::binary) << text;
    // Each number is finite by itself, but 4 times 1e308 exceeds the double limit of about
    // 1.8e308, so the overflow arises in the report's arithmetic and not in the input.
    std::ofstream(path("huge.json"), std::ios::binary)
        << R"({"calcKind": 2, "methodName": "GOST", "assemblyScheme": 2, "parallelCount": 4, "springRate": 1e308})";
    // The unknown form comes with a file that does not exist and still expects 2, so the option is
    // judged before the file. The zeros file is a regular one, unlike the pipe and the device, so
    // it is the content that must be refused.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* mention;
        int status; // 1 the operation failed, 2 the command line is wrong
    } rows[] = {
        {"missing data file", {"tlv", "read", path("none.tlv"), "--form", "design"}, "none.tlv", 1},
        {"unknown form", {"tlv", "read", path("none.tlv"), "--form", "other"}, "other", 2},
        {"missing state file", {"statefile", "read", path("none.tas")}, "none.tas", 1},
        {"state file on a named pipe", {"statefile", "read", path("pipe")}, "is a named pipe", 1},
        {"data file on a named pipe",
         {"tlv", "read", path("pipe"), "--form", "design"},
         "is a named pipe",
         1},
        {"state file on a device", {"statefile", "read", "/dev/zero"}, "is a device", 1},
        {"state file is a directory", {"statefile", "read", dir_.string()}, "is a directory", 1},
        {"directory target",
         {"statefile", "write", "--state", path("state.json"), "--out", dir_.string()},
         "is a directory",
         1},
        {"empty data file", {"tlv", "read", path("empty"), "--form", "verify"}, "not a source-data file", 1},
        {"empty state file", {"statefile", "read", path("empty")}, "not a state file", 1},
        {"zeroed state file", {"statefile", "read", path("zeros")}, "holds zero bytes", 1},
        {"overflowing state file", {"statefile", "read", path("overflow.tas")}, "(outerDiameter)", 1},
        {"overflowing report", {"report-vars", "--state", path("huge.json")}, "ZPP", 1},
        {"unwritable target",
         {"tlv", "write", "--state", path("state.json"), "--out", path("no/dir/a.tlv")},
         "a.tlv",
         1},
    };
    for (const auto& row : rows) {
        const auto r = runSpring(row.args);
        EXPECT_EQ(r.status, row.status) << row.name;
        EXPECT_NE(r.err.find(row.mention), std::string::npos) << row.name << ": " << r.err;
    }
}

} // namespace
} // namespace spr::test
