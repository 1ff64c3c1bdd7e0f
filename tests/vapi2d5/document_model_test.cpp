// What the stand-in's document holds after the host's calls: views, macros, groups and placement,
// the edit mode, dimensions, sheet texts, specification objects and the call log.
#include "sample_drawing.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

using host::ObjectKind;

// The end points are compared in order, so a segment with its ends swapped fails. The tolerance of
// 1e-9 leaves room for the rounding that turning and scaling bring into the coordinates.
void expectSegment(const host::Segment& s, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(s.x1, x1, 1e-9);
    EXPECT_NEAR(s.y1, y1, 1e-9);
    EXPECT_NEAR(s.x2, x2, 1e-9);
    EXPECT_NEAR(s.y2, y2, 1e-9);
}

// The stand-in's drawing document as the calls build it.
class DocumentModel : public HostTest {};

// A document's own record is read back through GetObjParam with a special parameter kind, and the
// answer is the number of bytes written, 788 for the whole record.
TEST_F(DocumentModel, DocumentRecordIsAnsweredAsKindMinus3) {
    EXPECT_EQ(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), 0);
    EXPECT_EQ(LineSeg(0, 0, 1, 1, 1), 0) << "nothing is drawn without a document";
    const VlDocumentRecord rec = documentRecord(2, 0);
    const vlRef doc = PascalCreateDocument(&rec);
    ASSERT_GT(doc, 0);
    EXPECT_EQ(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), doc);
    VlDocumentRecord back{};
    EXPECT_EQ(GetObjParam(doc, &back, sizeof back, VL_PARAM_DOCUMENT), 788);
    // The comparison covers every byte of the record, so a field that nothing else here looks at
    // still has to come back unchanged.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
    EXPECT_EQ(back.sheetFormat, 2);
    // Format 2 has to come out as 420 wide and 594 high, so a sheet with its sides swapped is
    // caught here.
    EXPECT_DOUBLE_EQ(host::currentDocument().sheetSize().x, 420.0);
    EXPECT_DOUBLE_EQ(host::currentDocument().sheetSize().y, 594.0);

    const VlDocumentRecord second = documentRecord(4, 0);
    const vlRef other = PascalCreateDocument(&second);
    EXPECT_EQ(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), other) << "a new document becomes current";
    EXPECT_EQ(GetObjParam(doc, &back, sizeof back, VL_PARAM_DOCUMENT), 788) << "the first one still answers";
    EXPECT_EQ(back.sheetFormat, 2);
}

// An object keeps the coordinates it was drawn with, and its view's origin, scale and angle are
// applied only when toSheet is asked for the place on the sheet.
TEST_F(DocumentModel, ObjectsOfAViewAreInItsCoordinates) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    VlViewRecord v{};
    v.originX = 100;
    v.originY = 50;
    v.scale = 2.5;
    v.angle = 90;
    // The mark starts at -1, so the 1 expected below can only have been written by
    // CreateSheetView.
    std::int32_t mark = -1;
    const vlRef view = CreateSheetView(&v, &mark);
    ASSERT_GT(view, 0);
    EXPECT_EQ(mark, 1);
    const std::int32_t zero = 0;
    EXPECT_EQ(SetObjParam(view, &zero, 4, VL_PARAM_VIEW_KIND), 1);
    // Starting from -1 tells a kind of 0 that was really read back from a variable the call left
    // alone.
    std::int32_t kind = -1;
    EXPECT_EQ(GetObjParam(view, &kind, 4, VL_PARAM_VIEW_KIND), 4);
    EXPECT_EQ(kind, 0);

    const vlRef seg = LineSeg(0, 0, 4, 0, VL_STYLE_MAIN);
    const auto& doc = host::currentDocument();
    ASSERT_NE(doc.find(seg), nullptr);
    EXPECT_EQ(doc.find(seg)->view, view);
    expectSegment(doc.segmentsOf(seg).at(0), 0, 0, 4, 0);
    // The view scales first, then turns, then shifts: (4, 0) times 2.5 is (10, 0), a turn by 90
    // degrees makes it (0, 10), and the origin (100, 50) brings it to (100, 60).
    const host::Point end = doc.toSheet(view, {4, 0});
    EXPECT_NEAR(end.x, 100, 1e-9);
    EXPECT_NEAR(end.y, 60, 1e-9);

    // Only the scale changes against the record accepted above, so the refusal has to come from
    // it, and the refusal text has to name it.
    v.scale = 0;
    EXPECT_EQ(CreateSheetView(&v, &mark), 0);
    EXPECT_NE(host::lastRefusal().find("scale"), std::string::npos);
}

