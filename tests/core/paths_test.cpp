// The module's directory and the paths beneath it.
#include "../test_platform.h"
#include "core/paths.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace spr {
namespace {

TEST(Paths, ModuleDirectoryIsThisBinarysDirectoryWithASeparator) {
    const std::string dir = moduleDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), kPathSeparator);
    EXPECT_TRUE(std::filesystem::exists(filePath(dir) / (std::string("core_tests") + test::kProgramSuffix)));
}

TEST(Paths, BackslashPathsJoinWithThePlatformSeparator) {
    const std::string s(1, kPathSeparator);
    EXPECT_EQ(libraryPath("/opt/spr/", "Base\\book1_3.xls"), "/opt/spr/Base" + s + "book1_3.xls");
    EXPECT_EQ(libraryPath("/opt/spr", "Forms\\Report\\spr_tlv_pj.frf"),
              "/opt/spr" + s + "Forms" + s + "Report" + s + "spr_tlv_pj.frf");
    // A directory given with backslashes, as the Windows loader gives it, keeps its own separator.
    EXPECT_EQ(libraryPath("C:\\Модуль\\", "Base\\book2_4.xls"), "C:\\Модуль\\Base" + s + "book2_4.xls");
}

} // namespace
} // namespace spr
