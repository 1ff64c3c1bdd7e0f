// Golden files of the tests: a difference leaves the actual output beside the golden file as
// <name>.actual, which scripts/promote_golden.sh promotes after review.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace spr::test {

// Compares `actual` with the golden file `path`; on a difference (or no golden file) writes it to
// path + ".actual" and fails, naming that file.
inline void expectGolden(const std::string& path, const std::string& actual) {
    const std::string actualPath = path + ".actual";
    std::ifstream in(path, std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.is_open() && golden == actual) {
        std::filesystem::remove(actualPath);
        return;
    }
    std::ofstream(actualPath, std::ios::binary) << actual;
    ADD_FAILURE() << path << " differs from the output (or does not exist); the output is in " << actualPath;
}

} // namespace spr::test
