// The 3D builder: document, sketches and rotations through the host's automation object.
#include "model3d/model3d.h"

#include "core/cp1251.h"
#include "draw2d/section_points.h"
#include "host/vapi5.h"

#include <cstdint>

namespace spr {
namespace {

using host::callMethod;
using host::putProperty;
using host::VArg;
using host::VObject;

// Dispatch numbers, by object.
namespace app {
constexpr int32_t newModelDocument = 2;
constexpr int32_t currentModelDocument = 3;
} // namespace app
namespace doc {
constexpr int32_t text1 = 1;
constexpr int32_t text2 = 2;
constexpr int32_t text3 = 3;
constexpr int32_t createModelDocument = 5;
constexpr int32_t partByIndex = 7;
constexpr int32_t closeModelDocument = 8; // takes back a document whose build failed
constexpr int32_t applyDocumentSettings = 9;
constexpr int32_t setting41 = 41;
} // namespace doc
namespace part {
constexpr int32_t name = 1;
constexpr int32_t partAppearance = 10;
constexpr int32_t refreshPart = 12;
constexpr int32_t entityByType = 17;
} // namespace part
namespace entity {
constexpr int32_t entityDefinition = 5;
constexpr int32_t buildEntity = 9;
} // namespace entity
namespace sketch {
constexpr int32_t closeSketchEditor = 2;
constexpr int32_t setSketchPlane = 3;
constexpr int32_t openSketchEditor = 9;
constexpr int32_t sketchSegment = 2; // on the sketch editor
} // namespace sketch
namespace rotation {
constexpr int32_t direction = 1;
constexpr int32_t setProfileSketch = 3;
constexpr int32_t sweepSettings = 6;
constexpr int32_t wallSettings = 10;
constexpr int32_t thinWall = 4; // on the thin-wall settings
} // namespace rotation

constexpr int16_t kBasePlane = 1;
constexpr int16_t kSketch = 5;
constexpr int16_t kBaseRotation = 27;
constexpr int16_t kAddedRotation = 28;
constexpr int32_t kWholePart = -3;
constexpr int32_t kMainLine = 1;
constexpr int32_t kAxisLine = 3;
constexpr int32_t kSpringColour = 87 | (128 << 8) | (255 << 16); // 16744535
constexpr std::pair<int32_t, double> kAppearanceValues[] = {
    {2, 0.69}, {3, 0.87}, {4, 0.4}, {5, 0.14}, {7, 0.55}};

std::u16string utf16(std::string_view utf8) {
    std::u16string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = decodeUtf8(utf8, pos);
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

VObject objectOf(const VObject& target, int32_t dispid, std::initializer_list<VArg> args = {}) {
    return callMethod(target, dispid, args).takeObject();
}

VObject entityOfType(const VObject& partObject, int16_t code) {
    return objectOf(partObject, part::entityByType, {VArg::i16(code)});
}

void addBaseRotation(const VObject& partObject, const VObject& sketchEntity) {
    const VObject rot = entityOfType(partObject, kBaseRotation);
    if (!rot) {
        return;
    }
    if (const VObject def = objectOf(rot, entity::entityDefinition)) {
        if (const VObject wall = objectOf(def, rotation::wallSettings)) {
            putProperty(wall, rotation::thinWall, VArg::i32(0));
        }
        callMethod(def, rotation::sweepSettings, {VArg::boolean(true), VArg::f64(360.0)});
        callMethod(def, rotation::setProfileSketch, {VArg::object(sketchEntity)});
    }
    callMethod(rot, entity::buildEntity);
}

void addAddedRotation(const VObject& partObject, const VObject& sketchEntity) {
    const VObject rot = entityOfType(partObject, kAddedRotation);
    if (!rot) {
        return;
    }
    if (const VObject def = objectOf(rot, entity::entityDefinition)) {
        putProperty(def, rotation::direction, VArg::i16(0));
        callMethod(def, rotation::sweepSettings, {VArg::boolean(true), VArg::f64(360.0)});
        callMethod(def, rotation::setProfileSketch, {VArg::object(sketchEntity)});
    }
    callMethod(rot, entity::buildEntity);
}

// How one spring of the package is placed: point (x, y) of its set goes to (x, s·y + h).
struct Placement {
    std::size_t set = 0;
    double s = 1.0;
    double h = 0.0;
    bool first = false;
};

// Calls `each` with the placement of every spring of the package, in building order. The counters
// are wide so that the largest count of the record neither overflows its bound nor asks for a list
// of that many placements up front.
template <typename Each> void forEachSpring(const SpringDesign& design, Each each) {
    const spring_t& r = design.paramBlock;
    if (r.assemblyScheme == 2) {
        if (r.parallelCount >= 1 && r.seriesCount == 0) {
            // Spring i of the package has its own set, computed already lifted to its place.
            const int springs = filledSectionSets(design);
            for (int i = 1; i <= springs; ++i) {
                each(Placement{static_cast<std::size_t>(i - 1), 1.0, 0.0, i == 1});
            }
        }
        return;
    }
    if (r.assemblyScheme != 0 && r.assemblyScheme != 1) {
        return;
    }
    const std::int64_t from = r.assemblyScheme == 0 ? 0 : 1;
    const std::int64_t to = r.assemblyScheme == 0 ? std::int64_t{r.seriesCount} - 1 : r.seriesCount;
    const double l0 = r.freeHeight;
    for (std::int64_t i = from; i <= to; ++i) {
        // Neighbours alternate: an even spring is turned over and lifted by i free heights.
        const bool even = i % 2 == 0;
        const double lift = static_cast<double>(even ? i : i - 1) * l0;
        each(Placement{0, even ? -1.0 : 1.0, lift, i == from});
    }
}

// Tells each position once, in rising order.
class ProgressTeller {
public:
    explicit ProgressTeller(const ModelProgress& progress) : progress_(progress) {}
    void reach(int position) {
        if (progress_ && position > told_) {
            told_ = position;
            progress_(position);
        }
    }

private:
    const ModelProgress& progress_;
    int told_ = -1;
};

// Springs the package will have, for the progress of the bodies.
std::int64_t springCount(const SpringDesign& design) {
    std::int64_t n = 0;
    forEachSpring(design, [&](const Placement&) { ++n; });
    return n;
}

void drawOutline(const VObject& editor, const SpringDesign& design, const SectionPointSet& p,
                 const Placement& at) {
    const auto segment = [&](std::size_t from, std::size_t to) {
        callMethod(editor, sketch::sketchSegment,
                   {VArg::f64(p[from].x), VArg::f64(at.s * p[from].y + at.h), VArg::f64(p[to].x),
                    VArg::f64(at.s * p[to].y + at.h), VArg::i32(kMainLine)});
    };
    const spring_t& r = design.paramBlock;
    switch (r.executionType) {
    case 1:
    case 3:
        if (r.assemblyScheme == 2) {
            segment(P1, P3);
            segment(P3, P4);
            segment(P4, P6);
            segment(P1, P6);
        } else {
            segment(P3, P4);
            segment(P3, P1);
            segment(P6, P1);
            segment(P6, P4);
        }
        break;
    case 2:
    case 4:
        segment(P3, P4);
        segment(P3, P2);
        segment(P5, P6);
        segment(P6, P1);
        segment(P1, P2);
        segment(P5, P4);
        break;
    default:
        break; // no outline is known for other execution types
    }
    const double l0 = r.freeHeight;
    const double s3 = r.maxTravel;
    callMethod(editor, sketch::sketchSegment,
               {VArg::f64(0.0), VArg::f64(-s3), VArg::f64(0.0), VArg::f64(l0 + s3), VArg::i32(kAxisLine)});
}

void modelOneSpring(const VObject& document, SpringDesign& design, const Placement& at,
                    const std::u16string& partName) {
    const VObject partObject = objectOf(document, doc::partByIndex, {VArg::i32(kWholePart)});
    if (!partObject) {
        return;
    }
    const VObject plane = entityOfType(partObject, kBasePlane);
    const VObject sketchEntity = entityOfType(partObject, kSketch);
    SectionPointSet& points = design.sectionPoints[at.set];
    if (sketchEntity) {
        const VObject definition = objectOf(sketchEntity, entity::entityDefinition);
        if (definition && plane) {
            callMethod(definition, sketch::setSketchPlane, {VArg::object(plane)});
        }
        callMethod(sketchEntity, entity::buildEntity);
        const VObject editor = definition ? objectOf(definition, sketch::openSketchEditor) : VObject{};
        if (design.paramBlock.executionType == 3) {
            // The lower outer corner stands vertically under P3.
            points[P1].x = points[P2].x;
        }
        if (editor) {
            drawOutline(editor, design, points, at);
        }
        if (definition) {
            callMethod(definition, sketch::closeSketchEditor);
        }
        if (at.first) {
            addBaseRotation(partObject, sketchEntity);
        } else {
            addAddedRotation(partObject, sketchEntity);
        }
    }
    if (const VObject appearance = objectOf(partObject, part::partAppearance)) {
        putProperty(appearance, 1, VArg::i32(kSpringColour));
        for (const auto& [dispid, value] : kAppearanceValues) {
            putProperty(appearance, dispid, VArg::f64(value));
        }
    }
    putProperty(partObject, part::name, VArg::text(partName));
    callMethod(partObject, part::refreshPart);
}

bool modelSprings(SpringDesign& design, ProgressTeller& progress);

bool setUpAndModel(SpringDesign& design, const VObject& document, ProgressTeller& progress) {
    if (!callMethod(document, doc::createModelDocument, {VArg::boolean(false), VArg::boolean(true)})
             .asBool()) {
        return false;
    }
    progress.reach(2);
    putProperty(document, doc::text3, VArg::text(u""));
    putProperty(document, doc::text2, VArg::text(u"Торвекс. 3D пружина тарельчатая"));
    putProperty(document, doc::text1, VArg::text(u""));
    putProperty(document, doc::setting41, VArg::i32(3));
    callMethod(document, doc::applyDocumentSettings);
    return modelSprings(design, progress);
}

bool modelSprings(SpringDesign& design, ProgressTeller& progress) {
    design.buildOriginX = 0.0;
    design.buildOriginY = 0.0;
    computeSectionPoints(design);
    const VObject application = host::createVeldarObject();
    if (!application) {
        return false;
    }
    const VObject document = objectOf(application, app::currentModelDocument);
    if (!document) {
        return false;
    }
    progress.reach(3);
    const std::u16string partName = utf16(design.translate("Пружина тарельчатая"));
    const std::int64_t springs = springCount(design);
    std::int64_t built = 0;
    forEachSpring(design, [&](const Placement& at) {
        modelOneSpring(document, design, at, partName);
        ++built;
        progress.reach(3 + static_cast<int>(2 * built / springs));
    });
    progress.reach(5);
    return true;
}

bool buildModel(SpringDesign& design, ProgressTeller& progress) {
    const VObject application = host::createVeldarObject();
    if (!application) {
        return false;
    }
    const VObject document = objectOf(application, app::newModelDocument);
    if (!document) {
        return false;
    }
    progress.reach(1);
    try {
        return setUpAndModel(design, document, progress);
    } catch (const host::HostError&) {
        try {
            callMethod(document, doc::closeModelDocument);
        } catch (const host::HostError&) {
            // The build's own error is the one to show.
        }
        throw;
    }
}

template <typename Build>
std::optional<std::string> reportingHostErrors(const ModelProgress& progress, Build build) {
    ProgressTeller teller(progress);
    try {
        teller.reach(0);
        if (build(teller)) {
            teller.reach(kModelProgressEnd);
        }
        return std::nullopt;
    } catch (const host::HostError& e) {
        return std::string(e.what());
    }
}

} // namespace

std::optional<std::string> buildSpringModel3D(SpringDesign& design, const ModelProgress& progress) {
    return reportingHostErrors(progress, [&](ProgressTeller& teller) { return buildModel(design, teller); });
}

std::optional<std::string> modelSprings3D(SpringDesign& design, const ModelProgress& progress) {
    return reportingHostErrors(progress,
                               [&](ProgressTeller& teller) { return modelSprings(design, teller); });
}

} // namespace spr
