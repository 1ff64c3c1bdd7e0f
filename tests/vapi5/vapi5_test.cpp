// The stand-in automation host: solids from sketches, host errors instead of crashes, files.
#include "host/vapi5.h"
#include "kernel_leak_checks.h"
#include "vapi5_standin.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <unistd.h>

namespace {

using spr::host::ApplicationMember;
using spr::host::callMethod;
using spr::host::DocumentMember;
using spr::host::EntityMember;
using spr::host::EntityType;
using spr::host::HostError;
using spr::host::PartMember;
using spr::host::putProperty;
using spr::host::RotationMember;
using spr::host::SketchEditorMember;
using spr::host::SketchLine;
using spr::host::SketchMember;
using spr::host::VArg;
using spr::host::VObject;
namespace sv = spr::vapi5;

// The handles one sketch needs from creation to rotation. The part creates the entity, the entity
// gives its definition, and the definition opens the editor. Lines are drawn through the editor,
// closing goes through the definition, and the rotation takes the entity as its profile. Each
// handle holds a reference until the struct goes out of scope.
struct Sketch {
    VObject part;
    VObject entity;
    VObject definition;
    VObject editor;
};

class AutomationStandIn : public ::testing::Test {
protected:
    void SetUp() override { sv::resetHost(); }
    void TearDown() override { sv::resetHost(); }

    // A sketch on the base plane of the fixture's document (created on first use), its editor open.
    Sketch openSketch() {
        // Only the first sketch of a test creates the application and document. Later calls reuse
        // them, so a second sketch lands in the same part and its rotation can be added to the
        // first.
        if (!document) {
            app = spr::host::createVeldarObject();
            document = callMethod(app, ApplicationMember::newModelDocument).takeObject();
            EXPECT_TRUE(callMethod(document, DocumentMember::createModelDocument,
                                   {VArg::boolean(false), VArg::boolean(true)})
                            .asBool());
        }
        Sketch s;
        s.part = callMethod(document, DocumentMember::partByIndex, {VArg::i32(spr::host::kWholePart)})
                     .takeObject();
        const VObject plane =
            callMethod(s.part, PartMember::entityByType, {VArg::i16(spr::host::number(EntityType::planeXY))})
                .takeObject();
        s.entity =
            callMethod(s.part, PartMember::entityByType, {VArg::i16(spr::host::number(EntityType::sketch))})
                .takeObject();
        s.definition = callMethod(s.entity, EntityMember::entityDefinition).takeObject();
        // The plane is set before the entity is built, and the editor is opened only after that.
        callMethod(s.definition, SketchMember::setSketchPlane, {VArg::object(plane)});
        callMethod(s.entity, EntityMember::buildEntity);
        s.editor = callMethod(s.definition, SketchMember::openSketchEditor).takeObject();
        return s;
    }

    // Coordinates must go as 64-bit floats and the style as a 32-bit integer. The host checks the
    // type of each argument and does not convert, as the row with an integer coordinate in the
    // fault test shows.
    static void segment(const Sketch& s, double x1, double y1, double x2, double y2, SketchLine style) {
        callMethod(s.editor, SketchEditorMember::sketchSegment,
                   {VArg::f64(x1), VArg::f64(y1), VArg::f64(x2), VArg::f64(y2),
                    VArg::i32(spr::host::number(style))});
    }

    // A rectangle [x0, x1] × [y0, y1] as four main lines in mixed directions, and the axis x = 0.
    static void rectangle(const Sketch& s, double x0, double y0, double x1, double y1) {
        // The directions are mixed on purpose: the second line runs down to the end of the first,
        // so the host has to join the profile by matching end points, not by following the order
        // of drawing.
        segment(s, x0, y0, x1, y0, SketchLine::main);
        segment(s, x1, y1, x1, y0, SketchLine::main);
        segment(s, x1, y1, x0, y1, SketchLine::main);
        segment(s, x0, y0, x0, y1, SketchLine::main);
        segment(s, 0, -1, 0, 10, SketchLine::axis);
    }

