// spring draw: a build against the stand-in written out, the recorded calls, and its errors.
#include "cli_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Checks draw from the outside: the command builds a drawing from a spring state, writes it to
// --out and lists the calls of the build in the --calls file. The tests search the drawing for a
// few marks and count calls by name, which shows what was built without comparing whole files. The
// error tests spoil a good command line or its targets and expect a status, a message and no new
// output. The fixture's directory is made new for each test.
class CliDraw : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_draw_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
    const std::string state_ = std::string(SPR_SOURCE_DIR) + "/data/examples/spring_40.json";
};

// at() throws when an entry has no name, so a malformed call list fails the test instead of
// passing as a count of zero.
int count(const nlohmann::json& calls, const std::string& name) {
    int n = 0;
    for (const auto& call : calls) {
        n += call.at("name") == name ? 1 : 0;
    }
    return n;
}

TEST_F(CliDraw, AssemblyPlacesEveryClickThenStops) {
    const auto r = runSpring({"draw", "--state", state_, "--drawing", "assembly", "--image", "section",
                              "--axis", "--specification", "--place", "100,100", "--place", "150,100,90",
                              "--out", path("a.svg"), "--calls", path("calls.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = slurp(path("a.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    const auto calls = nlohmann::json::parse(slurp(path("calls.json")));
    // Two clicks give three Placement calls, the last being the one that ends the placing. Each
    // placed spring sets its own macro parameters, while only the second click carries an angle,
    // 90, so a single RotateObj is expected.
    EXPECT_EQ(count(calls, "Placement"), 3);
    EXPECT_EQ(count(calls, "SetMacroParam"), 2);
    EXPECT_EQ(count(calls, "RotateObj"), 1);
    EXPECT_EQ(count(calls, "vlSpcObjectCreate"), 1);
    EXPECT_EQ(count(calls, "vlSpcIncludeReference"), 2); // one link per placed spring
    EXPECT_EQ(count(calls, "vlCreateAttrType"), 1);
}

TEST_F(CliDraw, DetailWithRequirementsAndTitleBlockToDxf) {
    // No option states the format; the extension of --out alone asks for DXF, a format that closes
    // with an EOF marker.
    const auto r = runSpring({"draw", "--state", state_, "--drawing", "detail", "--image", "view",
                              "--requirements", "--title-block", "--scale", "2:1", "--place", "120,150",
                              "--out", path("d.dxf"), "--calls", path("calls.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(path("d.dxf")).find("EOF"), std::string::npos);
    const auto calls = nlohmann::json::parse(slurp(path("calls.json")));
    EXPECT_EQ(count(calls, "OpenTechnicalDemand"), 1);
    // Only a lower bound, so longer requirements do not break the test; the other counts are
    // exact.
    EXPECT_GE(count(calls, "TextLine"), 5);
    EXPECT_EQ(count(calls, "LinDimension"), 5);
    EXPECT_EQ(count(calls, "SpecRough"), 1);
}

// One wrong use of an option. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; args are added to a complete command line, and message is text
// the error output must contain.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class CliDrawErrors : public CliDraw, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CliDrawErrors, UsageErrorExitsTwoWithAMessageOnly) {
    // The case's options follow the good ones, so a case can repeat one: in unknown_image, --image
    // view comes first and the later photo still has to be refused.
    std::vector<std::string> args = {"draw",    "--state", state_,  "--drawing",    "assembly",
                                     "--image", "view",    "--out", path("out.svg")};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const auto r = runSpring(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.svg")));
}

// Number parsers such as strtod accept the words nan and inf, so those cases need a test for
// finiteness beyond the parse. A scale of 0:1 consists of two valid numbers but gives a zero
// ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliDrawErrors,
    ::testing::Values(BadCase{"place_not_a_number", {"--place", "10,abc"}, "--place '10,abc'"},
                      BadCase{"place_one_number", {"--place", "10"}, "X,Y"},
                      BadCase{"place_not_finite", {"--place", "nan,10"}, "--place 'nan,10'"},
                      BadCase{"scale_infinite", {"--scale", "inf:1"}, "--scale 'inf:1'"},
                      BadCase{"scale_zero", {"--scale", "0:1"}, "--scale '0:1'"},
                      BadCase{"scale_and_cancel", {"--scale", "2:1", "--cancel"}, "excludes"},
                      BadCase{"unknown_image", {"--image", "photo"}, "photo"}),
    [](const auto& row) { return std::string(row.param.name); });

// The command's files are those beside it: a copy of it in a directory without Base/ has no template.
// The drawing was replaced although the calls could not be written, leaving a drawing beside the
// calls of another build.
TEST_F(CliDraw, DrawingAndCallsAreWrittenBothOrNeither) {
    const std::vector<std::string> build = {"draw",    "--state", state_,    "--drawing", "assembly",
                                            "--image", "view",    "--place", "100,100"};
    // The first two cases aim one output at a directory that does not exist; the third aims the
    // drawing at a directory that does, so it must exist before the loop.
    const struct {
        const char* name;
        std::string out;
        std::string calls;
    } cases[] = {
        {"calls cannot be written", path("a.svg"), path("no/dir/calls.json")},
        {"drawing cannot be written", path("no/dir/a.svg"), path("calls.json")},
        {"drawing over a directory", path("sub"), path("calls.json")},
    };
    fs::create_directories(path("sub"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, so damage done by one case does not show up
        // in the next.
        std::ofstream(path("a.svg")) << "old drawing";
        std::ofstream(path("calls.json")) << "old calls";
        std::vector<std::string> args = build;
        args.insert(args.end(), {"--out", c.out, "--calls", c.calls});
        const auto r = runSpring(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("spring: "), std::string::npos) << r.err;
        EXPECT_EQ(slurp(path("a.svg")), "old drawing");
        EXPECT_EQ(slurp(path("calls.json")), "old calls");
    }
    // The same build with two good paths has to succeed, which shows that the failures above came
    // from the targets. "old calls" is not valid JSON, so the parse also proves that the file was
    // replaced.
    std::vector<std::string> args = build;
    args.insert(args.end(), {"--out", path("a.svg"), "--calls", path("calls.json")});
    ASSERT_EQ(runSpring(args).status, 0);
    EXPECT_NE(slurp(path("a.svg")).find("</svg>"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(slurp(path("calls.json"))).is_array(), true);
}

// An accepted spring (entryMode 1) is drawn as in an edit run: the main window gives the host a
// drawing when it has none, and the build draws into it instead of asking for a new one.
TEST_F(CliDraw, AnAcceptedSpringIsDrawnIntoTheDrawingTheCommandMakes) {
    nlohmann::json state = nlohmann::json::parse(slurp(state_));
    state["entryMode"] = 1;
    std::ofstream(path("accepted.json")) << state.dump();
    const auto r =
        runSpring({"draw", "--state", path("accepted.json"), "--drawing", "assembly", "--image", "view",
                   "--place", "100,100", "--out", path("a.vdoc"), "--calls", path("calls.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto calls = nlohmann::json::parse(slurp(path("calls.json")));
    // A second creation would mean that the build had asked for a drawing of its own.
    EXPECT_EQ(count(calls, "PascalCreateDocument"), 1);
    EXPECT_EQ(count(calls, "SetMacroParam"), 1);
    EXPECT_NE(slurp(path("a.vdoc")).find("macro"), std::string::npos);
}

// The drawing's texts (here the material of the title block) go through the dictionary --dict names.
TEST_F(CliDraw, TextsOfTheDrawingGoThroughTheDictionary) {
    // The key is spelled out in escapes because the dictionary is in code page 1251, whatever the
    // encoding of this source; a carriage return alone ends the entry.
    std::ofstream(path("st.dic"), std::ios::binary)
        << "\"\xD1\xF2\xE0\xEB\xFC\"=\"Steel\"\r"; // "Сталь" in code page 1251
    const std::vector<std::string> build = {"draw",    "--state", state_,    "--drawing",
                                            "detail",  "--image", "section", "--title-block",
                                            "--place", "120,150", "--out",   path("t.svg")};
    std::vector<std::string> translated = build;
    translated.insert(translated.end(), {"--dict", path("st.dic")});
    ASSERT_EQ(runSpring(translated).status, 0);
    EXPECT_NE(slurp(path("t.svg")).find("Steel"), std::string::npos);
    // The same build without --dict, over the same file: Steel must be gone, so it came from the
    // dictionary and not from the state.
    ASSERT_EQ(runSpring(build).status, 0);
    EXPECT_EQ(slurp(path("t.svg")).find("Steel"), std::string::npos);
}

TEST_F(CliDraw, MissingTemplateIsNamed) {
    // The copy runs from a directory of its own, where the template needed for --requirements is
    // not found. The command line is right, hence 1 and not 2, and no drawing lacking its
    // requirements may be left behind.
    const auto r = runProgram(copyOfSpringIn(dir_ / "lib"),
                              {"draw", "--state", state_, "--drawing", "detail", "--image", "section",
                               "--requirements", "--place", "100,100", "--out", path("d.svg")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("spr_tlv.ttt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("d.svg")));
}

} // namespace
} // namespace spr::test
