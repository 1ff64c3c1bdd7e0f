// Placement, dimensions, specification and the whole build, checked in the document the stand-in host
// holds afterwards.
#include "core/cp1251.h"
#include "rules/scale_window_rules.h"
#include "sheet_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace spr::testing {
namespace {

namespace fs = std::filesystem;

// Drops the objects marked temporary, so that a count means the macros that stay on the sheet and
// not a phantom as well. The pointers refer to the document's own objects: the caller owns none of
// them and must not use them after the document is gone.
std::vector<const host::Object*> placedMacros(const host::Document& doc) {
    std::vector<const host::Object*> out;
    for (const auto* o : doc.objectsOf(host::ObjectKind::Macro)) {
        if (!o->temporary) {
            out.push_back(o);
        }
    }
    return out;
}

// Applies the same filter to dimensions and keeps the order in which the document lists them.
// ScaleTwoLowersTheOuterDiameterLine depends on that order, because it takes element 0 as the
// outer diameter line.
std::vector<const host::Object*> placedDimensions(const host::Document& doc) {
    std::vector<const host::Object*> out;
    for (const auto* o : doc.objectsOf(host::ObjectKind::Dimension)) {
        if (!o->temporary) {
            out.push_back(o);
        }
    }
    return out;
}

// ---- dimensions ----

struct DimensionCase {
    const char* name;
    // Goes into the record's accuracyGroup and, together with the thickness, decides which
    // tolerance texts are expected. The same group can give different texts: the two rows of group
    // 1 differ only in thickness, 2.5 against 4.
    int group;
    double thickness;
    // Expected as the single text of both diameter dimensions, so one value serves for the outer
    // and the inner diameter.
    const char* diameter;
    // Expected as the single text of the thickness dimension.
    const char* grade;
    // Expected as the first of the two texts on the height dimension; the second is an asterisk in
    // every row.
    const char* js;
};

class DetailDimensions : public DrawingTest, public ::testing::WithParamInterface<DimensionCase> {};

TEST_P(DetailDimensions, TextsFollowTheAccuracyGroup) {
    const DimensionCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.accuracyGroup = c.group;
    r.thickness = c.thickness;
    // Scheme 2 with no series count and one parallel spring is the way a single spring is
    // described, as the detail drawing needs it.
    r.assemblyScheme = 2;
    r.seriesCount = 0;
    r.parallelCount = 1;
    r.imageKind = recordValue(ImageKind::Section);
    r.drawingKind = recordValue(DrawingKind::Detail);
    drawInMacro();
    drawDimensions(design, choices);
    const auto dims = placedDimensions(doc());
    // Five dimensions are expected for a detail: two diameters, the thickness, the cone height and
    // the free height. The loop below tells them apart by their fields and not by their position,
    // so the drawing order may change without breaking the test.
    ASSERT_EQ(dims.size(), 5U);
    const SectionPointSet& p = design.sectionPoints[0];
    int diameters = 0;
    for (const auto* d : dims) {
        const VlDimensionRecord& rec = d->dimension;
        EXPECT_EQ(rec.arrow1, 2);
        EXPECT_EQ(rec.arrow2, 2);
        EXPECT_EQ(rec.valueShown, 1);
        // The diameter sign has to be tested before the text flags. Diameter dimensions carry
        // flags 49 just like the thickness dimension, so with the branches swapped they would be
        // checked against the thickness values.
        if (rec.diameterSign == 1) {
            ++diameters;
            // The unary plus hands the macro a plain value. Without it the macro would bind a
            // reference to the record's field.
            EXPECT_EQ(+rec.textFlags, 49);
            EXPECT_EQ(rec.direction, 0);
            EXPECT_EQ(d->texts, std::vector<std::string>{c.diameter});
        } else if (rec.textFlags == 49) { // thickness
            EXPECT_EQ(rec.direction, 2);
            EXPECT_DOUBLE_EQ(+rec.x1, p[P1].x);
            EXPECT_DOUBLE_EQ(+rec.y2, p[P3].y);
            EXPECT_DOUBLE_EQ(+rec.dx, 10);
            EXPECT_EQ(d->texts, std::vector<std::string>{c.grade});
        } else if (rec.textFlags == 1) { // cone height
            EXPECT_EQ(+rec.textPosition, -1);
            // The offset comes to -50, and ThicknessAndCone expects the same value for its cone
            // dimension.
            EXPECT_DOUBLE_EQ(+rec.dx, -40 - 10);
            EXPECT_TRUE(d->texts.empty());
        } else {
            EXPECT_EQ(+rec.textFlags, 177);
            EXPECT_EQ(+rec.leaderLength, 10);
            // The height is measured on the axis, from the level of P1 up by the free height. The
            // offset of -45 is also what the PackageHeight rows at scale 1 expect.
            EXPECT_DOUBLE_EQ(+rec.x1, 0);
            EXPECT_DOUBLE_EQ(+rec.y1, p[P1].y);
            EXPECT_DOUBLE_EQ(+rec.y2, p[P1].y + r.freeHeight);
            EXPECT_DOUBLE_EQ(+rec.dx, -25 - 20);
            EXPECT_EQ(d->texts, (std::vector<std::string>{c.js, "*"}));
        }
    }
    // Counted separately because the loop would accept any mixture of the kinds; this makes sure
    // that exactly two of the five were diameters.
    EXPECT_EQ(diameters, 2);
}

INSTANTIATE_TEST_SUITE_P(Groups, DetailDimensions,
                         ::testing::Values(DimensionCase{"group1_t2_5", 1, 2.5, "h13", "", ""},
                                           DimensionCase{"group1_t4", 1, 4, "h13", "IT12", "js15"},
                                           DimensionCase{"group2_t8", 2, 8, "h14", "IT14", "js16"},
                                           DimensionCase{"group3_t0_8", 3, 0.8, "h15", "IT13", "js12"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Placing the drawn spring in the host and what the placement stores.
class SpringPlacement : public DrawingTest {
protected:
    // Two springs placed, the first at an angle too small to count, then Esc; no specification.
    std::vector<const host::Object*> placeTwoThenCancel() {
        // The third number is the angle. 0.0005 is small enough to be treated as no rotation,
        // while the 15.0 of the next answer has to arrive unchanged; TinyAngleIsNotARotation
        // checks both.
        host::queuePlacement({20, 30, 0.0005});
        host::queuePlacement({60, 30, 15.0});
        host::queuePlacementCancel();
        // Switched off so that CancelStoresNothing can demand an empty specification even though
        // two springs were placed.
        choices.specification = false;
        placeAssemblySprings(design, Dictionary{}, choices);
        return placedMacros(doc());
    }

    // An assembly of three placed copies, the state changed between the rounds, then Esc.
    std::vector<const host::Object*> placeThreeChangingTheState() {
        design.paramBlock.unused0[3] = 0xA5; // bytes the module does not know travel along too
        design.paramBlock.drawingKind = recordValue(DrawingKind::Assembly);
        design.paramBlock.imageKind = recordValue(ImageKind::Section);
        int round = 0;
        // Answers each placement query in turn. The state is changed before the answer is
        // returned, so the copy stored for that round has to carry the new row number: 100, 101
        // and 102 for the three copies. The fourth query gets no answer, which ends the placement
        // as Esc does.
        host::setPlacementProvider([&](const host::PlacementQuery&) -> std::optional<host::PlacementAnswer> {
            if (round == 3) {
                return std::nullopt;
            }
            // Each round draws anew from the state: change it between the rounds.
            design.paramBlock.selectedRowNumber = 100 + round;
            ++round;
            // The counter has already been raised here, so the copies land at x = 50, 100 and 150
            // and not at 0, 50 and 100. AssemblyStoresEveryPlacedCopyWithItsOwnRecord computes its
            // positions as 50 * (i + 1) to match.
            return host::PlacementAnswer{50.0 * round, 80, 0.0};
        });
        placeAssemblySprings(design, Dictionary{}, choices);
        // The provider holds a reference to the local round counter, so it must be removed before
        // this function returns. Left in place, a later query would use a variable that no longer
        // exists.
        host::setPlacementProvider({});
        return placedMacros(doc());
    }
};

TEST_F(SpringPlacement, AssemblyViewOfThreeSeriesSpringsHasDiameterAndPackageHeight) {
    spring_t& r = design.paramBlock;
    r.assemblyScheme = 0;
    r.seriesCount = 3;
    r.parallelCount = 1;
    r.imageKind = recordValue(ImageKind::View);
    r.drawingKind = recordValue(DrawingKind::Assembly);
    choices.dimensions = true;
    drawInMacro();
    drawDimensions(design, choices);
    // The record went in with a parallel count of 1 and comes out with 0, so drawing a series
    // package changes the caller's record. Code that needs the old count has to save it before
    // drawing.
    EXPECT_EQ(r.parallelCount, 0);
    const auto dims = placedDimensions(doc());
    ASSERT_EQ(dims.size(), 2U);
    const SectionPointSet& p = design.sectionPoints[0];
    // Either of the two dimensions may be the height. If neither has flags 177 this falls back to
    // the second one, and the next check then reports the mismatch.
    const VlDimensionRecord& height =
        dims[0]->dimension.textFlags == 177 ? dims[0]->dimension : dims[1]->dimension;
    EXPECT_EQ(+height.textFlags, 177);
    EXPECT_DOUBLE_EQ(+height.x1, p[P4].x);
    // Three springs of free height 2.9 make 8.7, but the package does not start at zero: it runs
    // from -2.9 to 5.8, since in scheme 0 one spring lies below the origin.
    EXPECT_DOUBLE_EQ(+height.y1, -2.9);
    EXPECT_DOUBLE_EQ(+height.x2, p[P1].x);
    EXPECT_NEAR(+height.y2, 2 * 2.9, 1e-12);
}

// Finds the first dimension with the given text flags, or returns null if there is none. Diameters
// are skipped because they share flags 49 with the thickness dimension. The result points into the
// document's object and not into the vector passed in, so it stays usable after the vector is
// gone.
const VlDimensionRecord* findDimension(const std::vector<const host::Object*>& dims, std::int32_t flags) {
    for (const auto* d : dims) {
        if (d->dimension.diameterSign == 0 && d->dimension.textFlags == flags) {
            return &d->dimension;
        }
    }
    return nullptr;
}

// The value lies outside the section points on purpose, so it must be compared before it is used
// as an index.
constexpr std::size_t kAxis = 99; // x = 0 instead of a section point

struct HeightCase {
    const char* name;
    int scheme, series, parallel;
    double scale;
    // Both x columns hold an index into the first spring's section points, or kAxis. The y columns
    // and dx are coordinates and are compared directly.
    std::size_t x1;
    double y1;
    std::size_t x2;
    double y2, dx;
};

class PackageHeight : public DrawingTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(PackageHeight, EndsFollowTheSchemeAndTheParityOfTheCount) {
    const HeightCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.assemblyScheme = c.scheme;
    r.seriesCount = c.series;
    r.parallelCount = c.parallel;
    r.viewScale = c.scale;
    r.imageKind = recordValue(ImageKind::View);
    drawInMacro();
    drawDimensions(design, choices);
    // The vector is a temporary that ends with this statement. Keeping the pointer is fine because
    // findDimension returns the address of the record inside the document's object.
    const VlDimensionRecord* h = findDimension(placedDimensions(doc()), 177);
    ASSERT_NE(h, nullptr);
    const SectionPointSet& p = design.sectionPoints[0];
    // The axis value is tested first, so the point set is never indexed with 99.
    const auto xOf = [&](std::size_t i) { return i == kAxis ? 0.0 : p[i].x; };
    EXPECT_EQ(h->direction, 1);
    EXPECT_DOUBLE_EQ(+h->x1, xOf(c.x1));
    // The ends are sums and products of the free height or of a cosine, so they are compared with
    // a tolerance and not for equality.
    EXPECT_NEAR(+h->y1, c.y1, 1e-9);
    EXPECT_DOUBLE_EQ(+h->x2, xOf(c.x2));
    EXPECT_NEAR(+h->y2, c.y2, 1e-9);
    EXPECT_NEAR(+h->dx, c.dx, 1e-9);
}

// l0 = 2.9, s3 = 0.9, D1 = 40; a parallel package's set 0 sits one step b above 0.
const double kStep = 2 * std::cos(0.0785398) + 0.005235;

INSTANTIATE_TEST_SUITE_P(Packages, PackageHeight,
                         ::testing::Values(HeightCase{"scheme0_two_even", 0, 2, 1, 1, P4, -2.9, P4, 2.9, -45},
                                           HeightCase{"scheme1_three_odd", 1, 3, 1, 1, P1, 0, P4, 3 * 2.9,
                                                      -45},
                                           HeightCase{"scheme1_two_even_scale2", 1, 2, 1, 2, P1, 0, P1,
                                                      2 * 2.9, -10 - 40.0 / 3 * 2},
                                           HeightCase{"scheme1_one", 1, 1, 1, 1, P1, 0, P4, 2.9, -45},
                                           HeightCase{"scheme2_three", 2, 0, 3, 1, kAxis, kStep, kAxis,
                                                      4 * 2.0 + 1.0 + 0.012, -45}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ThicknessCase {
    const char* name;
    int type;
    int scheme, series;
    // Holds the record's number and not the enum: the rows use 0 for a detail drawing and 1 for an
    // assembly.
    int drawingKind;
    bool dimensions;
    std::size_t from; // x of the thickness dimension's first point
    // A factor, 0 or 1. With thickness 2 and travel 0.9, a value of 1 puts the second point of the
    // thickness dimension 2 * 2 = 4 lower and that of the cone dimension 2 * 0.9 = 1.8 lower.
    double lowered;   // how far both second points sit below their section points, in t and s3
};

class ThicknessAndCone : public DrawingTest, public ::testing::WithParamInterface<ThicknessCase> {};

TEST_P(ThicknessAndCone, PointsByTypeAndDrawing) {
    const ThicknessCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.executionType = c.type;
    r.outerBearingWidth = 1;
    r.innerBearingWidth = 0.5;
    r.assemblyScheme = c.scheme;
    r.seriesCount = c.series;
    r.parallelCount = 1;
    r.imageKind = recordValue(ImageKind::Section);
    r.drawingKind = c.drawingKind;
    choices.dimensions = c.dimensions;
    drawInMacro();
    drawDimensions(design, choices);
    const auto dims = placedDimensions(doc());
    const SectionPointSet& p = design.sectionPoints[0];
    const VlDimensionRecord* t = findDimension(dims, 49);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->direction, 2);
    EXPECT_DOUBLE_EQ(+t->x1, p[c.from].x);
    // The height of the first point comes from P1 in every row, even where its x is taken from P2.
    EXPECT_DOUBLE_EQ(+t->y1, p[P1].y);
    EXPECT_DOUBLE_EQ(+t->x2, p[P3].x);
    EXPECT_NEAR(+t->y2, p[P3].y - c.lowered * 2 * r.thickness, 1e-12);
    const VlDimensionRecord* cone = findDimension(dims, 1);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->direction, 1);
    EXPECT_DOUBLE_EQ(+cone->x1, 0);
    EXPECT_DOUBLE_EQ(+cone->y1, p[P1].y);
    EXPECT_DOUBLE_EQ(+cone->x2, p[P6].x);
    EXPECT_NEAR(+cone->y2, p[P6].y - c.lowered * 2 * r.maxTravel, 1e-12);
    EXPECT_DOUBLE_EQ(+cone->dx, -40 - 10);
}

// Type 4 measures the thickness from P1, types 2 and 3 from P2. The second points are lowered only
// in the row that combines type 3, an assembly and dimensions switched on; the type 2 assembly
// without them keeps its points.
INSTANTIATE_TEST_SUITE_P(Types, ThicknessAndCone,
                         ::testing::Values(ThicknessCase{"type2_detail", 2, 2, 0, 0, false, P2, 0},
                                           ThicknessCase{"type3_detail", 3, 2, 0, 0, false, P2, 0},
                                           ThicknessCase{"type4_detail", 4, 2, 0, 0, false, P1, 0},
                                           ThicknessCase{"type3_assembly_with_sizes", 3, 1, 1, 1, true, P2,
                                                         1},
                                           ThicknessCase{"type2_assembly_without", 2, 0, 1, 1, false, P2, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SpringPlacement, ScaleTwoLowersTheOuterDiameterLine) {
    design.paramBlock.viewScale = 2;
    drawInMacro();
    drawDimensions(design, choices);
    const auto dims = placedDimensions(doc());
    ASSERT_FALSE(dims.empty());
    // At scale 2 the line is expected at -30 - 5.8 = -35.8. The end point stays at x = 20, half of
    // the outer diameter of 40, so the scale does not stretch the measured points.
    EXPECT_DOUBLE_EQ(dims[0]->dimension.dy, -30 - 2 * 2.9);
    EXPECT_DOUBLE_EQ(dims[0]->dimension.x2, 20);
}

// ---- placement ----

TEST_F(SpringPlacement, AssemblyStoresEveryPlacedCopyWithItsOwnRecord) {
    // Each copy must carry the state as it was when that copy was stored.
    const auto macros = placeThreeChangingTheState();
    ASSERT_EQ(macros.size(), 3U);
    for (std::size_t i = 0; i < macros.size(); ++i) {
        // The current state serves as the model for each copy, with the row number put back to
        // that round's value. This works because the row number is the one field the provider
        // changed between the rounds.
        spring_t copy = design.paramBlock;
        copy.selectedRowNumber = static_cast<std::int32_t>(100 + i);
        const auto bytes = recordBytes(copy);
        // The size is asserted before memcmp, which would otherwise read beyond a shorter record.
        // Comparing raw bytes also covers the unused byte set to 0xA5, which a comparison by named
        // fields would miss.
        ASSERT_EQ(macros[i]->record.size(), kSpringRecordSize);
        EXPECT_EQ(std::memcmp(macros[i]->record.data(), bytes.data(), kSpringRecordSize), 0) << "copy " << i;
        EXPECT_DOUBLE_EQ(macros[i]->frame.x, 50.0 * static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(macros[i]->frame.y, 80);
        EXPECT_TRUE(macros[i]->kept);
    }
}

TEST_F(SpringPlacement, AssemblyGetsOneSpecificationOfThePlacedCopies) {
    const auto macros = placeThreeChangingTheState();
    ASSERT_EQ(macros.size(), 3U);
    ASSERT_EQ(doc().specification.size(), 1U);
    const host::SpcObject& spc = doc().specification[0];
    EXPECT_EQ(spc.layout, "graphic.lyt");
    EXPECT_EQ(spc.section, 1);
    EXPECT_EQ(spc.kind, VL_SPC_KIND_GOST);
    ASSERT_NE(spc.value(5), nullptr);
    // The document holds CP1251 text, so it is converted before being compared with the UTF-8
    // literal. The line break and the trailing space belong to the expected text.
    EXPECT_EQ(cp1251ToUtf8(spc.value(5)->text), "Пружина тарельчатая 1-1-1-\r\n40.00x20.40x2.00x0.90 ");
    EXPECT_EQ(spc.value(5)->valueKind, 8);
    ASSERT_NE(spc.value(6), nullptr);
    // The count is padded with blanks to four characters.
    EXPECT_EQ(spc.value(6)->text, "   1");
    ASSERT_NE(spc.value(7), nullptr);
    EXPECT_EQ(cp1251ToUtf8(spc.value(7)->text), "Пакет");
    // The line lists the placed springs, not the phantom of the round cancelled by Esc.
    ASSERT_EQ(spc.links.size(), macros.size());
    // The links have to follow the order of placement, not merely contain the same references.
    for (std::size_t i = 0; i < macros.size(); ++i) {
        EXPECT_EQ(spc.links[i].ref, macros[i]->ref);
        EXPECT_EQ(spc.links[i].mode, 1);
    }
    EXPECT_TRUE(spc.editWindowShown);
}

TEST_F(SpringPlacement, EscBeforeAnyPlacementMakesNoSpecification) {
    // The specification option keeps the fixture's setting, under which the tests with a placed
    // spring do get a specification. The empty result therefore comes from the cancel alone.
    host::queuePlacementCancel();
    placeAssemblySprings(design, Dictionary{}, choices);
    EXPECT_TRUE(placedMacros(doc()).empty());
    EXPECT_TRUE(doc().specification.empty());
}

TEST_F(SpringPlacement, NatiSpringGetsTheNatiSpecificationKind) {
    // The kind is chosen from the method name in the record; with the fixture's own name the
    // earlier test gets VL_SPC_KIND_GOST.
    setRecordText(design.paramBlock.methodName, "NATI");
    host::queuePlacement({10, 10, std::nullopt});
    host::queuePlacementCancel();
    placeAssemblySprings(design, Dictionary{}, choices);
    ASSERT_EQ(doc().specification.size(), 1U);
    EXPECT_EQ(doc().specification[0].kind, VL_SPC_KIND_NATI);
}

TEST_F(SpringPlacement, EditingAPlacedSpringMakesNoSecondSpecification) {
    host::queuePlacement({10, 10, std::nullopt});
    host::queuePlacementCancel();
    placeAssemblySprings(design, Dictionary{}, choices);
    ASSERT_EQ(doc().specification.size(), 1U);

    const vlRef macro = placedMacros(doc()).at(0)->ref;
    // From here on the host reports a macro under edit. The placement still stores a new macro,
    // which makes two, but it must not add a second specification line.
    host::setEditMacro(macro);
    host::queuePlacement({30, 10, std::nullopt});
    host::queuePlacementCancel();
    placeAssemblySprings(design, data.dictionary, choices);
    EXPECT_EQ(doc().specification.size(), 1U);
    EXPECT_EQ(placedMacros(doc()).size(), 2U);
}

TEST_F(SpringPlacement, TinyAngleIsNotARotation) {
    const auto macros = placeTwoThenCancel();
    ASSERT_EQ(macros.size(), 2U);
    // An exact comparison on purpose: the angle must have been replaced by zero, and a leftover
    // 0.0005 would fail.
    EXPECT_EQ(macros[0]->frame.angle, 0.0);
    EXPECT_DOUBLE_EQ(macros[1]->frame.angle, 15.0);
}

TEST_F(SpringPlacement, CancelStoresNothing) {
    EXPECT_EQ(placeTwoThenCancel().size(), 2U) << "the phantom of the cancelled round is not kept";
    EXPECT_TRUE(doc().specification.empty());
}

// ---- documents and the whole build ----

TEST_F(SpringPlacement, NewDocumentRecordAndScaledView) {
    const VlDocumentRecord& rec = doc().record;
    EXPECT_EQ(cp1251ToUtf8(rec.comment),
              "Торвекс. 2D пружина тарельчатая. Пружина смоделированна модулем tlv_cpr.dll");
    EXPECT_EQ(+rec.sheetCount, 1);
    EXPECT_EQ(rec.drawingStandard, 1);
    EXPECT_EQ(rec.sheetFormat, 3);
    EXPECT_EQ(rec.formatMultiple, 1);
    EXPECT_EQ(rec.orientation, 1);

    // Taken before the call so that the test can show that answering no leaves the number of
    // documents unchanged.
    const int before = host::documentCount();
    int asked = 0;
    // Counts the questions and answers no to each. The same callback stays installed for the
    // editing part below, where the count must remain at 1.
    choices.ask = [&](const std::string& q) {
        ++asked;
        EXPECT_EQ(q, "Создать новый документ?");
        return false;
    };
    design.paramBlock.viewScale = 2;
    prepareDrawingDocument(design, Dictionary{}, choices);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host::documentCount(), before);
    EXPECT_EQ(design.documentCreated, 0);
    ASSERT_FALSE(doc().views.empty());
    // Refusing a new document does not skip the view: at a scale of 2 one is still added to the
    // present document, and it is the last in the list.
    EXPECT_EQ(+doc().views.back().record.scale, 2.0);
    EXPECT_EQ(doc().views.back().kindParam, 0);
    EXPECT_EQ(+doc().views.back().record.colour, 0x0A140AU);

    design.entryMode = EntryMode::Edit; // editing: no question, no document, the scaled view still made
    // Both calls add a view to the same document, so the editing part compares with the count at
    // this point and not with a fixed number.
    const std::size_t views = doc().views.size();
    prepareDrawingDocument(design, data.dictionary, choices);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host::documentCount(), before);
    EXPECT_EQ(doc().views.size(), views + 1);
}

// The detail drawing of a parallel package of four at 2:1, placed at an angle of 30°.
class ParallelPackageDetail : public SheetTest {
protected:
    // Runs the whole build once per test; the tests then look only at what it left behind. The
    // template must be written before the build, which reads it for the technical requirements.
    void SetUp() override {
        SheetTest::SetUp();
        writeTemplate("1. Твердость $HRC$ HRC.\r\n");
        spring_t& r = design.paramBlock;
        r.assemblyScheme = 2;
        r.seriesCount = 0;
        r.parallelCount = 4;
        // Deliberately different from the maximum travel of 0.9. The stored spring must carry the
        // maximum while the caller's record gets 0.45 back, and equal values would hide a mix-up.
        r.workingTravel = 0.45;
        design.schemeText = "параллельная";
        applyScaleChoice(design, "2:1");
        choices.drawingKind = DrawingKind::Detail;
        // Asks for a view although a detail is drawn as a section; RestoresTheState expects the
        // build to have changed this choice.
        choices.imageKind = ImageKind::View;
        choices.detailPageActive = true;
        choices.createNewDocument = true;
        // One answer and no cancel are enough, because a detail is placed once and does not repeat
        // until Esc as an assembly does.
        host::queuePlacement({100, 150, 30.0});
        outcome = runBuild2D(design, data, choices);
    }
    BuildOutcome outcome;
};

// For the drawing the package is reduced to one spring, and the package values have to be back
// afterwards. The image kind in the choices is the exception: it went in as View and stays
// Section.
TEST_F(ParallelPackageDetail, RestoresTheState) {
    const spring_t& r = design.paramBlock;
    EXPECT_TRUE(outcome.problems.empty());
    EXPECT_EQ(choices.imageKind, ImageKind::Section);
    EXPECT_EQ(r.parallelCount, 4);
    EXPECT_EQ(r.assemblyScheme, 2);
    EXPECT_EQ(r.seriesCount, 0);
    EXPECT_EQ(r.workingTravel, 0.45);
    EXPECT_EQ(design.schemeText, "параллельная");
    EXPECT_EQ(design.documentCreated, 1);
}

TEST_F(ParallelPackageDetail, DrawsOneSpring) {
    const spring_t& r = design.paramBlock;
    EXPECT_TRUE(outcome.problems.empty());
    ASSERT_EQ(host::placementQueries().size(), 1U);
    // The host is offered 90 degrees, but the placed macro takes the 30 degrees of the answer.
    EXPECT_EQ(host::placementQueries()[0].angle, 90.0);
    const auto macros = placedMacros(doc());
    ASSERT_EQ(macros.size(), 1U);
    EXPECT_DOUBLE_EQ(macros[0]->frame.angle, 30.0);
    // One spring in section has two hatched halves; a package of four would give more.
    EXPECT_EQ(contentsOf(doc(), macros[0]->ref).hatches.size(), 2U);
    // The stored bytes are copied into a real record before its fields are read, since a byte
    // buffer need not be aligned for the struct.
    spring_t stored{};
    copyRecordIn(stored, std::span<const std::uint8_t, kSpringRecordSize>(macros[0]->record.data(),
                                                                          kSpringRecordSize));
    EXPECT_EQ(stored.parallelCount, 1);
    EXPECT_EQ(stored.assemblyScheme, 2);
    EXPECT_EQ(stored.imageKind, recordValue(ImageKind::Section));
    EXPECT_EQ(stored.drawingKind, recordValue(DrawingKind::Detail));
    EXPECT_EQ(stored.workingTravel, r.maxTravel);
    EXPECT_EQ(placedDimensions(doc()).size(), 5U);

    ASSERT_TRUE(doc().requirements.has_value());
    EXPECT_EQ(utf8(doc().requirements->lines), std::vector<std::string>{"1. Твердость 42...50 HRC."});
    ASSERT_TRUE(doc().titleBlock.has_value());
    EXPECT_EQ(doc().titleBlock->cells.at(VL_STAMP_SCALE), std::vector<std::string>{"2:1"});
    ASSERT_TRUE(doc().roughness.has_value());
    EXPECT_EQ(doc().roughness->kind, VL_ROUGHNESS_SHEET);
    EXPECT_EQ(doc().roughness->flag, VL_ROUGHNESS_SHEET_FLAG);
    EXPECT_TRUE(doc().specification.empty());
    EXPECT_FALSE(host::attributeTypes().empty());
    // The detail view and the scaled view of the scale 2:1, with their parameters.
    ASSERT_EQ(doc().views.size(), 2U);
    EXPECT_EQ(doc().views[0].kindParam, 0);
    EXPECT_EQ(doc().views[1].kindParam, 3);
    EXPECT_EQ(+doc().views[1].record.scale, 2.0);
}

TEST_F(SpringPlacement, AssemblyBuildPlacesUntilCancelledWithoutQuestions) {
    choices.drawingKind = DrawingKind::Assembly;
    choices.imageKind = ImageKind::CrossSection;
    // Any question fails the test, but the build still gets an answer and runs to its end, so the
    // later checks report as well.
    choices.ask = [](const std::string& q) -> bool {
        ADD_FAILURE() << "asked " << q;
        return false;
    };
    // Element 0 records that the callback was told placing had begun, element 1 that it had ended.
    // Both must be set, or a caller that reacts to the start would never hear of the end.
    bool phases[2] = {false, false};
    choices.placementPhase = [&](bool placing) { phases[placing ? 0 : 1] = true; };
    host::queuePlacement({10, 10, std::nullopt});
    host::queuePlacement({40, 10, std::nullopt});
    host::queuePlacementCancel();
    runBuild2D(design, data, choices);
    EXPECT_EQ(placedMacros(doc()).size(), 2U);
    EXPECT_TRUE(placedDimensions(doc()).empty());
    EXPECT_EQ(doc().specification.size(), 1U);
    // An assembly keeps the cross-section that was chosen, whereas the detail build replaces the
    // chosen image kind with a section.
    EXPECT_EQ(design.paramBlock.imageKind, recordValue(ImageKind::CrossSection));
    EXPECT_EQ(design.paramBlock.drawingKind, recordValue(DrawingKind::Assembly));
    EXPECT_TRUE(phases[0] && phases[1]);
}

} // namespace
} // namespace spr::testing