TEST_F(DocumentModel, MacroHoldsItsSegmentsAndHatchesWithTheirBoundary) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    const vlRef macro = drawSpringMacro();
    const auto& doc = host::currentDocument();
    const host::Object* m = doc.find(macro);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, ObjectKind::Macro);
    // The six children are the four segments and the two hatches checked below. The ASSERT stops
    // the test before a wrong count makes the later indexes meaningless.
    ASSERT_EQ(m->children.size(), 6u);
    EXPECT_EQ(doc.objectsOf(ObjectKind::Segment).size(), 4u);
    // The same four segments vanish from this narrower lookup because they belong to the macro and
    // do not stand in the drawing by themselves.
    EXPECT_EQ(doc.objectsOf(ObjectKind::Segment, true).size(), 0u);
    const auto hatches = doc.objectsOf(ObjectKind::Hatch);
    ASSERT_EQ(hatches.size(), 2u);
    EXPECT_DOUBLE_EQ(hatches[0]->hatchAngle, 45.0);
    EXPECT_DOUBLE_EQ(hatches[1]->hatchAngle, -45.0);
    // Lines drawn between Hatch and EndObj become the hatch's boundary and not its children, which
    // is why they add nothing to the segment counts.
    EXPECT_EQ(hatches[0]->boundary.size(), 4u);
    EXPECT_EQ(hatches[0]->parent, macro);
    EXPECT_EQ(doc.segmentsOf(macro).size(), 4u) << "hatch boundaries are not drawn lines";

    EXPECT_EQ(Hatch(0, 45, 0, 0, 0, 0), 0) << "a hatch needs a step";
    // A successful Hatch stays open until EndObj, while the refused one above must open nothing.
    // The two EndObj calls below show this: the first closes this empty hatch, the second finds
    // nothing left.
    ASSERT_GT(Hatch(0, 45, 1, 0, 0, 0), 0);
    EXPECT_EQ(EndObj(), 0) << "a hatch without boundary is dropped";
    EXPECT_EQ(doc.objectsOf(ObjectKind::Hatch).size(), 2u);
    EXPECT_EQ(EndObj(), 0) << "nothing is open any more";
}

