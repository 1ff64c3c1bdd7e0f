// Numbers a state or an option can carry that are valid JSON or text but no spring: every command
// refuses them naming the member or option, and writes nothing.
#include "cli_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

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
            state.erase(member);
            std::string text = state.dump();
            text.insert(1, "\"" + std::string(member) + "\": " + v.text + ", ");
            fs::remove(path("r.rec"));
            const RunResult r = runSpring({"record", "encode", "--state", "-", "--out", path("r.rec")}, text);
            if (v.fits) {
                EXPECT_EQ(r.status, 0) << what << ": " << r.err;
                const RunResult back = runSpring({"record", "decode", path("r.rec")});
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

} // namespace
} // namespace spr::test
