// spring record and spring translate, including their errors.
#include "cli_run.h"
#include "core/cp1251.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Runs the built spring command as a child process and judges it by exit status, output streams
// and the files it leaves. Each test prepares its inputs in the fixture's directory, hands over
// their paths or standard input, and compares the resulting 400-byte record, JSON or text. SetUp
// and TearDown run around every test, so no file passes from one to the next, and the process id
// in the directory's name keeps test programs running at the same time apart.
class CliCore : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_core_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(CliCore, RecodingOntoItselfKeepsEveryByte) {
    // Steps of 53 modulo 256 run through all byte values: 7, 60, 113 and so on. They also keep the
    // doubles of the pattern finite, which decode insists on: a top byte of 0x7F or 0xFF has 0x4A
    // or 0xCA below it, while a NaN or an infinity needs at least 0xF0 there.
    std::string bytes(400, '\0');
    for (int i = 0; i < 400; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 53 + 7) & 0xFF);
    }
    // A method name with bytes after its terminating zero: an unchanged text must keep them.
    std::memcpy(bytes.data() + 324, "NATI\0xyz", 8);
    write("in.rec", bytes);
    const auto decoded = runSpring({"record", "decode", path("in.rec")});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    write("state.json", decoded.out);
    // The JSON carries the method name only up to its zero byte, so the xyz behind it can come
    // back only from the --base record.
    const auto encoded = runSpring({"record", "encode", "--state", path("state.json"), "--base",
                                    path("in.rec"), "--out", path("out.rec")});
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(slurp(path("out.rec")), bytes);
    EXPECT_EQ(nlohmann::json::parse(decoded.out)["methodName"], "NATI");
}

TEST_F(CliCore, EncodeSetsNamedMembersOnZeros) {
    const auto r = runSpring({"record", "encode", "--state", "-", "--out", path("out.rec")},
                             R"({"outerDiameter": 40.5, "materialName": "60С2А", "stressEdge1": -1234.5})");
    ASSERT_EQ(r.status, 0) << r.err;
    // The raw bytes are checked first, since a layout mistake shared by encode and decode would
    // cancel out in the round trip below.
    const std::string bytes = slurp(path("out.rec"));
    ASSERT_EQ(bytes.size(), 400U);
    double d = 0;
    std::memcpy(&d, bytes.data() + 40, 8);
    EXPECT_EQ(d, 40.5);
    // Five characters make five bytes in code page 1251, against seven in UTF-8; the sixth byte
    // compared is the terminating zero.
    EXPECT_EQ(bytes.substr(345, 6), utf8ToCp1251("60С2А") + std::string(1, '\0'));
    const auto back = runSpring({"record", "decode", path("out.rec")});
    const auto json = nlohmann::json::parse(back.out);
    EXPECT_EQ(json["materialName"], "60С2А");
    EXPECT_EQ(json["stressEdge1"].get<double>(), -1234.5);
    EXPECT_EQ(json["innerDiameter"].get<double>(), 0.0);
}

// A failed operation exits with 1, a wrong command line with 2.
TEST_F(CliCore, ErrorsNameTheFileWithoutWriting) {
    write("short.rec", std::string(399, 'x'));
    // Nobody opens the pipe for writing, so a command that simply opened it for reading would
    // block and hang the test.
    ASSERT_EQ(::mkfifo(path("pipe.rec").c_str(), 0600), 0);
    write("bad.json", R"({"outerDiamter": 1})");
    write("wrongkind.json", R"({"springClass": "one"})");
    // The last two rows name a missing or faulty file as well, yet expect 2: the command line has
    // to be judged before the files are.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* mention;
        int status;
    } rows[] = {
        {"missing record", {"record", "decode", path("none.rec")}, "none.rec", 1},
        {"short record", {"record", "decode", path("short.rec")}, "399", 1},
        {"endless file", {"record", "decode", "/dev/zero"}, "/dev/zero", 1},
        {"named pipe", {"record", "decode", path("pipe.rec")}, "is a named pipe", 1},
        {"named pipe dictionary", {"translate", "--dict", path("pipe.rec"), "OK"}, "is a named pipe", 1},
        {"directory", {"translate", "--dict", dir_.string(), "OK"}, "is a directory", 1},
        {"unknown member",
         {"record", "encode", "--state", path("bad.json"), "--out", path("out.rec")},
         "outerDiamter",
         1},
        {"wrong kind",
         {"record", "encode", "--state", path("wrongkind.json"), "--out", path("out.rec")},
         "springClass",
         1},
        {"missing dictionary", {"translate", "--dict", path("none.dic"), "OK"}, "none.dic", 1},
        {"unknown option", {"record", "decode", path("none.rec"), "--frobnicate"}, "frobnicate", 2},
        {"positional output", {"record", "encode", "--state", path("bad.json"), path("out.rec")}, "--out", 2},
    };
    for (const auto& row : rows) {
        const auto r = runSpring(row.args);
        EXPECT_EQ(r.status, row.status) << row.name;
        EXPECT_EQ(r.err.rfind("spring: ", 0), 0U) << row.name << ": " << r.err;
        EXPECT_NE(r.err.find(row.mention), std::string::npos) << row.name << ": " << r.err;
        // No row may create this file, so nothing has to remove it between rows.
        EXPECT_FALSE(fs::exists(path("out.rec"))) << row.name;
    }
}