// The sample drawing asks for a place three times, and two of the answers place a spring. Each
// stored macro must carry its own 400-byte record, its place and its angle.
TEST_F(DocumentModel, PlacementLoopStoresEachPlacedSpringWithItsRecord) {
    const SampleDrawing s = buildSampleDrawing();
    const auto& doc = host::currentDocument();
    ASSERT_EQ(s.macros.size(), 2u);
    const auto macros = doc.objectsOf(ObjectKind::Macro);
    std::vector<const host::Object*> stored;
    for (const auto* m : macros) {
        // Objects of a group made with NewGroup(1) are temporary until StoreTmpGroup keeps them,
        // so this filter leaves out what was only shown while a place was being chosen.
        if (!m->temporary) {
            stored.push_back(m);
        }
    }
    ASSERT_EQ(stored.size(), 2u) << "the cancelled round stores nothing";
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Springs are stored in the order they were placed, with records numbered from 1: index 0
        // must hold springRecord(1) and index 1 springRecord(2). Swapped records would fail here.
        const auto expected = springRecord(static_cast<std::uint8_t>(i + 1));
        ASSERT_EQ(stored[i]->record.size(), 400u);
        EXPECT_EQ(std::memcmp(stored[i]->record.data(), expected.data(), 400), 0);
        EXPECT_TRUE(stored[i]->kept);
        std::array<std::uint8_t, 400> back{};
        EXPECT_EQ(GetMacroParam(stored[i]->ref, back.data(), 400), 400);
        EXPECT_EQ(back, expected);
    }
    // The view has scale 2: a click at (100, 150) on the sheet puts the macro's origin there.
    EXPECT_NEAR(stored[0]->frame.x, 50, 1e-9);
    // The frame is kept in view coordinates and not in sheet ones: 150 on the sheet divided by the
    // scale 2 is 75.
    EXPECT_NEAR(stored[0]->frame.y, 75, 1e-9);
    EXPECT_DOUBLE_EQ(stored[0]->frame.angle, 0.0);
    // segmentsOf has already applied the macro's frame, so its result is in view coordinates. The
    // first line starts 5 to the right of the macro's origin: 50 + 5 = 55 in the view, and 55
    // times 2 is 110 on the sheet.
    const host::Segment first = doc.segmentsOf(stored[0]->ref).at(0);
    const host::Point a = doc.toSheet(s.view, {first.x1, first.y1});
    EXPECT_NEAR(a.x, 110, 1e-9);
    EXPECT_NEAR(a.y, 150, 1e-9);
    // The second one turned by 30 degrees about its place.
    EXPECT_DOUBLE_EQ(stored[1]->frame.angle, 30.0);
    const host::Segment turned = doc.segmentsOf(stored[1]->ref).at(0);
    // The start point (5, 0) turned by 30 degrees is about (4.33, 2.5), and added to the place
    // (100, 75) it gives about (104.33, 77.5). Applying the move before the turn would swing the
    // spring about the wrong point.
    EXPECT_NEAR(turned.x1, 100 + 5 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(turned.y1, 75 + 5 * std::sin(M_PI / 6), 1e-9);

    // The dimensions moved and turned with their springs, outside the macros.
    const auto dims = doc.objectsOf(ObjectKind::Dimension);
    std::vector<const host::Object*> storedDims;
    for (const auto* d : dims) {
        if (!d->temporary) {
            storedDims.push_back(d);
        }
    }
    ASSERT_EQ(storedDims.size(), 2u);
    // Parent 0 means that the dimension stands in the drawing itself, so the move must reach it
    // through the group and not through the macro.
    EXPECT_EQ(storedDims[0]->parent, 0);
    // The dimension starts at x = -10 when drawn, and the place at 50 moves it to 40.
    EXPECT_NEAR(storedDims[0]->dimension.x1, 40, 1e-9);
    EXPECT_NEAR(storedDims[0]->dimension.y1, 75, 1e-9);
    EXPECT_DOUBLE_EQ(storedDims[1]->dimensionAngle, 30.0);
    EXPECT_EQ(host::dimensionValueText(*storedDims[1]), "20h13") << "turning keeps the measured value";

    const auto& queries = host::placementQueries();
    // The cancelled round asks for a place too, so there is one query more than there are stored
    // springs.
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_GT(queries[0].group, 0);
    const host::DrawingCounts c = host::countDrawing(doc);
    // Two springs with four lines and two hatches each give 8 lines and 4 hatches, and the ninth
    // line is drawn outside the springs. Any object counted from the cancelled round would raise
    // these numbers.
    EXPECT_EQ(c.lines, 9);
    EXPECT_EQ(c.hatches, 4);
    EXPECT_EQ(c.dimensions, 2);
    EXPECT_EQ(c.texts, 4);
    EXPECT_EQ(c.macros, 2);
}

