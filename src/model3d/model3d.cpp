// The 3D builder: document, sketches and rotations through the host's automation object.
#include "model3d/model3d.h"

#include "core/cp1251.h"
#include "core/drawing_range.h"
#include "core/record_kinds.h"
#include "draw2d/section_points.h"
#include "host/vapi5.h"

#include <cstdint>

namespace spr {
namespace {

using host::callMethod;
using host::putProperty;
using host::VArg;
using host::VObject;

using host::AppearanceMember;
using host::ApplicationMember;
using host::DocumentMember;
using host::EntityMember;
using host::EntityType;
using host::PartMember;
using host::RotationMember;
using host::SketchEditorMember;
using host::SketchLine;
using host::SketchMember;
using host::WallMember;

// The three parts sit in one integer from the lowest byte up: 87 + 128·256 + 255·65536.
constexpr int32_t kSpringColour = 87 | (128 << 8) | (255 << 16); // 16744535
constexpr std::pair<AppearanceMember, double> kAppearanceValues[] = {{AppearanceMember::value2, 0.69},
                                                                     {AppearanceMember::value3, 0.87},
                                                                     {AppearanceMember::value4, 0.4},
                                                                     {AppearanceMember::value5, 0.14},
                                                                     {AppearanceMember::value7, 0.55}};

// Turns UTF-8 into the UTF-16 the host's text arguments take. decodeUtf8 moves pos on, which is
// what ends the loop. A code point from 0x10000 up needs a surrogate pair: 0x1F600 less 0x10000 is
// 0xF600, whose upper ten bits give 0xD83D and whose lower ten give 0xDE00.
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

// Takes the object out of the call's result. It may come back empty, so callers test it before
// using it as a target.
template <typename Member>
VObject objectOf(const VObject& target, Member member, std::initializer_list<VArg> args = {}) {
    return callMethod(target, member, args).takeObject();
}

VObject entityOfType(const VObject& partObject, EntityType type) {
    return objectOf(partObject, PartMember::entityByType, {VArg::i16(host::number(type))});
}

// Makes the first body of the part. The full turn and the profile go into the rotation's
// definition before buildEntity is called on the rotation itself, and the thin wall is switched
// off so that the outline becomes a solid and not a shell.
void addBaseRotation(const VObject& partObject, const VObject& sketchEntity) {
    const VObject rot = entityOfType(partObject, EntityType::baseRotation);
    if (!rot) {
        return;
    }
    if (const VObject def = objectOf(rot, EntityMember::entityDefinition)) {
        if (const VObject wall = objectOf(def, RotationMember::wallSettings)) {
            putProperty(wall, WallMember::thinWall, VArg::i32(0));
        }
        callMethod(def, RotationMember::sweepSettings, {VArg::boolean(true), VArg::f64(360.0)});
        callMethod(def, RotationMember::setProfileSketch, {VArg::object(sketchEntity)});
    }
    callMethod(rot, EntityMember::buildEntity);
}

// Joins a further spring to the part once the base rotation has been asked for. The sequence is
// the same, with a direction set in place of the wall settings.
void addAddedRotation(const VObject& partObject, const VObject& sketchEntity) {
    const VObject rot = entityOfType(partObject, EntityType::addedRotation);
    if (!rot) {
        return;
    }
    if (const VObject def = objectOf(rot, EntityMember::entityDefinition)) {
        putProperty(def, RotationMember::direction, VArg::i16(0));
        callMethod(def, RotationMember::sweepSettings, {VArg::boolean(true), VArg::f64(360.0)});
        callMethod(def, RotationMember::setProfileSketch, {VArg::object(sketchEntity)});
    }
    callMethod(rot, EntityMember::buildEntity);
}

// How one spring of the package is placed: point (x, y) of its set goes to (x, s·y + h).
struct Placement {
    // Index into design.sectionPoints. Parallel springs have a set each, while springs in series
    // share set 0 and differ in s and h alone.
    std::size_t set = 0;
    // -1 turns the spring over about y = 0, before the lift h is added.
    double s = 1.0;
    double h = 0.0;
    // Marks the spring that starts the body; modelOneSpring gives it the base rotation and the
    // others an added one.
    bool first = false;
};

// Calls `each` with the placement of every spring of the package, in building order. The counters
// are wide so that the largest count of the record neither overflows its bound nor asks for a list
// of that many placements up front.
template <typename Each> void forEachSpring(const SpringDesign& design, Each each) {
    const spring_t& r = design.paramBlock;
    const auto scheme = assemblySchemeOf(r.assemblyScheme);
    if (!scheme) {
        return;
    }
    std::int64_t from = 0;
    std::int64_t to = 0;
    switch (*scheme) {
    case AssemblyScheme::Parallel:
        // The parallel package is built just when no series count is set; otherwise no spring is
        // placed at all.
        if (r.parallelCount >= 1 && r.seriesCount == 0) {
            // Spring i of the package has its own set, computed already lifted to its place.
            const int springs = filledSectionSets(design);
            for (int i = 1; i <= springs; ++i) {
                each(Placement{static_cast<std::size_t>(i - 1), 1.0, 0.0, i == 1});
            }
        }
        // Leaving here matters: with from and to still 0, the loop below would place one turned
        // spring.
        return;
    case AssemblyScheme::Series1:
        // Starting at 0 puts a turned spring first, below y = 0. For three springs (i = 0, 1, 2)
        // the placements are -y, y and -y + 2·l0. A count of 0 makes to -1, so the loop does not
        // run.
        from = 0;
        to = std::int64_t{r.seriesCount} - 1;
        break;
    case AssemblyScheme::Series2:
        // Starting at 1 puts an upright spring first. Three springs give y, -y + 2·l0 and y +
        // 2·l0, a stack that begins at y = 0 and grows upward.
        from = 1;
        to = r.seriesCount;
        break;
    }
    const double l0 = r.freeHeight;
    for (std::int64_t i = from; i <= to; ++i) {
        // Neighbours alternate: an even spring is turned over and lifted by i free heights.
        const bool even = i % 2 == 0;
        // An even spring and the odd one after it get the same lift, so they mirror each other
        // about that height: i = 2 and i = 3 both use 2·l0.
        const double lift = static_cast<double>(even ? i : i - 1) * l0;
        each(Placement{0, even ? -1.0 : 1.0, lift, i == from});
    }
}

// Tells each position once, in rising order.
class ProgressTeller {
public:
    // Keeps a reference, so the callback must outlive the teller.
    explicit ProgressTeller(const ModelProgress& progress) : progress_(progress) {}
    void reach(int position) {
        // An empty callback is allowed and tells nothing. Repeated or lower positions are dropped,
        // which lets callers report freely, and skipped positions are not made up for.
        if (progress_ && position > told_) {
            told_ = position;
            progress_(position);
        }
    }

private:
    const ModelProgress& progress_;
    // Below 0, so that the starting position 0 is told too.
    int told_ = -1;
};

// Springs the package will have, for the progress of the bodies.
std::int64_t springCount(const SpringDesign& design) {
    // Counts by the same walk that builds, so the divisor in modelSprings cannot differ from the
    // number of springs built.
    std::int64_t n = 0;
    forEachSpring(design, [&](const Placement&) { ++n; });
    return n;
}

// Draws the closed section and the axis into an open sketch. Heights pass through the placement
// while radii stay as they are: with s = -1 and h = 10, a point at y = 3 is drawn at y = 7.
void drawOutline(const VObject& editor, const SpringDesign& design, const SectionPointSet& p,
                 const Placement& at) {
    const auto segment = [&](std::size_t from, std::size_t to) {
        callMethod(editor, SketchEditorMember::sketchSegment,
                   {VArg::f64(p[from].x), VArg::f64(at.s * p[from].y + at.h), VArg::f64(p[to].x),
                    VArg::f64(at.s * p[to].y + at.h), VArg::i32(host::number(SketchLine::main))});
    };
    const spring_t& r = design.paramBlock;
    // Both branches draw the same four sides, P1-P3-P4-P6, and differ in the order and direction
    // of the segments.
    if (hasPlainEdges(r.executionType)) {
        if (isParallel(r)) {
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
    } else if (hasBearingFlats(r.executionType)) {
        // Six sides that close the outline P1-P2-P3-P4-P5-P6, whatever the drawing order.
        segment(P3, P4);
        segment(P3, P2);
        segment(P5, P6);
        segment(P6, P1);
        segment(P1, P2);
        segment(P5, P4);
    } // no outline is known for other execution types
    const double l0 = r.freeHeight;
    const double s3 = r.maxTravel;
    // The axis of rotation at x = 0, overlong by the greatest travel at both ends: with l0 = 5 and
    // s3 = 2 it runs from -2 to 7. It ignores the placement, since turning about a vertical line
    // does not depend on height.
    callMethod(editor, SketchEditorMember::sketchSegment,
               {VArg::f64(0.0), VArg::f64(-s3), VArg::f64(0.0), VArg::f64(l0 + s3),
                VArg::i32(host::number(SketchLine::axis))});
}

// Builds one spring in a fixed order: plane, sketch, editor, outline, close, rotation. The same
// part is fetched for each spring, so later springs join the earlier ones, and its look and name
// are simply written again.
void modelOneSpring(const VObject& document, SpringDesign& design, const Placement& at,
                    const std::u16string& partName) {
    const VObject partObject = objectOf(document, DocumentMember::partByIndex, {VArg::i32(host::kWholePart)});
    if (!partObject) {
        return;
    }
    const VObject plane = entityOfType(partObject, EntityType::planeXY);
    const VObject sketchEntity = entityOfType(partObject, EntityType::sketch);
    SectionPointSet& points = design.sectionPoints[at.set];
    if (sketchEntity) {
        const VObject definition = objectOf(sketchEntity, EntityMember::entityDefinition);
        if (definition && plane) {
            callMethod(definition, SketchMember::setSketchPlane, {VArg::object(plane)});
        }
        callMethod(sketchEntity, EntityMember::buildEntity);
        const VObject editor = definition ? objectOf(definition, SketchMember::openSketchEditor) : VObject{};
        // points refers to the design's own set, so this change outlives the call; the next
        // modelSprings computes the points afresh. It must come before drawOutline reads them, and
        // repeating it for springs that share a set changes nothing.
        if (design.paramBlock.executionType == 3) {
            // The lower outer corner stands vertically under P3.
            points[P1].x = points[P2].x;
        }
        if (editor) {
            drawOutline(editor, design, points, at);
        }
        // The sketch is closed before a rotation takes it as its profile.
        if (definition) {
            callMethod(definition, SketchMember::closeSketchEditor);
        }
        if (at.first) {
            addBaseRotation(partObject, sketchEntity);
        } else {
            addAddedRotation(partObject, sketchEntity);
        }
    }
    if (const VObject appearance = objectOf(partObject, PartMember::partAppearance)) {
        putProperty(appearance, AppearanceMember::colour, VArg::i32(kSpringColour));
        for (const auto& [member, value] : kAppearanceValues) {
            putProperty(appearance, member, VArg::f64(value));
        }
    }
    putProperty(partObject, PartMember::name, VArg::text(partName));
    callMethod(partObject, PartMember::refreshPart);
}

// Declared ahead because setUpAndModel calls it.
bool modelSprings(SpringDesign& design, const Dictionary& words, ProgressTeller& progress);

// Prepares the new document, then builds into it. A refusal is no host error: it returns false and
// progress stays at 1.
bool setUpAndModel(SpringDesign& design, const Dictionary& words, const VObject& document,
                   ProgressTeller& progress) {
    if (!callMethod(document, DocumentMember::createModelDocument,
                    {VArg::boolean(false), VArg::boolean(true)})
             .asBool()) {
        return false;
    }
    progress.reach(2);
    putProperty(document, DocumentMember::text3, VArg::text(u""));
    putProperty(document, DocumentMember::text2, VArg::text(u"Торвекс. 3D пружина тарельчатая"));
    putProperty(document, DocumentMember::text1, VArg::text(u""));
    putProperty(document, DocumentMember::setting41, VArg::i32(3));
    // Called after the texts and the setting above have been written, so that it covers them all.
    callMethod(document, DocumentMember::applyDocumentSettings);
    // The document is not handed on; modelSprings asks the host for its current one.
    return modelSprings(design, words, progress);
}

bool modelSprings(SpringDesign& design, const Dictionary& words, ProgressTeller& progress) {
    // Set before the points are computed, because drawOutline puts the axis at x = 0 and the lifts
    // count from y = 0.
    design.buildOriginX = 0.0;
    design.buildOriginY = 0.0;
    computeSectionPoints(design);
    const VObject application = host::createVeldarObject();
    if (!application) {
        return false;
    }
    const VObject document = objectOf(application, ApplicationMember::currentModelDocument);
    if (!document) {
        return false;
    }
    progress.reach(3);
    const std::u16string partName = utf16(words.translate("Пружина тарельчатая"));
    const std::int64_t springs = springCount(design);
    std::int64_t built = 0;
    forEachSpring(design, [&](const Placement& at) {
        modelOneSpring(document, design, at, partName);
        ++built;
        // Spreads positions 4 and 5 over the springs. Three springs give 3 (already told), 4 and
        // 5; a single one goes straight to 5. With no springs this lambda never runs, so nothing
        // is divided by zero.
        progress.reach(3 + static_cast<int>(2 * built / springs));
    });
    progress.reach(5);
    return true;
}

bool buildModel(SpringDesign& design, const Dictionary& words, ProgressTeller& progress) {
    const VObject application = host::createVeldarObject();
    if (!application) {
        return false;
    }
    const VObject document = objectOf(application, ApplicationMember::newModelDocument);
    if (!document) {
        return false;
    }
    progress.reach(1);
    // From here on a document exists that a host error must not leave open. Errors thrown earlier
    // have nothing to close.
    try {
        return setUpAndModel(design, words, document, progress);
    } catch (const host::HostError&) {
        try {
            callMethod(document, DocumentMember::closeModelDocument);
        } catch (const host::HostError&) {
            // The build's own error is the one to show.
        }
        // Passes on the error first caught, not one from closing, for reportingHostErrors to turn
        // into text.
        throw;
    }
}

// Runs a build and turns a HostError into its text; other exceptions pass through. A build that
// returns false also yields nullopt, so the caller can tell it from success only by the final
// position never being told.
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

std::optional<std::string> buildSpringModel3D(SpringDesign& design, const Dictionary& words,
                                              const ModelProgress& progress) {
    // The kernel turns such numbers into a broken body after a long search, not into an error.
    if (auto why = geometryOutOfRange(design)) {
        return "the spring cannot be modelled: " + *why;
    }
    return reportingHostErrors(progress,
                               [&](ProgressTeller& teller) { return buildModel(design, words, teller); });
}

std::optional<std::string> modelSprings3D(SpringDesign& design, const Dictionary& words,
                                          const ModelProgress& progress) {
    if (auto why = geometryOutOfRange(design)) {
        return "the spring cannot be modelled: " + *why;
    }
    // With no document to create, progress goes from 0 straight to 3.
    return reportingHostErrors(progress,
                               [&](ProgressTeller& teller) { return modelSprings(design, words, teller); });
}

} // namespace spr
