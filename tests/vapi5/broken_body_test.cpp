// The kernel's writers take only a body it could build: one of numbers the kernel cannot hold is
// refused before anything is written, and a writer's failure says what the system said.
#include "../report/temp_dir.h"
#include "v3ddoc.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace spr::v3d {
namespace {

namespace fs = std::filesystem;

// A rectangle beside the axis x = 0 in the XY plane, `size` on a side, turned a full turn.
Shape ring(double size) {
    const std::vector<Point2> outline = {{size, 0}, {2 * size, 0}, {2 * size, size}, {size, size}};
    return revolve(Frame{}, outline, Segment{{0, 0}, {0, 1}}, 360.0);
}

const struct {
    const char* name;
    std::function<void(const Shape&, const std::string&)> write;
} kWriters[] = {
    {"STEP", [](const Shape& s, const std::string& p) { writeStep(s, p, "part"); }},
    {"STL", [](const Shape& s, const std::string& p) { writeStl(s, p); }},
};

// An axis from -1e308 to 1e308 has no direction the kernel can compute.
TEST(BrokenBody, AnAxisOfNoFiniteLengthIsRefusedBeforeTheKernelSeesIt) {
    const std::vector<Point2> outline = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    std::string why;
    try {
        revolve(Frame{}, outline, Segment{{0, -1e308}, {0, 1e308}}, 360.0);
    } catch (const GeometryError& e) {
        why = e.what();
    }
    EXPECT_NE(why.find("not of finite length"), std::string::npos) << why;
}

TEST(BrokenBody, ABodyWhoseVolumeIsNoNumberIsNotWritten) {
    test::TempDir dir;
    // A finite axis, but so long that the kernel's own arithmetic overflows along it.
    const std::vector<Point2> outline = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    const Shape huge = revolve(Frame{}, outline, Segment{{0, -5e307}, {0, 5e307}}, 180.0);
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string path = dir.file("m");
        test::spit(path, "old model");
        std::string why;
        try {
            w.write(huge, path);
        } catch (const GeometryError& e) {
            why = e.what();
        }
        EXPECT_NE(why.find("the body is broken"), std::string::npos) << why;
        EXPECT_EQ(test::slurp(path), "old model");
    }
}

TEST(BrokenBody, AWriterThatRunsOutOfDiskSaysSo) {
    test::TempDir dir;
    const Shape body = ring(10);
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string path = dir.file("m");
        test::spit(path, "old model");
        std::string why;
        {
            const test::FileSizeLimit full(200);
            try {
                w.write(body, path);
            } catch (const GeometryError& e) {
                why = e.what();
            }
        }
        EXPECT_NE(why.find("File too large"), std::string::npos) << why;
        EXPECT_EQ(test::slurp(path), "old model");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
    }
}

} // namespace
} // namespace spr::v3d
