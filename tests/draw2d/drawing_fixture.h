// A drawing document in the stand-in host and a spring to draw into it, shared by the drawing tests.
#pragma once

#include "core/spring_design.h"
#include "draw2d/build_choices.h"
#include "draw2d/drawing_operations.h"
#include "draw2d/section_points.h"
#include "host/vapi2d5.h"
#include "sample_springs.h"
#include "vapi2d5/standin.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace spr::testing {

namespace host = spr::vapi2d5;

inline void setSpring40(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    setRecordText(r.methodName, "GOST");
    setRecordText(r.materialName, "60С2А");
    samples::setSampleDisc(r);
    r.viewScale = 1;
    r.elasticModulus = 206000;
    r.stressEdge3 = 1520.25F;
    r.mass = 0.01234;
    r.seriesCount = 1;
    r.parallelCount = 1;
    r.assemblyScheme = 0;
    r.imageKind = recordValue(ImageKind::Section);
    d.coneAngle = 0.0785398;
}

// What a macro holds, in its own coordinates.
struct MacroContents {
    std::vector<host::Segment> lines;
    // Borrowed from the document, unlike the lines, which are copies: use them before the host is
    // reset.
    std::vector<const host::Object*> hatches;
};

// Collects the macro's direct children only, and passes over kinds other than segments and
// hatches. A macro that cannot be found fails the test and gives empty contents, so the caller
// continues without a null pointer.
inline MacroContents contentsOf(const host::Document& doc, vlRef macro) {
    MacroContents out;
    const host::Object* m = doc.find(macro);
    if (m == nullptr) {
        ADD_FAILURE() << "macro " << macro << " not in the document";
        return out;
    }
    for (vlRef child : m->children) {
        const host::Object* o = doc.find(child);
        if (o == nullptr) {
            continue;
        }
        if (o->kind == host::ObjectKind::Segment) {
            out.lines.push_back(o->segment);
        } else if (o->kind == host::ObjectKind::Hatch) {
            out.hatches.push_back(o);
        }
    }
    return out;
}

inline bool near(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}

// A segment has no direction here: drawn from a to b or from b to a, it is the same line.
inline bool sameSegment(const host::Segment& s, SectionPoint a, SectionPoint b) {
    return (near(s.x1, a.x) && near(s.y1, a.y) && near(s.x2, b.x) && near(s.y2, b.y)) ||
           (near(s.x1, b.x) && near(s.y1, b.y) && near(s.x2, a.x) && near(s.y2, a.y));
}

inline bool hasSegment(const std::vector<host::Segment>& lines, SectionPoint a, SectionPoint b) {
    for (const auto& s : lines) {
        if (sameSegment(s, a, b)) {
            return true;
        }
    }
    return false;
}

// Reflects across the vertical axis, so (3, 2) becomes (-3, 2), to find the other half of a
// symmetric section.
inline SectionPoint mirrored(SectionPoint p) {
    return {-p.x, p.y};
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host's state is global, so each test starts by discarding whatever was there before.
        host::resetHost();
        setSpring40(design);
        // The build writes the attribute library beside the module: a directory of the test's own.
        libraryDir = std::filesystem::temp_directory_path() / ("spr_draw2d_" + std::to_string(::getpid()));
        // The process number in the name keeps test programs running at the same time out of each
        // other's directory.
        std::filesystem::create_directories(libraryDir);
        data.libraryDir = libraryDir.string() + "/";
        // Comes after setSpring40 because the document is created from the filled design.
        createSpringDocument(design);
    }
    void TearDown() override {
        host::resetHost();
        std::filesystem::remove_all(libraryDir);
    }

    // Macro and EndObj must stay paired around the drawing: what is drawn between them becomes the
    // macro's children, and EndObj returns its reference.
    vlRef drawInMacro() {
        Macro(0);
        drawSpringSection(design, choices);
        return EndObj();
    }
    const host::Document& doc() const { return host::currentDocument(); }

    SpringDesign design;
    LoadedData data;
    BuildChoices choices;
    std::filesystem::path libraryDir;
};

} // namespace spr::testing