// Covers both ways of answering a placement, the queue and the provider function, and how the
// angle travels: from the phantom into the query, and from the answer back to the caller.
TEST_F(DocumentModel, PlacementWithoutAnAngleKeepsThePhantomsAngle) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    // An answer without an angle leaves the turning to the caller, so the 90 degrees set in the
    // phantom below have to survive the call.
    host::queuePlacement({10, 20, std::nullopt});
    VlPlacementRequest request{};
    VlPhantom phantom{};
    phantom.type = 1;
    phantom.angle = 90.0;
    // The phantom refers to a finished group, so the group is closed before Placement is called,
    // even though nothing was drawn into it.
    phantom.group = NewGroup(1);
    EndGroup();
    double x = 0, y = 0, angle = 90.0;
    EXPECT_EQ(Placement(&request, &x, &y, &angle, &phantom), VL_PLACED);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_DOUBLE_EQ(angle, 90.0);
    EXPECT_DOUBLE_EQ(host::placementQueries().at(0).angle, 90.0);
    EXPECT_EQ(Placement(&request, &x, &y, &angle, &phantom), VL_CANCELLED) << "an empty queue cancels";

    // The queue is empty by now, so the provider decides. It receives the phantom's 90 degrees in
    // the query and adds 45, which gives the 135 expected below.
    host::setPlacementProvider([](const host::PlacementQuery& q) {
        return std::optional<host::PlacementAnswer>({1, 2, q.angle + 45});
    });
    EXPECT_EQ(Placement(&request, &x, &y, &angle, &phantom), VL_PLACED);
    // The unary plus makes a plain value of the field, so the macro does not bind a reference to
    // it; a field of a packed record would not allow such a reference.
    EXPECT_DOUBLE_EQ(+phantom.angle, 135.0) << "the chosen angle goes back in the phantom";
}

TEST_F(DocumentModel, GroupsActOnTheirMembers) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    const vlRef group = NewGroup(1);
    const vlRef macro = drawSpringMacro();
    const vlRef dim = outerDiameterDimension();
    EXPECT_EQ(EndGroup(), group);
    const vlRef loose = LineSeg(0, 0, 1, 0, VL_STYLE_MAIN);
    const auto& doc = host::currentDocument();
    // The group lists the macro itself and not the segments and hatches inside it, in the order of
    // creation. The line drawn after EndGroup must not be among them.
    EXPECT_EQ(doc.find(group)->members, (std::vector<vlRef>{macro, dim}));
    EXPECT_TRUE(doc.find(macro)->temporary);
    EXPECT_FALSE(doc.find(loose)->temporary);

    EXPECT_EQ(MoveObj(group, 5, 0), 1);
    // Moving the group shifts its members' own coordinates: the dimension's x1 goes from -10 to
    // -5.
    EXPECT_NEAR(doc.find(dim)->dimension.x1, -5, 1e-9);
    EXPECT_EQ(DeleteObj(group), 1);
    EXPECT_EQ(doc.find(macro), nullptr) << "deleting a group deletes what it holds";
    EXPECT_EQ(doc.find(dim), nullptr);
    // Deleting runs down the whole tree, from the group to the macro and from there to the macro's
    // hatches.
    EXPECT_EQ(doc.objectsOf(ObjectKind::Hatch).size(), 0u);
    EXPECT_NE(doc.find(loose), nullptr);
    // The reference of a deleted group is no longer valid, and a call on it is answered with 0.
    EXPECT_EQ(MoveObj(group, 1, 1), 0);

    const vlRef kept = NewGroup(1);
    const vlRef m2 = drawSpringMacro();
    EndGroup();
    // The order matters: storing makes the members permanent, clearing takes them out of the
    // group, and only then is the group deleted. A group that still holds its members takes them
    // along, as the first half of this test shows.
    ASSERT_GT(StoreTmpGroup(kept), 0);
    EXPECT_EQ(ClearGroup(kept), 1);
    EXPECT_EQ(DeleteObj(kept), 1);
    ASSERT_NE(doc.find(m2), nullptr) << "a stored spring outlives its emptied group";
    EXPECT_FALSE(doc.find(m2)->temporary);
    // Storing has to reach the macro's children as well, or a permanent spring would consist of
    // temporary lines.
    EXPECT_FALSE(doc.find(doc.find(m2)->children.at(0))->temporary);
}

