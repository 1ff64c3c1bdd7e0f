// Byte-for-byte comparison with a golden file of tests/report/golden/. A difference leaves the actual
// output beside the golden file as <name>.actual; scripts/promote_golden.sh promotes it after review.
#pragma once

#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace spr::test {

inline const std::string kGoldenDir = std::string(SPR_SOURCE_DIR) + "/tests/report/golden/";

inline void compareWithGolden(const std::string& name, const std::string& actual) {
    const std::string golden = kGoldenDir + name;
    const std::string actualPath = golden + ".actual";
    if (std::filesystem::exists(golden) && slurp(golden) == actual) {
        std::filesystem::remove(actualPath);
        return;
    }
    spit(actualPath, actual);
    ADD_FAILURE() << name << " differs from its golden file (or has none); the output is in " << actualPath;
}

} // namespace spr::test
