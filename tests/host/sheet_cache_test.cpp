// The sheet widget keeps what it painted between edits: whatever the drawing went through, what it
// shows must be what a widget that paints the drawing afresh shows.
#include "qt_support.h"
#include "sheet_view.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace spr::test {
namespace {

using host::SheetView;

constexpr QSize kSize(900, 640);

// An A3 landscape sheet with a view at 1:1, so that view millimetres are sheet millimetres.
void blankSheet() {
    vapi2d5::resetHost();
    VlDocumentRecord record{};
    record.sheetFormat = 3;
    record.orientation = 1;
    PascalCreateDocument(&record);
    VlViewRecord view{};
    view.scale = 1.0;
    int32_t number = 0;
    CreateSheetView(&view, &number);
}

QImage shown(SheetView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view shown at the test's size on the current drawing.
void showCurrent(SheetView& view) {
    view.resize(kSize);
    view.show();
    view.setDocument(&vapi2d5::currentDocument());
}

// A widget that has not painted the drawing before.
QImage fresh(const std::function<void(SheetView&)>& sameView) {
    SheetView view;
    showCurrent(view);
    sameView(view);
    return shown(view);
}

// Ink at the pixel or next to it: a thin line at a small zoom may fall between two pixels.
bool darkAt(const QImage& image, QPointF at) {
    const QPoint p = at.toPoint();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(p + QPoint(dx, dy)).lightness() < 100) {
                return true;
            }
        }
    }
    return false;
}

// The title block's first column written, the sheet's own texts painted when the text comes.
void titleText(SheetView& view) {
    OpenStamp();
    ColumnNumber(VL_STAMP_NAME);
    view.documentChanged();
    shown(view);
    TextLine(4096, 0, 0, "SPRING 40x20");
    CloseStamp();
}

struct Edit {
    const char* name;
    // Changes the drawing holding line `a` and macro `b` (one line in it), which `view` painted;
    // `a` stays where it is, the line of `b` is shown or not.
    std::function<void(SheetView& view, vlRef a, vlRef b)> apply;
    bool bShown;
};