TEST_F(DocumentModel, TheEditedSpringIsReachedThroughTheEditMode) {
    const SampleDrawing s = buildSampleDrawing();
    EXPECT_EQ(EditMacroMode(), 0);
    EXPECT_EQ(GetReferenceDocumentPart(VL_PART_EDITED_OBJECT), 0);
    std::array<std::uint8_t, 400> buf{};
    // Reference 0 stands for the spring being edited, so without an edited spring there is no
    // record to give and the answer is 0.
    EXPECT_EQ(GetMacroParam(0, buf.data(), 400), 0);

    host::setEditMacro(s.macros.at(1));
    EXPECT_NE(EditMacroMode(), 0);
    EXPECT_EQ(GetMacroParam(0, buf.data(), 400), 400);
    EXPECT_EQ(buf, springRecord(2));
    // The edited part covers more than the macro: deleting it through this reference removes the
    // spring together with its dimension, which stands outside the macro.
    const vlRef part = GetReferenceDocumentPart(VL_PART_EDITED_OBJECT);
    ASSERT_GT(part, 0);
    const auto& doc = host::currentDocument();
    // The count has to be taken before the deletion, because the check below compares against it.
    const std::size_t dimsBefore = doc.objectsOf(ObjectKind::Dimension).size();
    EXPECT_EQ(DeleteObj(part), 1);
    EXPECT_EQ(doc.find(s.macros.at(1)), nullptr);
    EXPECT_NE(doc.find(s.macros.at(0)), nullptr) << "the other spring stays";
    EXPECT_EQ(doc.objectsOf(ObjectKind::Dimension).size(), dimsBefore - 1) << "its dimension goes with it";
    EXPECT_EQ(GetMacroParam(0, buf.data(), 400), 400) << "the record of the run stays available";

    const auto record = springRecord(9);
    // An edit record can be set directly, without a macro in the drawing. Record 9 differs from
    // the record 2 read before, so a stale buffer would be noticed.
    host::setEditRecord(record);
    EXPECT_EQ(GetMacroParam(0, buf.data(), 400), 400);
    EXPECT_EQ(buf, record);
    host::clearEditMode();
    EXPECT_EQ(EditMacroMode(), 0);
}

TEST_F(DocumentModel, DimensionTextsAndGeometry) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    const vlRef texts = CreateArray(VL_ARRAY_TEXTS, 0);
    // The index -1 appends, and the result is the number of items after the call: 1, then 2.
    EXPECT_EQ(AddArrayItem(texts, -1, "js12", 5), 1);
    EXPECT_EQ(AddArrayItem(texts, -1, "*", 5), 2);
    VlDimensionRecord d{};
    d.textFlags = 177;
    d.textArray = texts;
    d.direction = 1;
    d.x1 = 3;
    d.y1 = 0;
    d.x2 = 5;
    d.y2 = 4.25;
    d.dx = -25;
    const vlRef dim = LinDimension(&d);
    ASSERT_GT(dim, 0);
    const host::Object* o = host::currentDocument().find(dim);
    EXPECT_EQ(o->texts, (std::vector<std::string>{"js12", "*"}));
    EXPECT_EQ(+o->dimension.textFlags, 177);
    // Direction 1 measures along y only: from 0 to 4.25 gives 4.25, while the difference of 2 in x
    // and the offset dx play no part. The texts of the array follow the value in their order.
    EXPECT_EQ(host::dimensionValueText(*o), "4.25js12*") << "a vertical dimension measures the height";

    const vlRef areas = CreateArray(VL_ARRAY_AREAS, 0);
    d.textArray = areas;
    EXPECT_EQ(LinDimension(&d), 0) << "texts come only from an array of texts";
    // Taking the array away removes the cause of the refusal above, so the next one can be put
    // down to direction 7.
    d.textArray = 0;
    d.direction = 7;
    EXPECT_EQ(LinDimension(&d), 0);
}