    // Closes the sketch and turns it as a base or an added rotation.
    static bool rotate(const Sketch& s, EntityType type) {
        // The editor has to be closed before the rotation is built, otherwise the host refuses
        // with "the sketch editor is still open".
        callMethod(s.definition, SketchMember::closeSketchEditor);
        const VObject rot =
            callMethod(s.part, PartMember::entityByType, {VArg::i16(spr::host::number(type))}).takeObject();
        const VObject def = callMethod(rot, EntityMember::entityDefinition).takeObject();
        callMethod(def, RotationMember::sweepSettings, {VArg::boolean(true), VArg::f64(360.0)});
        callMethod(def, RotationMember::setProfileSketch, {VArg::object(s.entity)});
        // The result is the host's own answer to the build. A faulty profile does not come back as
        // false but as a HostError thrown from this call.
        return callMethod(rot, EntityMember::buildEntity).asBool();
    }

public:
    // Public because the rows of the fault test reach the document through a plain
    // AutomationStandIn reference, which a derived test class may not do with protected members.
    VObject app;
    VObject document;
};

// Volume of a ring about x = 0 with radii x0 and x1 and height y1 - y0. For (10, 0, 20, 2) it is
// pi * (400 - 100) * 2 = 600 pi, about 1885. For another axis, pass radii measured from that axis.
double ringVolume(double x0, double y0, double x1, double y1) {
    return std::numbers::pi * (x1 * x1 - x0 * x0) * (y1 - y0);
}

// The part keeps a record of each rotation beside the united body, so the test checks both: what
// each sketch produced alone and what the union made of them.
TEST_F(AutomationStandIn, AddedRotationsOfClosedProfilesUniteWithTheBase) {
    {
        Sketch s = openSketch();
        rectangle(s, 10, 0, 20, 2);
        EXPECT_TRUE(rotate(s, EntityType::baseRotation));
    }
    {
        // Stacked directly on the first ring: one body after the union.
        Sketch s = openSketch();
        // Radii 12 to 18 lie inside the first ring's 10 to 20, and the bottom at y = 2 is the
        // first ring's top. The rings share a face but no volume.
        rectangle(s, 12, 2, 18, 5);
        EXPECT_TRUE(rotate(s, EntityType::addedRotation));
    }
    const sv::PartInfo part = sv::documentInfo(sv::currentDocument()).part;
    ASSERT_EQ(part.rotations.size(), 2U);
    EXPECT_FALSE(part.rotations[0].added);
    EXPECT_TRUE(part.rotations[1].added);
    EXPECT_NEAR(part.rotations[0].volume, ringVolume(10, 0, 20, 2), 1e-6 * ringVolume(10, 0, 20, 2));
    // These limits belong to the second rotation alone; the part's own limits further down span
    // both rings, 0 to 5.
    EXPECT_NEAR(part.rotations[1].axialMin, 2.0, 1e-12);
    EXPECT_NEAR(part.rotations[1].axialMax, 5.0, 1e-12);
    EXPECT_EQ(part.bodyCount, 1);
    // Touching rings do not overlap, so the volumes simply add up: 600 pi + 540 pi = 1140 pi.
    const double total = ringVolume(10, 0, 20, 2) + ringVolume(12, 2, 18, 5);
    EXPECT_NEAR(part.volume, total, 1e-6 * total);
    EXPECT_NEAR(part.axialMin, 0.0, 1e-12);
    EXPECT_NEAR(part.axialMax, 5.0, 1e-12);
}

TEST_F(AutomationStandIn, RevolutionsAboutDifferentAxesAreUnitedAsTheSolidsThemselves) {
    {
        Sketch s = openSketch();
        rectangle(s, 10, 0, 20, 2);
        EXPECT_TRUE(rotate(s, EntityType::baseRotation));
    }
    {
        // The same plane, an axis beside the first one: a ring of radii 5 to 15 about x = 30.
        Sketch s = openSketch();
        // Measured from the axis x = 30, the edges x = 35 and x = 45 give the radii 5 and 15.
        segment(s, 35, 5, 45, 5, SketchLine::main);
        segment(s, 45, 5, 45, 7, SketchLine::main);
        segment(s, 45, 7, 35, 7, SketchLine::main);
        segment(s, 35, 7, 35, 5, SketchLine::main);
        segment(s, 30, -1, 30, 10, SketchLine::axis);
        EXPECT_TRUE(rotate(s, EntityType::addedRotation));
    }
    const sv::PartInfo part = sv::documentInfo(sv::currentDocument()).part;
    // The first ring ends at y = 2 and the second starts at y = 5, so they never touch and the
    // union keeps two bodies.
    EXPECT_EQ(part.bodyCount, 2);
    // The second ring is given by its radii about its own axis, not by its sketch coordinates: 600
    // pi + 400 pi = 1000 pi.
    const double total = ringVolume(10, 0, 20, 2) + ringVolume(5, 5, 15, 7);
    EXPECT_NEAR(part.volume, total, 1e-6 * total);
}

TEST_F(AutomationStandIn, FaultsComeBackAsHostErrorsWithTheirReason) {
    // A row makes one fault on a fresh sketch whose editor is open, and names a part of the
    // message that must come back.
    struct Row {
        const char* name;
        std::function<void(AutomationStandIn&, Sketch&)> act;
        const char* text;
    };
    const Row rows[] = {
        {"open profile",
         [](AutomationStandIn&, Sketch& s) {
             // Three sides of the rectangle without the one from (10, 2) to (10, 0), so the ends
             // at x = 10 stay loose. The axis is present, which leaves the gap as the only fault.
             segment(s, 10, 0, 20, 0, SketchLine::main);
             segment(s, 20, 0, 20, 2, SketchLine::main);
             segment(s, 20, 2, 10, 2, SketchLine::main);
             segment(s, 0, -1, 0, 10, SketchLine::axis);
             rotate(s, EntityType::baseRotation);
         },
         "the profile is not closed: the end (10, 0) meets no other segment"},
        {"two loops",
         [](AutomationStandIn&, Sketch& s) {
             rectangle(s, 10, 0, 20, 2);
             // A triangle that is closed in itself but shares no point with the rectangle, so the
             // profile has two loops.
             segment(s, 30, 0, 31, 0, SketchLine::main);
             segment(s, 31, 0, 31, 1, SketchLine::main);
             segment(s, 31, 1, 30, 0, SketchLine::main);
             rotate(s, EntityType::baseRotation);
         },
         "separate loop"},
        {"profile across the axis",
         [](AutomationStandIn&, Sketch& s) {
             // The rectangle runs from x = -5 to x = 5, with the axis x = 0 through its middle.
             rectangle(s, -5, 0, 5, 2);
             rotate(s, EntityType::baseRotation);
         },
         "crosses the axis of rotation"},
        {"no axis line",
         [](AutomationStandIn&, Sketch& s) {
             // The triangle is closed, so the missing axis is the only thing to complain about.
             segment(s, 10, 0, 20, 0, SketchLine::main);
             segment(s, 20, 0, 10, 2, SketchLine::main);
             segment(s, 10, 2, 10, 0, SketchLine::main);
             rotate(s, EntityType::baseRotation);
         },
         "exactly one axis line, it holds 0"},
        {"editor still open",
         [](AutomationStandIn&, Sketch& s) {
             // The same steps as rotate(), except that the editor is not closed; the sketch itself
             // is valid.
             rectangle(s, 10, 0, 20, 2);
             const VObject rot = callMethod(s.part, PartMember::entityByType,
                                            {VArg::i16(spr::host::number(EntityType::baseRotation))})
                                     .takeObject();
             callMethod(callMethod(rot, EntityMember::entityDefinition).takeObject(),
                        RotationMember::setProfileSketch, {VArg::object(s.entity)});
             callMethod(rot, EntityMember::buildEntity);
         },
         "the sketch editor is still open"},
        {"integer where a float belongs",
         [](AutomationStandIn&, Sketch& s) {
             // Only the second argument has the wrong type. The message counts arguments from 1.
             callMethod(s.editor, SketchEditorMember::sketchSegment,
                        {VArg::f64(0), VArg::i32(0), VArg::f64(1), VArg::f64(1), VArg::i32(1)});
         },
         "argument 2 of sketchEditor.sketchSegment (DISPID 2) must be a 64-bit float, got a 32-bit integer"},
        {"too few arguments",
         [](AutomationStandIn& t, Sketch&) {
             callMethod(t.document, DocumentMember::createModelDocument, {VArg::boolean(false)});
         },
         "takes 2 argument(s), got 1"},
        {"method put as a property",
         [](AutomationStandIn& t, Sketch&) {
             putProperty(t.document, DocumentMember::applyDocumentSettings, VArg::i32(1));
         },
         "is a method, not a property"},
        {"unknown dispatch number",
         [](AutomationStandIn&, Sketch& s) { spr::host::invoke(s.part, 99, VELDAR_METHOD, {}); },
         "part has no method or property with DISPID 99"},
        {"sketch as the sketch plane",
         [](AutomationStandIn&, Sketch& s) {
             // The sketch's own entity is passed where a plane belongs: a live object of the right
             // host, but of the wrong kind.
             callMethod(s.definition, SketchMember::setSketchPlane, {VArg::object(s.entity)});
         },
         "must be a plane entity, got sketch#"},
        {"unknown entity type",
         [](AutomationStandIn&, Sketch& s) { callMethod(s.part, PartMember::entityByType, {VArg::i16(4)}); },
         "entity type 4 is not known"},
        {"call after the last release",
         [](AutomationStandIn&, Sketch& s) {
             VeldarObject* raw = s.editor.get();
             // The added reference keeps the object alive while s.editor lets go of its own. The
             // VeldarRelease after that drops the last one, so the call is made on an object whose
             // count has reached zero.
             VeldarAddRef(raw);
             s.editor.reset();
             VeldarRelease(raw);
             callMethod(VObject::adopt(raw), SketchEditorMember::sketchSegment, {});
         },
         "is called after its last reference was released"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both handles are emptied before the reset so that openSketch builds a new document. If
        // document stayed set, the sketch would be asked of an object from the host that was just
        // reset.
        app.reset();
        document.reset();
        sv::resetHost();
        Sketch s = openSketch();
        try {
            row.act(*this, s);
            // Reached only when the row's calls all returned normally, which is a failure here.
            ADD_FAILURE() << "no host error";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos) << e.what();
            // The call log must end with the failing call and carry the same text as the
            // exception.
            EXPECT_EQ(sv::callLog().back().error, e.what());
        }
    }
}

TEST_F(AutomationStandIn, ClosingADocumentLeavesTheLastOtherCurrent) {
    app = spr::host::createVeldarObject();
    const auto newDocument = [&] {
        VObject doc = callMethod(app, ApplicationMember::newModelDocument).takeObject();
        EXPECT_TRUE(
            callMethod(doc, DocumentMember::createModelDocument, {VArg::boolean(false), VArg::boolean(true)})
                .asBool());
        return doc;
    };
    const VObject first = newDocument();
    const VObject second = newDocument();
    ASSERT_EQ(sv::documentCount(), 2);
    // Documents are numbered from 0 in order of creation, and the newest becomes current.
    ASSERT_EQ(sv::currentDocument(), 1);

    EXPECT_TRUE(callMethod(second, DocumentMember::closeModelDocument).asBool());
    EXPECT_EQ(sv::documentCount(), 1);
    // Closing document 1 makes document 0 current again.
    EXPECT_EQ(sv::currentDocument(), 0);
    // The handle is still held after the close, so the second call reaches a valid object and is
    // answered with false instead of an error.
    EXPECT_FALSE(callMethod(second, DocumentMember::closeModelDocument).asBool())
        << "a closed document closes once";

    EXPECT_TRUE(callMethod(first, DocumentMember::closeModelDocument).asBool());
    EXPECT_EQ(sv::documentCount(), 0);
    // -1 stands for no current document.
    EXPECT_EQ(sv::currentDocument(), -1);
    EXPECT_FALSE(callMethod(app, ApplicationMember::currentModelDocument).takeObject())
        << "no current document is left";
}

TEST_F(AutomationStandIn, CountsEveryReferenceUntilItIsReleased) {
    {
        Sketch s = openSketch();
        rectangle(s, 10, 0, 20, 2);
        rotate(s, EntityType::baseRotation);
        // The application and document handles belong to the fixture and outlive this block, so
        // they are emptied by hand. The handles in s are still held, which keeps the count above
        // zero until the block ends.
        app.reset();
        document.reset();
        EXPECT_GT(sv::outstandingReferences(), 0);
    }
    EXPECT_EQ(sv::outstandingReferences(), 0);
    // A count of zero alone could hide one release too many balancing a missing one, so misuse is
    // checked separately.
    EXPECT_EQ(sv::misusedReferences(), 0);
}

// A ring turned from a rectangle, in the current document, and a folder to save it into.
class SavedRing : public AutomationStandIn {
protected:
    // The base SetUp must run first, because it resets the host and would discard the ring. The
    // sketch handles go when this function returns; app and document stay with the fixture.
    void SetUp() override {
        AutomationStandIn::SetUp();
        Sketch s = openSketch();
        rectangle(s, 10, 0, 20, 2);
        rotate(s, EntityType::baseRotation);
        dir = std::filesystem::temp_directory_path() / ("vapi5_test_" + std::to_string(::getpid()));
        // The name holds only the process id, so the tests of one run share this path and each
        // clears it before use.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        doc = sv::currentDocument();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        AutomationStandIn::TearDown();
    }
    std::filesystem::path dir;
    int doc = -1;
};

TEST_F(SavedRing, StepReadsBackWithTheSameVolume) {
    sv::saveDocument(doc, (dir / "ring.step").string());
    const double volume = sv::documentInfo(doc).part.volume;
    // The volume is taken from the body read back from the file, so it checks the written
    // geometry. The tolerance is relative: for 600 pi it allows about 0.002.
    EXPECT_NEAR(spr::v3d::readStep((dir / "ring.step").string()).volume(), volume, 1e-6 * volume);
}

TEST_F(SavedRing, StlIsBinaryWithItsTriangleCount) {
    sv::saveDocument(doc, (dir / "ring.stl").string());
    std::ifstream stl(dir / "ring.stl", std::ios::binary);
    // Binary STL starts with 80 bytes of free text and a 32-bit triangle count, 84 bytes in all.
    char header[84] = {};
    stl.read(header, sizeof header);
    uint32_t triangles = 0;
    std::memcpy(&triangles, header + 80, 4);
    EXPECT_GT(triangles, 100U);
    // Each triangle takes 50 bytes, so 200 triangles would make 84 + 10000 = 10084 bytes. A
    // truncated file or a wrong count breaks the equality.
    EXPECT_EQ(std::filesystem::file_size(dir / "ring.stl"), 84U + 50U * triangles);
}

TEST_F(SavedRing, UnknownExtensionOrMissingFolderIsAGeometryError) {
    EXPECT_THROW(sv::saveDocument(doc, (dir / "ring.obj").string()), spr::v3d::GeometryError);
    // The save does not create the missing folder; it reports the failure.
    EXPECT_THROW(sv::saveDocument(doc, (dir / "missing" / "ring.step").string()), spr::v3d::GeometryError);
}

// The kernel's writers open their file by name; the save still never writes in place or through a
// link planted at a name beside the target, and leaves nothing beside it.
TEST_F(SavedRing, SavesReplaceTheFileAsAWhole) {
    auto text = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::ofstream(dir / "victim") << "victim";
    for (const char* name : {"ring.step", "ring.stl"}) {
        SCOPED_TRACE(name);
        const auto path = dir / name;
        std::ofstream(path) << "old";
        // The second name shares the old file's data. Writing into that file would change what
        // ".other" shows, while putting a new file in its place leaves "old" there.
        std::filesystem::create_hard_link(path, dir / (std::string(name) + ".other"));
        for (const char* suffix : {".part~", ".part", ".tmp~"}) {
            // The links sit at names a temporary file might use and lead to "victim", so a writer
            // that opened one of them would overwrite its text.
            std::filesystem::create_symlink(dir / "victim", dir / (std::string(name) + suffix));
        }
        sv::saveDocument(doc, path.string());
        EXPECT_EQ(text(dir / (std::string(name) + ".other")), "old") << "written in place";
        // 84 bytes is an STL header without triangles, so more than that means the new model
        // really replaced the three bytes of "old".
        EXPECT_GT(std::filesystem::file_size(path), 84U);
        EXPECT_EQ(text(dir / "victim"), "victim") << "written through a planted link";
    }
    // One "victim" plus, for each of the two models, the file, its ".other" and three links: 11
    // entries. A temporary file left behind would make 12.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1 + 2 * 5);
    // A directory in the target's place is named as the cause, not "Success".
    std::filesystem::create_directories(dir / "sub.step");
    try {
        sv::saveDocument(doc, (dir / "sub.step").string());
        ADD_FAILURE() << "saved over a directory";
    } catch (const spr::v3d::GeometryError& e) {
        EXPECT_NE(std::string(e.what()).find("is a directory"), std::string::npos) << e.what();
    }
}

} // namespace