TEST(SheetCache, WhatIsShownAfterAnEditIsTheDrawingAsItIsNow) {
    QtReady ready;
    const auto paintNow = [](SheetView& view) {
        view.documentChanged();
        shown(view);
    };
    const Edit edits[] = {
        {"a line added", [](SheetView&, vlRef, vlRef) { LineSeg(60.0, 200.0, 300.0, 200.0, VL_STYLE_MAIN); },
         true},
        {"the macro deleted", [](SheetView&, vlRef, vlRef b) { DeleteObj(b); }, false},
        {"the macro deleted by the program",
         [](SheetView&, vlRef, vlRef b) { vapi2d5::deletePlacedMacro(b); }, false},
        {"the macro moved away", [](SheetView&, vlRef, vlRef b) { MoveObj(b, 0.0, 40.0); }, false},
        {"the macro turned away", [](SheetView&, vlRef, vlRef b) { RotateObj(b, 60.0, 150.0, 90.0); }, false},
        {"nothing changed", [](SheetView&, vlRef, vlRef) {}, true},
        {"a move undone, then a line added",
         [&](SheetView& view, vlRef, vlRef b) {
             const vapi2d5::Document before = vapi2d5::currentDocument();
             MoveObj(b, 0.0, 40.0);
             paintNow(view);
             vapi2d5::restoreCurrentDocument(before);
             LineSeg(60.0, 200.0, 300.0, 200.0, VL_STYLE_MAIN);
         },
         true},
        {"an edit run that placed nothing",
         [&](SheetView& view, vlRef, vlRef b) {
             vapi2d5::setEditMacro(b);
             DeleteObj(b);
             LineSeg(60.0, 200.0, 300.0, 200.0, VL_STYLE_MAIN);
             paintNow(view);
             vapi2d5::finishEditRun();
         },
         true},
        {"a title block text written", [](SheetView& view, vlRef, vlRef) { titleText(view); }, true},
        {"the title block deleted",
         [&](SheetView& view, vlRef, vlRef) {
             titleText(view);
             paintNow(view);
             DeleteObj(vapi2d5::currentDocument().titleBlock->ref);
         },
         true},
        {"a requirement written",
         [&](SheetView& view, vlRef, vlRef) {
             const vlRef area = CreateArray(VL_ARRAY_AREAS, 0);
             const VlAreaItem box{200, 60, 380, 120};
             AddArrayItem(area, -1, &box, sizeof box);
             OpenTechnicalDemand(area, 0);
             paintNow(view);
             TextLine(4096, 0, 0, "1. 42...50 HRC.");
             CloseTechnicalDemand();
         },
         true},
        {"the roughness sign set",
         [](SheetView&, vlRef, vlRef) { SpecRough(VL_ROUGHNESS_SHEET, VL_ROUGHNESS_SHEET_FLAG, "Ra 3.2"); },
         true},
        {"the sheet turned upright",
         [](SheetView& view, vlRef, vlRef) {
             VlDocumentRecord record = vapi2d5::currentDocument().record;
             record.orientation = 0;
             SetObjParam(vapi2d5::currentDocument().ref, &record, sizeof record, VL_PARAM_DOCUMENT);
             view.fitToSheet();
         },
         true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        blankSheet();
        SheetView view;
        showCurrent(view);
        shown(view);
        const vlRef a = LineSeg(60.0, 100.0, 300.0, 100.0, VL_STYLE_MAIN);
        paintNow(view);
        const vlRef b = Macro(0);
        LineSeg(60.0, 150.0, 300.0, 150.0, VL_STYLE_MAIN);
        EndObj();
        view.documentChanged();
        const QImage withBoth = shown(view);
        ASSERT_TRUE(darkAt(withBoth, view.toWidget({180.0, 100.0})));
        ASSERT_TRUE(darkAt(withBoth, view.toWidget({180.0, 150.0})));
        ASSERT_EQ(view.macroAt({180.0, 150.0}), b);

        edit.apply(view, a, b);
        view.documentChanged();
        const QImage after = shown(view);
        EXPECT_TRUE(darkAt(after, view.toWidget({180.0, 100.0})));
        EXPECT_EQ(darkAt(after, view.toWidget({180.0, 150.0})), edit.bShown);
        EXPECT_EQ(view.macroAt({180.0, 150.0}) == b, edit.bShown);
        EXPECT_TRUE(after == fresh([](SheetView&) {}));
    }
}

// The sheet's own parts written on a sheet whose picture held nothing else: no object was pictured,
// so an extension by objects alone would leave them out.
TEST(SheetCache, TheSheetsOwnPartsShowOnASheetThatHeldNoObjects) {
    QtReady ready;
    const std::pair<const char*, std::function<void(SheetView&)>> edits[] = {
        {"a title block text", [](SheetView& view) { titleText(view); }},
        {"a requirement",
         [](SheetView&) {
             const vlRef area = CreateArray(VL_ARRAY_AREAS, 0);
             const VlAreaItem box{200, 60, 380, 120};
             AddArrayItem(area, -1, &box, sizeof box);
             OpenTechnicalDemand(area, 0);
             TextLine(4096, 0, 0, "1. 42...50 HRC.");
             CloseTechnicalDemand();
         }},
        {"the roughness sign",
         [](SheetView&) { SpecRough(VL_ROUGHNESS_SHEET, VL_ROUGHNESS_SHEET_FLAG, "Ra 3.2"); }},
        {"a title block text, then a line",
         [](SheetView& view) {
             titleText(view);
             LineSeg(60.0, 100.0, 300.0, 100.0, VL_STYLE_MAIN);
         }},
        {"a view at 2:1 with a line",
         [](SheetView&) {
             VlViewRecord record{};
             record.scale = 2.0;
             record.originX = 100.0;
             record.originY = 50.0;
             int32_t number = 0;
             CreateSheetView(&record, &number);
             LineSeg(0.0, 0.0, 100.0, 50.0, VL_STYLE_MAIN);
         }},
    };
    for (const auto& [name, apply] : edits) {
        SCOPED_TRACE(name);
        blankSheet();
        SheetView view;
        showCurrent(view);
        const QImage blank = shown(view);
        apply(view);
        view.documentChanged();
        const QImage after = shown(view);
        EXPECT_FALSE(after == blank);
        EXPECT_TRUE(after == fresh([](SheetView&) {}));
    }
}

// A spring placed as the module places one: drawn into a temporary group (not shown), the group
// moved where the user clicked and stored. The picture and the boxes grow by the spring only.
TEST(SheetCache, APlacedGroupIsShownWhereItWasPlaced) {
    QtReady ready;
    blankSheet();
    SheetView view;
    showCurrent(view);
    LineSeg(60.0, 100.0, 300.0, 100.0, VL_STYLE_MAIN);
    view.documentChanged();
    shown(view);
    const vlRef group = NewGroup(0);
    const vlRef macro = Macro(0);
    LineSeg(0.0, 0.0, 100.0, 0.0, VL_STYLE_MAIN);
    EndObj();
    EndGroup();
    view.documentChanged();
    const QImage phantomOnly = shown(view);
    EXPECT_FALSE(darkAt(phantomOnly, view.toWidget({150.0, 200.0})));
    EXPECT_EQ(view.macroAt({150.0, 200.0}), 0);

    MoveObj(group, 100.0, 200.0);
    StoreTmpGroup(group);
    view.documentChanged();
    const QImage placed = shown(view);
    EXPECT_TRUE(darkAt(placed, view.toWidget({150.0, 200.0})));
    EXPECT_EQ(view.macroAt({150.0, 200.0}), macro);
    EXPECT_TRUE(placed == fresh([](SheetView&) {}));
}

TEST(SheetCache, ZoomAndFitShowTheDrawingAtTheNewPlace) {
    QtReady ready;
    blankSheet();
    SheetView view;
    showCurrent(view);
    LineSeg(60.0, 100.0, 300.0, 100.0, VL_STYLE_MAIN);
    view.documentChanged();
    shown(view);
    const auto zoomIn = [](SheetView& v) { v.zoomBy(2.0, QPointF(300.0, 200.0)); };
    zoomIn(view);
    EXPECT_TRUE(shown(view) == fresh(zoomIn));
    view.fitToSheet();
    EXPECT_TRUE(shown(view) == fresh([](SheetView&) {}));
}

} // namespace
} // namespace spr::test
