// The state file in the directory the host gives for path kind 3.
#include "core/loaded_data.h"
#include "fixtures.h"
#include "report/state_file_host.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

TEST(StateFileHost, LivesWhereTheHostKeepsTheModulesData) {
    TempDir dir;
    ::setenv("SPR_TLV_DATA_DIR", dir.path().c_str(), 1);
    std::string path;
    ASSERT_TRUE(stateFilePath(path).ok());
    EXPECT_EQ(path, dir.file("spr_tlv.tas"));

    SpringDesign nothing = gostDesign();
    const auto before = recordBytes(nothing.paramBlock);
    EXPECT_FALSE(loadStateFile(nothing, Dictionary{}).found);
    EXPECT_EQ(recordBytes(nothing.paramBlock), before);

    ASSERT_TRUE(saveStateFile(natiDesign()).ok());
    EXPECT_EQ(slurp(path), stateFileText(natiDesign()));
    SpringDesign back;
    const auto load = loadStateFile(back, Dictionary{});
    ASSERT_TRUE(load.result.ok()) << load.result.error;
    EXPECT_TRUE(load.found);
    EXPECT_EQ(recordText(back.paramBlock.methodName), "NATI");
    ::unsetenv("SPR_TLV_DATA_DIR");
}

TEST(StateFileHost, RefusedPathIsReportedWithTheFileName) {
    TempDir dir;
    spit(dir.file("plain"), "x");
    ::setenv("SPR_TLV_DATA_DIR", dir.file("plain/sub").c_str(), 1); // no directory can be made there
    const FileResult saved = saveStateFile(gostDesign());
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("spr_tlv.tas"), std::string::npos) << saved.error;
    SpringDesign d = gostDesign();
    LoadedData data;
    const auto before = recordBytes(d.paramBlock);
    EXPECT_FALSE(loadStateFile(d, Dictionary{}).result.ok());
    EXPECT_EQ(recordBytes(d.paramBlock), before);
    ::unsetenv("SPR_TLV_DATA_DIR");
}

// A data directory whose state-file path is beyond the host's buffer: the message says it is the
// host's limit and names the path, and nothing is written or read.
TEST(StateFileHost, APathBeyondTheHostsLimitIsNamedAsTheCause) {
    TempDir dir;
    const std::string deep = dir.file(std::string(120, 'd') + "/" + std::string(120, 'e'));
    ::setenv("SPR_TLV_DATA_DIR", deep.c_str(), 1);
    const std::string full = deep + "/spr_tlv.tas";
    ASSERT_GT(full.size(), 249U);
    const FileResult saved = saveStateFile(gostDesign());
    EXPECT_NE(saved.error.find("file '" + full + "': the path is " + std::to_string(full.size()) +
                               " bytes, more than the 249 the host takes"),
              std::string::npos)
        << saved.error;
    EXPECT_NE(saved.error.find("the host's limit"), std::string::npos) << saved.error;
    EXPECT_FALSE(std::filesystem::exists(full));
    SpringDesign d = gostDesign();
    EXPECT_EQ(loadStateFile(d, Dictionary{}).result.error, saved.error);
    ::unsetenv("SPR_TLV_DATA_DIR");
}

} // namespace
} // namespace spr::test