// The save of a record made its temporary file at a fixed name and followed a link planted there.
TEST_F(CliCore, EncodeNeverWritesThroughAPlantedLink) {
    write("victim.txt", "victim");
    write("state.json", R"({"outerDiameter": 40})");
    // The link sits at the output name plus .tmp~. A save that wrote through it would leave record
    // bytes in victim.txt, yet the link must not make the save fail either.
    fs::create_symlink(path("victim.txt"), path("T.rec.tmp~"));
    const auto r = runSpring({"record", "encode", "--state", path("state.json"), "--out", path("T.rec")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(path("victim.txt")), "victim");
    EXPECT_EQ(fs::file_size(path("T.rec")), 400U);
}

// Record bytes holding a NaN or an infinity printed as null, and were written back as 0; a float
// member beyond the float range became an infinity in the record.
TEST_F(CliCore, NumbersThatAreNotFiniteAreRefusedNamingOffsetOrMember) {
    // Offset 40 gets an infinity and 48 a NaN, both as 8-byte doubles; 384 gets a 4-byte float
    // NaN, so both widths are covered.
    for (const std::size_t offset : {40U, 48U, 384U}) {
        SCOPED_TRACE(offset);
        std::string bytes(400, '\0');
        if (offset == 384) {
            const float nan = std::nanf("");
            std::memcpy(bytes.data() + offset, &nan, sizeof nan);
        } else {
            const double inf = offset == 40 ? INFINITY : std::nan("");
            std::memcpy(bytes.data() + offset, &inf, sizeof inf);
        }
        write("nan.rec", bytes);
        const auto r = runSpring({"record", "decode", path("nan.rec")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("offset " + std::to_string(offset)), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // 1e39 is an ordinary double but lies above the float limit of about 3.4e38, so the range has
    // to be checked before the value is narrowed.
    write("big.json", R"({"stressEdge1": 1e39})");
    const auto big = runSpring({"record", "encode", "--state", path("big.json"), "--out", path("out.rec")});
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("stressEdge1"), std::string::npos) << big.err;
    EXPECT_FALSE(fs::exists(path("out.rec")));
    write("coef.json", R"({"coefM": -1e300})");
    const auto coef = runSpring({"record", "encode", "--state", path("coef.json"), "--out", path("out.rec")});
    EXPECT_NE(coef.err.find("coefM"), std::string::npos) << coef.err;
}

TEST_F(CliCore, TranslatePrintsOneLinePerText) {
    write("spring.dic", utf8ToCp1251("\"OK\"=\"Принять\"\r\n\"Отмена\"=\"Cancel\"\r\n"));
    // Covers three outcomes of a lookup: ok finds OK despite its case, the second text matches
    // exactly, and the third has no entry and comes back unchanged. The dictionary is in code page
    // 1251, the output in UTF-8.
    const auto r = runSpring({"translate", "--dict", path("spring.dic"), "ok", "Отмена", "Справка"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Принять\nCancel\nСправка\n");
}

} // namespace
} // namespace spr::test
