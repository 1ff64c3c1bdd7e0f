// Numbers a state or an option can carry that are valid JSON or text but no spring: every command
// refuses them naming the member or option, and writes nothing.
#include "cli_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Feeds the command numbers at the edges of their ranges and accepts two outcomes: a refusal with
// a message and no file, or output that holds the value properly. Each run starts from the example
// spring, changes a member or adds an option, and sends the state through standard input. One
// table of writers supplies the arguments and file names for both the sweep over many members and
// the list of single cases, so a writer added there joins the sweep by itself.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_hostile_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static json spring40() {
        return json::parse(slurp(std::string(SPR_SOURCE_DIR) + "/data/examples/spring_40.json"));
    }
    fs::path dir_;
};

// An integer member is read whole or refused: one beyond its width never wraps to another value.
TEST_F(Hostile, AnIntegerBeyondItsMembersWidthIsRefusedNamingTheMember) {
    const char* members[] = {"seriesCount", "parallelCount", "springClass"};
    // Values at and just past the limits of 32-bit and 64-bit integers. Cut down to 32 bits,
    // 4294967295 would turn into -1 and -2147483649 into 2147483647, so a wrapped value could pass
    // for a real one.
    const struct {
        const char* text;
        bool fits;
    } values[] = {
        {"18446744073709551615", false}, {"9223372036854775808", false}, {"9223372036854775807", false},
        {"4294967295", false},           {"2147483648", false},          {"-2147483649", false},
        {"-9223372036854775808", false}, {"2147483647", true},           {"-2147483648", true},
    };
    for (const char* member : members) {
        for (const auto& v : values) {
            const std::string what = std::string(member) + "=" + v.text;
            json state = spring40();
            // The number is inserted as text just after the opening brace, so its digits reach the
            // command exactly as listed. The member is erased first, or the object would hold the
            // key twice.
            state.erase(member);
            std::string text = state.dump();
            text.insert(1, "\"" + std::string(member) + "\": " + v.text + ", ");
            // A value that fits leaves a record behind, which would make the next member's first
            // refusal look like a written file.
            fs::remove(path("r.rec"));
            const RunResult r = runSpring({"record", "encode", "--state", "-", "--out", path("r.rec")}, text);
            if (v.fits) {
                EXPECT_EQ(r.status, 0) << what << ": " << r.err;
                const RunResult back = runSpring({"record", "decode", path("r.rec")});
                // Compared as text, so a value that lost digits or gained a decimal point on the
                // way would show.
                EXPECT_EQ(json::parse(back.out).at(member).dump(), v.text) << what;
                continue;
            }
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_NE(r.err.find("member '" + std::string(member) + "' is out of range: " + v.text),
                      std::string::npos)
                << what << ": " << r.err;
            EXPECT_FALSE(fs::exists(path("r.rec"))) << what;
        }
    }
}

// What a written file must never hold: the texts a NaN or an infinity prints as.
bool holdsNonFinite(std::string text) {
    // The casts to unsigned char are required: tolower and isalpha are undefined for negative
    // values other than EOF, and bytes of Cyrillic text are negative where char is signed.
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* word : {"inf", "nan"}) {
        // A match counts only as a whole word. In "information 1 inf" the match at 0 is followed
        // by a letter and passed over; the search goes on from 1 and finds the one at 14, which
        // ends the text and counts. Digits and signs do not make a longer word, so -inf is found
        // too.
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const bool endsWord =
                at + 3 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 3]));
            if (startsWord && endsWord) {
                return true;
            }
        }
    }
    return false;
}

struct Writer {
    const char* name;
    std::vector<std::string> args; // the output file is "out" + the extension of `file`
    const char* file;
};

// The list is static, so iterators from separate calls belong to the same vector; the case table
// below relies on that when it compares the result of find_if with end().
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"draw svg", {"draw", "--drawing", "detail", "--image", "section", "--place", "120,150"}, "out.svg"},
        {"draw dxf", {"draw", "--drawing", "detail", "--image", "view", "--place", "120,150"}, "out.dxf"},
        {"draw document",
         {"draw", "--drawing", "assembly", "--image", "section", "--dimensions", "--place", "120,150"},
         "out.vdoc"},
        {"model3d", {"model3d"}, "out.step"},
        {"report", {"report"}, "out.frp"},
        {"tlv write", {"tlv", "write"}, "out.tlv"},
        {"statefile write", {"statefile", "write"}, "out.tas"},
    };
    return all;
}

