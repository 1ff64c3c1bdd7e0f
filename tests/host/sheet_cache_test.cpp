// The sheet widget keeps what it painted between edits: whatever the drawing went through, what it
// shows must be what a widget that paints the drawing afresh shows.
#include "qt_support.h"
#include "sheet_view.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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

// A widget that has not painted the drawing before.
QImage fresh(const std::function<void(SheetView&)>& sameView) {
    SheetView view;
    view.resize(kSize);
    view.show();
    view.setDocument(&vapi2d5::currentDocument());
    sameView(view);
    return shown(view);
}

bool darkAt(const QImage& image, QPointF at) {
    const QColor c = image.pixelColor(at.toPoint());
    return c.lightness() < 100;
}

struct Edit {
    const char* name;
    // Changes the drawing holding lines `a` and `b`; `a` stays where it is, `b` is shown or not.
    std::function<void(vlRef a, vlRef b)> apply;
    bool bShown;
};

TEST(SheetCache, WhatIsShownAfterAnEditIsTheDrawingAsItIsNow) {
    QtReady ready;
    const Edit edits[] = {
        {"a line added", [](vlRef, vlRef) { LineSeg(60.0, 200.0, 300.0, 200.0, VL_STYLE_MAIN); }, true},
        {"a line deleted", [](vlRef, vlRef b) { DeleteObj(b); }, false},
        {"a line moved away", [](vlRef, vlRef b) { MoveObj(b, 0.0, 40.0); }, false},
        {"nothing changed", [](vlRef, vlRef) {}, true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        blankSheet();
        SheetView view;
        view.resize(kSize);
        view.show();
        view.setDocument(&vapi2d5::currentDocument());
        shown(view);
        const vlRef a = LineSeg(60.0, 100.0, 300.0, 100.0, VL_STYLE_MAIN);
        view.documentChanged();
        shown(view);
        const vlRef b = LineSeg(60.0, 150.0, 300.0, 150.0, VL_STYLE_MAIN);
        view.documentChanged();
        const QImage withBoth = shown(view);
        ASSERT_TRUE(darkAt(withBoth, view.toWidget({180.0, 100.0})));
        ASSERT_TRUE(darkAt(withBoth, view.toWidget({180.0, 150.0})));

        edit.apply(a, b);
        view.documentChanged();
        const QImage after = shown(view);
        EXPECT_TRUE(darkAt(after, view.toWidget({180.0, 100.0})));
        EXPECT_EQ(darkAt(after, view.toWidget({180.0, 150.0})), edit.bShown);
        EXPECT_TRUE(after == fresh([](SheetView&) {}));
    }
}

TEST(SheetCache, ZoomAndFitShowTheDrawingAtTheNewPlace) {
    QtReady ready;
    blankSheet();
    SheetView view;
    view.resize(kSize);
    view.show();
    view.setDocument(&vapi2d5::currentDocument());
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