TEST_F(DocumentModel, RequirementsAndTitleBlockAreRewrittenNotDoubled) {
    const SampleDrawing s = buildSampleDrawing();
    const auto& doc = host::currentDocument();
    ASSERT_TRUE(doc.requirements);
    const vlRef req = GetReferenceDocumentPart(VL_PART_REQUIREMENTS);
    // The lookup must return the reference the document itself keeps, since the same reference is
    // used for the deletion below.
    EXPECT_EQ(req, doc.requirements->ref);
    EXPECT_EQ(doc.requirements->lines.size(), 2u);
    EXPECT_DOUBLE_EQ(doc.requirements->area.x2, 180);
    EXPECT_EQ(doc.titleBlock->cells.at(VL_STAMP_NAME), std::vector<std::string>{cp("Пружина тарельчатая")});
    ASSERT_TRUE(doc.roughness);
    EXPECT_EQ(doc.roughness->kind, VL_ROUGHNESS_SHEET);

    EXPECT_EQ(TextLine(4096, 0, 0, "stray"), 0) << "no text target is open";
    OpenStamp();
    // ColumnNumber chooses the cell that the following TextLine writes to, and both need the title
    // block opened by OpenStamp.
    ColumnNumber(VL_STAMP_SCALE);
    TextLine(4096, 0, 0, "5:1");
    CloseStamp();
    EXPECT_EQ(doc.titleBlock->cells.at(VL_STAMP_SCALE), std::vector<std::string>{"5:1"});
    EXPECT_EQ(doc.titleBlock->cells.at(VL_STAMP_NAME).size(), 1u) << "other cells stay";

    EXPECT_EQ(DeleteObj(req), 1);
    EXPECT_EQ(GetReferenceDocumentPart(VL_PART_REQUIREMENTS), 0);
    EXPECT_EQ(OpenTechnicalDemand(CreateArray(VL_ARRAY_AREAS, 0), 0), 0) << "an area array without area";
    (void)s;
}

TEST_F(DocumentModel, SpecificationObjectKeepsColumnsAndLink) {
    const SampleDrawing s = buildSampleDrawing();
    const auto& lines = host::currentDocument().specification;
    ASSERT_EQ(lines.size(), 1u);
    const host::SpcObject& o = lines[0];
    EXPECT_EQ(o.ref, s.spc);
    EXPECT_EQ(o.layout, "graphic.lyt");
    EXPECT_EQ(o.section, 1);
    EXPECT_EQ(o.kind, VL_SPC_KIND_GOST);
    // The pointer is checked with ASSERT because the next lines read through it, and an EXPECT
    // would go on and follow a null pointer.
    ASSERT_NE(o.value(6), nullptr);
    // The leading blanks belong to the text and must be kept, since the column's value is stored
    // as it was passed.
    EXPECT_EQ(o.value(6)->text, "   2");
    EXPECT_EQ(o.value(6)->valueKind, 8);
    EXPECT_EQ(o.value(7)->text, cp("Пакет"));
    ASSERT_EQ(o.links.size(), 1u);
    EXPECT_EQ(o.links[0].ref, s.lastGroup);
    EXPECT_TRUE(o.editWindowShown);
    EXPECT_EQ(vlSpcChangeValue(VL_SPC_COLUMN_NAME, VL_SPC_FIRST_LINE, "late", VL_SPC_TEXT_VALUE), 0)
        << "the object is closed";
    EXPECT_EQ(vlSpcObjectCreate("", VL_SPC_SECTION, VL_SPC_KIND_NATI, 0, 0, 0, 0), 0);
}