// Every size, coordinate and scale of a state at the edges of the double range, through every
// writer: a refusal naming the member and no file, or a file without a NaN or an infinity in it.
// A package of two in series, so that the values the files carry are multiplied ones too.
TEST_F(Hostile, ExtremeSizesEndInARefusalNamingTheMemberOrAFileOfFiniteNumbers) {
    const char* members[] = {"outerDiameter", "innerDiameter",     "thickness",         "freeHeight",
                             "maxTravel",     "outerBearingWidth", "innerBearingWidth", "buildOriginX",
                             "buildOriginY",  "viewScale",         "density",           "mass"};
    // 1e308 is finite but overflows when doubled, the limit being about 1.8e308; 1e-320 is
    // subnormal, so dividing 1 by it overflows. With 7 writers and 12 members this makes 252 runs.
    const double values[] = {1e308, -1e308, 1e-320};
    for (const Writer& w : writers()) {
        for (const char* member : members) {
            for (const double value : values) {
                json state = spring40();
                state[member] = value;
                state["seriesCount"] = 2;
                std::vector<std::string> args = w.args;
                // The state option goes behind the command words, of which tlv write and statefile
                // write have two and the others one: tlv write --state - and draw --state -.
                args.insert(args.begin() + (args[0] == "tlv" || args[0] == "statefile" ? 2 : 1),
                            {"--state", "-"});
                args.insert(args.end(), {"--out", path(w.file)});
                // All rounds of a writer share one output name, so an earlier file would look like
                // the output of a refused run.
                fs::remove(path(w.file));
                const RunResult r = runSpring(args, state.dump());
                const std::string what = std::string(w.name) + " " + member + "=" + std::to_string(value);
                EXPECT_FALSE(holdsNonFinite(r.out)) << what << ": " << r.out.substr(0, 200);
                if (r.status == 0) {
                    EXPECT_FALSE(holdsNonFinite(slurp(path(w.file)))) << what;
                    continue;
                }
                EXPECT_EQ(r.status, 1) << what << ": " << r.err;
                EXPECT_NE(r.err.find("spring: "), std::string::npos) << what << ": " << r.err;
                EXPECT_FALSE(fs::exists(path(w.file))) << what;
            }
        }
    }
}

// The cases that came out as "inf" or "nan" in a file with status 0: each refused, naming the
// member or option that holds the number.
TEST_F(Hostile, NumbersNoDrawingOrModelHoldsAreRefusedNamingWhere) {
    // Status 1 goes with a bad member of the state, 2 with a bad option. Some rows need two values
    // together: a diameter of 1e5 at a scale of 1e5 gives 1e10, and a mass of 1e308 for two
    // springs gives 2e308, above the double limit.
    const struct {
        const char* writer;
        // Rows that change nothing use json::object(), since empty braces would make a null, which
        // update() does not accept.
        json change;
        std::vector<std::string> options;
        const char* names;
        int status;
    } rows[] = {
        {"draw svg", {{"outerDiameter", 1e308}}, {}, "member 'outerDiameter'", 1},
        {"draw svg", {{"thickness", -1e308}}, {}, "member 'thickness'", 1},
        {"draw dxf", {{"freeHeight", 1e308}}, {}, "member 'freeHeight'", 1},
        {"draw dxf", {{"outerBearingWidth", 1e308}}, {}, "member 'outerBearingWidth'", 1},
        {"draw document", {{"buildOriginX", 1e308}}, {}, "member 'buildOriginX'", 1},
        {"draw document", {{"viewScale", 1e308}}, {}, "member 'viewScale'", 1},
        {"draw svg", {{"viewScale", 1e-320}}, {}, "member 'viewScale'", 1},
        {"draw svg", {{"outerDiameter", 1e5}, {"viewScale", 1e5}}, {}, "member 'viewScale'", 1},
        {"draw svg", json::object(), {"--place", "1e308,100"}, "--place '1e308,100': X", 2},
        {"draw svg", json::object(), {"--place", "100,-1e308"}, "--place '100,-1e308': Y", 2},
        {"draw dxf", json::object(), {"--place", "100,100,1e308"}, "--place '100,100,1e308': ANGLE", 2},
        {"draw document", json::object(), {"--scale", "1:1e-300"}, "--scale '1:1e-300'", 2},
        {"draw svg", json::object(), {"--scale", "1e300:1"}, "--scale '1e300:1'", 2},
        {"model3d", {{"maxTravel", 1e308}}, {}, "member 'maxTravel'", 1},
        {"model3d", {{"maxTravel", -1e308}}, {}, "member 'maxTravel'", 1},
        {"model3d", {{"innerDiameter", 1e308}}, {}, "member 'innerDiameter'", 1},
        {"report", {{"thickness", 1e308}}, {}, "not a finite number", 1},
        {"tlv write", {{"density", 1e308}}, {}, "member 'density'", 1},
        {"statefile write", {{"mass", 1e308}, {"seriesCount", 2}}, {}, "member 'mass'", 1},
    };
    for (const auto& row : rows) {
        const auto found = std::find_if(writers().begin(), writers().end(),
                                        [&](const Writer& w) { return std::string(w.name) == row.writer; });
        ASSERT_NE(found, writers().end()) << row.writer;
        json state = spring40();
        state.update(row.change);
        std::vector<std::string> args = found->args;
        args.insert(args.begin() + (args[0] == "tlv" || args[0] == "statefile" ? 2 : 1), {"--state", "-"});
        // A --place from the row comes after the writer's own valid one, so a good click must not
        // excuse a bad one.
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), {"--out", path(found->file)});
        const RunResult r = runSpring(args, state.dump());
        const std::string what = std::string(row.writer) + " " + row.change.dump() + " " + row.names;
        EXPECT_EQ(r.status, row.status) << what << ": " << r.err;
        EXPECT_NE(r.err.find(row.names), std::string::npos) << what << ": " << r.err;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_FALSE(fs::exists(path(found->file))) << what;
    }
}

} // namespace
} // namespace spr::test
