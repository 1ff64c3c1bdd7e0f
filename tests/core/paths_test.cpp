// The module's directory and the paths beneath it.
#include "core/paths.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace spr {
namespace {

TEST(Paths, ModuleDirectoryIsThisBinarysDirectoryWithASeparator) {
    const std::string dir = moduleDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), kPathSeparator);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "core_tests"));
}

TEST(Paths, BackslashPathsJoinWithThePlatformSeparator) {
    EXPECT_EQ(libraryPath("/opt/spr/", "Base\\book1_3.xls"), "/opt/spr/Base/book1_3.xls");
    EXPECT_EQ(libraryPath("/opt/spr", "Forms\\Report\\spr_tlv_pj.frf"),
              "/opt/spr/Forms/Report/spr_tlv_pj.frf");
}

} // namespace
} // namespace spr