TEST_F(DocumentModel, EveryCallIsRecordedWithItsArguments) {
    buildSampleDrawing();
    // The calls are held in a variable of the test's own, so that the iterators found below all
    // refer to one list.
    const auto calls = host::recordedCalls();
    auto count = [&](const std::string& name) {
        return std::count_if(calls.begin(), calls.end(), [&](const host::Call& c) { return c.name == name; });
    };
    // All three rounds ask for a place, but only the two that placed a spring go on to set a
    // record and store the group.
    EXPECT_EQ(count("Placement"), 3);
    EXPECT_EQ(count("SetMacroParam"), 2);
    EXPECT_EQ(count("StoreTmpGroup"), 2);
    const auto set = std::find_if(calls.begin(), calls.end(),
                                  [](const host::Call& c) { return c.name == "SetMacroParam"; });
    ASSERT_EQ(set->args.size(), 6u);
    // A block of memory is logged by its contents and not by its address, so the whole 400-byte
    // record can be checked after the run.
    EXPECT_EQ(set->args[1].type, host::CallArg::Type::Bytes);
    EXPECT_EQ(set->args[1].bytes.size(), 400u);
    EXPECT_EQ(set->args[5].i, -1);
    const auto line =
        std::find_if(calls.begin(), calls.end(), [](const host::Call& c) { return c.name == "LineSeg"; });
    // The arguments count from 0: index 3 is the y of the line's second end and index 4 its style.
    EXPECT_DOUBLE_EQ(line->args[3].d, 10.0);
    EXPECT_EQ(line->args[4].i, VL_STYLE_AXIS);

    const std::string json = host::recordedCallsJson();
    // The object stores this text in the host's code page, as the specification test shows, while
    // the log gives it as readable text again.
    EXPECT_NE(json.find("{\"name\":\"vlSpcChangeValue\",\"args\":[7,1,\"Пакет\",8]}"), std::string::npos);
    host::clearRecordedCalls();
    EXPECT_TRUE(host::recordedCalls().empty());
}

// What a reader that kept a picture learns of the edits since: how many leading objects stayed, and
// whether anything besides the objects changed. Every object changed is not the sheet changed.
TEST(DocumentChanges, TheMarksTellWhatStayedSinceAReaderLooked) {
    using Changes = host::DocumentChanges;
    // For kept, SIZE_MAX means that nothing drawn has changed, a number means that so many leading
    // objects are unchanged, and nullopt means that nothing the reader kept can be used.
    struct Case {
        const char* name;
        std::function<void(Changes&)> edits;
        std::optional<std::size_t> kept;
    };
    const Case cases[] = {
        {"nothing", [](Changes&) {}, SIZE_MAX},
        {"something nothing draws", [](Changes& c) { c.undrawn(); }, SIZE_MAX},
        {"objects from the fourth on", [](Changes& c) { c.objectsFrom(3); }, 3},
        {"every object", [](Changes& c) { c.objectsFrom(0); }, 0},
        {"the sheet", [](Changes& c) { c.all(); }, std::nullopt},
        {"an undrawn change after objects",
         [](Changes& c) {
             // A change that nothing draws must neither raise nor lower the number of kept
             // objects, so the 5 stands.
             c.objectsFrom(5);
             c.undrawn();
         },
         5},
        {"an earlier object after a later one",
         [](Changes& c) {
             // The smallest mark decides and not the last one: of 5 and 2, only the first two
             // objects are sure to be unchanged.
             c.objectsFrom(5);
             c.objectsFrom(2);
         },
         2},
        {"the sheet, then objects",
         [](Changes& c) {
             // Once the whole sheet has changed, a later mark for some objects must not bring the
             // kept picture back.
             c.all();
             c.objectsFrom(4);
         },
         std::nullopt},
        {"a copy assigned over it", [](Changes& c) { c = Changes(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Changes changes;
        // This mark comes before the reader looks and must not count. If it did, the case without
        // edits would answer 7 instead of SIZE_MAX.
        changes.objectsFrom(7);
        const std::uint64_t seen = changes.revision();
        c.edits(changes);
        EXPECT_EQ(changes.keptSince(seen), c.kept);
    }
    // More marks than are kept: the oldest are merged, which can only say less, never more.
    Changes many;
    many.objectsFrom(7);
    const std::uint64_t seen = many.revision();
    // The marks run from 10 to 79, so the exact answer is 10. A smaller number or none only costs
    // the reader extra drawing, while a larger one would leave changed objects in its picture.
    for (std::size_t i = 0; i < 70; ++i) {
        many.objectsFrom(10 + i);
    }
    const std::optional<std::size_t> kept = many.keptSince(seen);
    EXPECT_TRUE(!kept || *kept <= 10);
    // A revision the document never had (a reader of another document, made later) knows nothing.
    Changes older;
    // This one must be made after the other: its revision has to be one that the older object
    // never gave out, although neither has been edited.
    const Changes later;
    EXPECT_EQ(older.keptSince(later.revision()), std::nullopt);
}

} // namespace
