// A library directory of its own per test for the drawing tests that read the requirements template,
// and the document's texts back in UTF-8.
#pragma once

#include "core/cp1251.h"
#include "drawing_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace spr::testing {

inline std::vector<std::string> utf8(const std::vector<std::string>& cp1251) {
    std::vector<std::string> out;
    for (const auto& s : cp1251) {
        out.push_back(cp1251ToUtf8(s));
    }
    return out;
}

// A library directory of its own per test, with the template the test gives.
class SheetTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("draw2d_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Base");
        data.libraryDir = dir.string() + "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        DrawingTest::TearDown();
    }
    void writeTemplate(const std::string& utf8Text) {
        std::ofstream(dir / "Base" / "spr_tlv.ttt", std::ios::binary) << utf8ToCp1251(utf8Text);
    }
    std::filesystem::path dir;
};

} // namespace spr::testing
