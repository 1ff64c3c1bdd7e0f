// spring model3d: the model files it writes, what it prints about them, and its errors.
#include "cli_run.h"
#include "kernel_leak_checks.h"
#include "v3ddoc.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <numbers>
#include <unistd.h>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Builds a two-disc package through the command and measures the result against a volume worked
// out by hand from the section's corner points. The fixture owns a folder that lasts for one test:
// state() puts a spring there as JSON for --state, and the model is written beside it. What is
// printed and what is in the files are checked separately, so that a correct summary cannot hide a
// bad model. The refusals run through the same folder, where the absence of the output file can be
// checked.
class CliModel3D : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_cli_model3d_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The temporary stream closes at the end of its statement, so the whole JSON is on disk before
    // the returned path reaches the command. A second call with the same name overwrites the file.
    std::string state(const std::string& name, const nlohmann::json& json) const {
        std::ofstream(path(name)) << json.dump();
        return path(name);
    }
    fs::path dir_;
};

// A flat disc (cone angle 0): its section is the rectangle-like quadrilateral of the points.
const nlohmann::json kSpring = {{"outerDiameter", 40.0}, {"innerDiameter", 20.4}, {"thickness", 2.0},
                                {"freeHeight", 2.9},     {"maxTravel", 0.9},      {"executionType", 1},
                                {"assemblyScheme", 1},   {"seriesCount", 2},      {"coneAngle", 0.0}};

// By Pappus the volume is 2π times the section's first moment about the axis. The four edges add
// 266.67, 189.25, -69.36 and -90.6, which makes 295.96 and a volume of about 1859.57 for one disc.
double sectionVolume() {
    // P1 (20, 0), P3 (20, 2), P4 (10.2, 2.9), P6 (10.2, 0.9): two trapezoid rings by Pappus.
    const std::vector<std::pair<double, double>> p = {{20, 0}, {20, 2}, {10.2, 2.9}, {10.2, 0.9}};
    double moment = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        // The modulo joins the last point to the first; without that closing edge the sum would
        // not describe the section.
        const auto& b = p[(i + 1) % p.size()];
        moment += (a.first + b.first) * (a.first * b.second - b.first * a.second) / 6.0;
    }
    // The moment's sign depends on which way round the points are listed; the volume must not.
    return 2.0 * std::numbers::pi * std::abs(moment);
}

TEST_F(CliModel3D, WritesEachFormatPrintingItsBodies) {
    const std::string stateFile = state("spring.json", kSpring);
    for (const char* name : {"package.step", "package.stl"}) {
        SCOPED_TRACE(name);
        const auto r = runSpring({"model3d", "--state", stateFile, "--out", path(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto out = nlohmann::json::parse(r.out);
        EXPECT_EQ(out["rotations"], 2);
        EXPECT_EQ(out["bodies"], 2); // the two discs touch only along their inner rim
        EXPECT_NEAR(out["volume"].get<double>(), 2 * sectionVolume(), 1e-6 * sectionVolume());
        EXPECT_NEAR(out["axialExtent"][0].get<double>(), 0.0, 1e-9);
        // Two discs of free height 2.9 stacked in series: 2 * 2.9 = 5.8.
        EXPECT_NEAR(out["axialExtent"][1].get<double>(), 5.8, 1e-9);
    }
    EXPECT_NEAR(v3d::readStep(path("package.step")).volume(), 2 * sectionVolume(), 1e-6 * sectionVolume());
    const std::string stl = slurp(path("package.stl"));
    // Guards the copy below, which reads the four bytes after the 80-byte header of a binary STL.
    ASSERT_GE(stl.size(), 84U);
    uint32_t triangles = 0;
    std::memcpy(&triangles, stl.data() + 80, 4);
    // Each triangle takes 50 bytes after the 84 of header and count, so a cut-off file or a wrong
    // count breaks the equality.
    EXPECT_EQ(stl.size(), 84U + 50U * triangles);
}

TEST_F(CliModel3D, RefusesWhatItCannotBuildOrWrite) {
    struct Row {
        const char* name;
        nlohmann::json state;
        std::string out;
        const char* message;
        int status; // 1 the build or the file failed, 2 the command line is wrong
    };
    nlohmann::json parallelWithSeries = kSpring;
    parallelWithSeries["assemblyScheme"] = 2;
    parallelWithSeries["parallelCount"] = 3;
    parallelWithSeries["seriesCount"] = 1;
    nlohmann::json noDisc = kSpring;
    noDisc["outerDiameter"] = 0.0;
    noDisc["innerDiameter"] = 0.0;
    nlohmann::json unknownType = kSpring;
    unknownType["executionType"] = 7;
    const Row rows[] = {
        {"unknown extension", kSpring, "model.obj", "the extension must be .step, .stp or .stl", 2},
        {"nothing to build", parallelWithSeries, "model.step",
         "no body to build (assemblyScheme 2, seriesCount 1", 1},
        {"no disc", noDisc, "model.step", "the host reported an error: rotation#", 1},
        {"unknown execution type", unknownType, "model.step", "the profile is not closed", 1},
        {"unwritable file", kSpring, "missing/model.step", "missing/model.step", 1},
    };
    // A message needs to match only in part, since the full text may hold the temporary folder's
    // path. Each row rewrites state.json, so no row sees the previous one's spring.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r =
            runSpring({"model3d", "--state", state("state.json", row.state), "--out", path(row.out)});
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path(row.out)));
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

} // namespace
} // namespace spr::test
