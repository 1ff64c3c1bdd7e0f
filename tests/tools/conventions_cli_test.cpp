// The spring command's conventions as a Unix tool: "-" for standard output, exit statuses 0, 1 and 2,
// --version, unknown commands, the "spring: " prefix, and a state that does not say where files lie.
#include "cli_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Shares an example state from the source tree and a scratch directory among the tests. The
// directory is named by process alone; tests in one process run one after another, and TearDown
// clears it between them.
class CliConventions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_conventions_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
    // Passed to commands as input and not written by these tests, which put their outputs in the
    // scratch directory.
    const std::string state_ = std::string(SPR_SOURCE_DIR) + "/data/examples/spring_40.json";
};

TEST_F(CliConventions, VersionIsOneLineOnStandardOutput) {
    const auto r = runSpring({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The same form is used for the prefixes below.
    EXPECT_EQ(r.out.rfind("spring ", 0), 0U) << r.out;
    // The first line break is also the last character, which makes the output exactly one line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(CliConventions, UnknownCommandIsAUsageErrorNamingTheWord) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {{"frobnicate", "--state", "-"}, "spring: unknown command 'frobnicate'; run 'spring --help'"},
        {{"record", "frob"}, "spring: unknown command 'frob'; run 'spring record --help'"},
        {{"statefile", "wirte", "--state", "-"},
         "spring: unknown command 'wirte'; run 'spring statefile --help'"},
    };
    for (const auto& row : rows) {
        const auto r = runSpring(row.args);
        EXPECT_EQ(r.status, 2) << row.args[0];
        EXPECT_EQ(r.err.rfind(row.message, 0), 0U) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// CLI11's own messages (a missing argument, a value it refuses) get the prefix and status 2.
TEST_F(CliConventions, CommandLineErrorsExitTwoWithThePrefix) {
    // In order: no command at all, a missing argument, an option without its value, a value
    // outside the allowed set, and a word where a number belongs. The last row reads its state
    // from an empty standard input and must still end as a usage error.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"record", "decode"},
        {"draw", "--state"},
        {"tlv", "read", "x.tlv", "--form", "other"},
        {"accept", "--state", "-", "--table", "t.xls", "--row", "two"},
    };
    for (const auto& args : rows) {
        const auto r = runSpring(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("spring: ", 0), 0U) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Each writing subcommand writes the same bytes to "--out -" as to a file.
TEST_F(CliConventions, EveryOutputCanBeStandardOutput) {
    // Shared by the svg and dxf rows, which differ in the format alone.
    const std::vector<std::string> draw = {"draw",    "--state", state_,    "--drawing",
                                           "detail",  "--image", "section", "--place",
                                           "100,100", "--scale", "1:1",     "--requirements"};
    const struct {
        const char* name;
        std::vector<std::string> args;
        // Added just for standard output, where no file name tells the format. It is empty for
        // commands that have a single format.
        std::vector<std::string> dashExtra;
    } rows[] = {
        {"record", {"record", "encode", "--state", state_}, {}},
        {"data file", {"tlv", "write", "--state", state_}, {}},
        {"state file", {"statefile", "write", "--state", state_}, {}},
        {"svg", draw, {"--format", "svg"}},
        {"dxf", draw, {"--format", "dxf"}},
        {"stl", {"model3d", "--state", state_}, {"--format", "stl"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The format doubles as the file's ending: --format svg gives out.svg, and rows without a
        // format write out.bin, each replacing the one before.
        const std::string name = std::string("out.") + (row.dashExtra.empty() ? "bin" : row.dashExtra[1]);
        std::vector<std::string> toFile = row.args;
        toFile.insert(toFile.end(), {"--out", path(name)});
        const auto file = runSpring(toFile);
        ASSERT_EQ(file.status, 0) << file.err;
        std::vector<std::string> toOut = row.args;
        toOut.insert(toOut.end(), {"--out", "-"});
        toOut.insert(toOut.end(), row.dashExtra.begin(), row.dashExtra.end());
        const auto out = runSpring(toOut);
        ASSERT_EQ(out.status, 0) << out.err;
        // Without this, two empty outputs would pass the comparison below.
        EXPECT_FALSE(out.out.empty());
        // The bytes come from two separate runs, so this also requires the output to be
        // repeatable: a time stamp or a random name in it would fail here.
        EXPECT_EQ(out.out, slurp(path(name)));
    }
}

TEST_F(CliConventions, CallsAndModelSummaryLeaveStandardOutputToTheirData) {
    // With the drawing going to a file, standard output is free for the list of calls and must
    // parse as JSON with nothing else mixed in.
    const auto calls = runSpring({"draw", "--state", state_, "--drawing", "assembly", "--image", "view",
                                  "--place", "100,100", "--out", path("a.svg"), "--calls", "-"});
    ASSERT_EQ(calls.status, 0) << calls.err;
    EXPECT_TRUE(nlohmann::json::parse(calls.out).is_array());

    // Here the model takes standard output, so the summary has to move to the error output, which
    // must then be JSON on its own.
    const auto model = runSpring({"model3d", "--state", state_, "--out", "-", "--format", "stl"});
    ASSERT_EQ(model.status, 0) << model.err;
    EXPECT_EQ(nlohmann::json::parse(model.err)["bodies"], 1) << "the summary goes to standard error";
}

TEST_F(CliConventions, StandardOutputNeedsAFormatThatAFileNameWouldGive) {
    const std::vector<std::string> draw = {"draw",    "--state", state_,    "--drawing", "assembly",
                                           "--image", "view",    "--place", "100,100"};
    const struct {
        const char* name;
        std::vector<std::string> extra;
        const char* message;
    } rows[] = {
        {"draw without format", {"--out", "-"}, "give --format svg, dxf or document"},
        {"draw format against name", {"--out", path("a.svg"), "--format", "dxf"}, "is named as svg"},
        {"draw two outputs", {"--out", "-", "--format", "svg", "--calls", "-"}, "only one of them"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = draw;
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const auto r = runSpring(args);
        EXPECT_EQ(r.status, 2) << row.name;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << row.name;
        // Most telling for the second row, which names this file: the conflict must be found
        // before the file is opened.
        EXPECT_FALSE(fs::exists(path("a.svg"))) << row.name;
    }
    // The model command has the same rule with its own formats, so its message offers step or stl.
    const auto model = runSpring({"model3d", "--state", state_, "--out", "-"});
    EXPECT_EQ(model.status, 2);
    EXPECT_NE(model.err.find("give --format step or stl"), std::string::npos) << model.err;
}

// Where the module's files lie is the install's business: a state neither prints nor takes it.
TEST_F(CliConventions, StateCarriesNoLibraryDirectory) {
    // gost prints the state back, which makes it a short way to see which members a state shows.
    const auto printed = runSpring({"gost", "--state", state_});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_FALSE(nlohmann::json::parse(printed.out).contains("libraryDir"));

    const auto refused = runSpring({"statefile", "write", "--state", "-", "--out", path("s.tas")},
                                   R"({"libraryDir": "/elsewhere/"})");
    // Status 1, not 2: the command line is in order and the fault lies in the content of the
    // state.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("'libraryDir' is not part of the state"), std::string::npos) << refused.err;
    // The state is checked before the output is created, so a refusal leaves no file behind.
    EXPECT_FALSE(fs::exists(path("s.tas")));
}

// The windows' flags belong to one run of the windows: a state neither prints nor takes them.
TEST_F(CliConventions, StateCarriesNoWindowFlags) {
    const auto printed = runSpring({"gost", "--state", state_});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const auto json = nlohmann::json::parse(printed.out);
    for (const char* flag :
         {"calcAttempted", "outerListOpened", "outerTyped", "lastAnswer", "loadDialogAccepted"}) {
        SCOPED_TRACE(flag);
        EXPECT_FALSE(json.contains(flag));
        // The pieces join to a state with a single member, for example {"outerTyped": 1}, so the
        // refusal can have no other cause.
        const auto refused = runSpring({"statefile", "write", "--state", "-", "--out", path("s.tas")},
                                       std::string(R"({")") + flag + R"(": 1})");
        EXPECT_EQ(refused.status, 1);
        // These flags are refused as unknown members, unlike libraryDir, which has a message of
        // its own.
        EXPECT_NE(refused.err.find(std::string("unknown member '") + flag + "'"), std::string::npos)
            << refused.err;
        EXPECT_FALSE(fs::exists(path("s.tas")));
    }
}

} // namespace
} // namespace spr::test
