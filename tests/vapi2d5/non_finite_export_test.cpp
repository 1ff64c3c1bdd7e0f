// A drawing that holds a coordinate no file can carry (what a NaN or an overflowing product of
// the drawing's own numbers gives) is written by no exporter: the message says why, and the file
// that was there stays as it was.
#include "sample_drawing.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

class NonFiniteExport : public HostTest {};

TEST_F(NonFiniteExport, NoWriterPutsANonFiniteCoordinateIntoItsFile) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(const std::string&)> save;
    } writers[] = {
        {"svg", [](const std::string& p) { host::exportSvg(host::currentDocument(), p); }},
        {"dxf", [](const std::string& p) { host::exportDxf(host::currentDocument(), p); }},
        {"document", [](const std::string& p) { host::saveDocument(host::currentDocument(), p); }},
    };
    const struct {
        const char* name;
        double x1, y1, x2, y2;
    } segments[] = {
        {"an infinite end", 0, 0, inf, 1},
        {"a NaN", nan, 0, 1, 1},
        {"a negative infinity", 0, -inf, 1, 1},
    };
    for (const auto& s : segments) {
        host::resetHost();
        buildSampleDrawing();
        ASSERT_GT(LineSeg(s.x1, s.y1, s.x2, s.y2, VL_STYLE_MAIN), 0);
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(s.name) + " through " + w.name);
            const std::string path = file(std::string("out.") + w.name);
            std::ofstream(path, std::ios::binary) << "old";
            std::string why;
            try {
                w.save(path);
            } catch (const host::HostFileError& e) {
                why = e.what();
            }
            EXPECT_NE(why.find("is not a finite number ("), std::string::npos) << why;
            EXPECT_NE(why.find(path), std::string::npos) << why;
            std::ifstream in(path, std::ios::binary);
            std::ostringstream kept;
            kept << in.rdbuf();
            EXPECT_EQ(kept.str(), "old");
        }
    }
}

} // namespace
