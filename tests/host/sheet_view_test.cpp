// The sheet widget driven by mouse and key events: the phantom follows the cursor in the view's
// scale, turns by keys and by a second drag, a click places where the cursor is, Esc and the right
// button cancel; picking, zoom, and placement from inside a module's modal window.
#include "placement_session.h"
#include "qt_support.h"
#include "sheet_view.h"
#include "vapi2d5/sheet_picture.h"

#include <QDialog>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace spr::test {
namespace {

using host::SheetView;

class SheetPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        redraw();
        view_.resize(1000, 720);
        view_.show();
        view_.setDocument(&vapi2d5::currentDocument());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    // A fresh drawing; the host's reset forgets the placement provider, so it is installed anew.
    void redraw() {
        placement_.reset();
        drawing_ = makePhantomDrawing();
        placement_ = std::make_unique<host::InteractivePlacement>(&view_, nullptr);
        view_.setDocument(&vapi2d5::currentDocument());
    }

    // Placement as the module calls it, with `user` acting on the sheet once the phantom is up.
    int place(double startAngle, std::function<void()> user, double& x, double& y, double& angle) {
        VlPlacementRequest request{};
        request.prompt = "";
        VlPhantom phantom{};
        phantom.type = 1;
        phantom.angle = startAngle;
        phantom.scale = 1.0;
        phantom.group = drawing_.group;
        angle = startAngle;
        QTimer::singleShot(0, &view_, [this, user] {
            EXPECT_TRUE(view_.placing());
            user();
            // Whatever the user did, the test ends the placement.
            view_.cancelPlacement();
        });
        return Placement(&request, &x, &y, &angle, &phantom);
    }

    void move(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, view_.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&view_, &e);
    }
    void drag(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, view_.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&view_, &e);
    }

    // True when a pixel near `at` shows the phantom's colour.
    bool phantomPainted(QPointF at) {
        const QImage image = view_.grab().toImage();
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c =
                    image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
                if (c.blue() > c.red() + 80 && c.blue() > 150) {
                    return true;
                }
            }
        }
        return false;
    }

    vapi2d5::Point macroCentre() {
        const auto boxes = vapi2d5::macroBoxes(vapi2d5::currentDocument());
        EXPECT_EQ(boxes.size(), 1U);
        return boxes.empty() ? vapi2d5::Point{}
                             : vapi2d5::Point{(boxes[0].min.x + boxes[0].max.x) / 2,
                                              (boxes[0].min.y + boxes[0].max.y) / 2};
    }

    QtReady ready_;
    PhantomDrawing drawing_;
    SheetView view_;
    std::unique_ptr<host::InteractivePlacement> placement_;
};

TEST_F(SheetPlacement, MousePlacementFollowsTheCursorInTheViewsScale) {
    const QPointF first(300.5, 200.5);
    const QPointF second(640.25, 410.75);
    double x = 0, y = 0, angle = 0;
    const int result = place(
        0.0,
        [&] {
            move(first);
            const vapi2d5::Point at = view_.toSheet(first);
            EXPECT_NEAR(view_.phantomAt().x, at.x, 1e-9);
            EXPECT_NEAR(view_.phantomAt().y, at.y, 1e-9);
            // The 10 mm line of the view at 2:1 is 20 mm long on the sheet: its ends 10 mm either side.
            EXPECT_TRUE(phantomPainted(view_.toWidget({at.x + 9.0, at.y})));
            EXPECT_TRUE(phantomPainted(view_.toWidget({at.x - 9.0, at.y})));
            EXPECT_FALSE(phantomPainted(view_.toWidget({at.x + 14.0, at.y})));
            move(second);
            QTest::mouseClick(&view_, Qt::LeftButton, {}, second.toPoint());
        },
        x, y, angle);
    ASSERT_EQ(result, VL_PLACED);
    const vapi2d5::Point sheet = view_.toSheet(second.toPoint());
    // The answer is in the view's coordinates: the sheet point halved.
    EXPECT_NEAR(x, sheet.x / 2.0, 1e-9);
    EXPECT_NEAR(y, sheet.y / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    storePlaced(drawing_, x, y, angle);
    const vapi2d5::Point centre = macroCentre();
    EXPECT_NEAR(centre.x, sheet.x, 1e-9);
    EXPECT_NEAR(centre.y, sheet.y, 1e-9);
}

TEST_F(SheetPlacement, ThePlacementAngleTurnsByKeysOrASecondDrag) {
    double x = 0, y = 0, angle = 0;
    int result = place(
        90.0,
        [&] {
            EXPECT_DOUBLE_EQ(view_.phantomAngle(), 90.0);
            QTest::keyClick(&view_, Qt::Key_Left);
            EXPECT_DOUBLE_EQ(view_.phantomAngle(), 105.0);
            QTest::keyClick(&view_, Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_DOUBLE_EQ(view_.phantomAngle(), 104.0);
            QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(500, 300));
        },
        x, y, angle);
    ASSERT_EQ(result, VL_PLACED);
    EXPECT_DOUBLE_EQ(angle, 104.0);

    // Press, drag up and to the right, release: placed where the button went down, turned to 45°.
    redraw();
    result = place(
        0.0,
        [&] {
            QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(400, 400));
            drag(QPointF(460, 340));
            EXPECT_NEAR(view_.phantomAngle(), 45.0, 1e-9);
            EXPECT_NEAR(view_.phantomAt().x, view_.toSheet(QPointF(400, 400)).x, 1e-9);
            QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(460, 340));
        },
        x, y, angle);
    ASSERT_EQ(result, VL_PLACED);
    EXPECT_NEAR(angle, 45.0, 1e-9);
    EXPECT_NEAR(x, view_.toSheet(QPointF(400, 400)).x / 2.0, 1e-9);
    EXPECT_NEAR(y, view_.toSheet(QPointF(400, 400)).y / 2.0, 1e-9);
}

TEST_F(SheetPlacement, EscAndTheRightButtonCancel) {
    for (const bool byKey : {true, false}) {
        double x = -1, y = -1, angle = 0;
        const int result = place(
            0.0,
            [&] {
                move(QPointF(300, 300));
                if (byKey) {
                    QTest::keyClick(&view_, Qt::Key_Escape);
                } else {
                    QTest::mouseClick(&view_, Qt::RightButton, {}, QPoint(300, 300));
                }
                EXPECT_FALSE(view_.placing());
            },
            x, y, angle);
        EXPECT_EQ(result, VL_CANCELLED) << (byKey ? "Esc" : "right button");
        EXPECT_EQ(x, -1.0);
        EXPECT_FALSE(phantomPainted(QPointF(300, 300)));
    }
}

TEST_F(SheetPlacement, AClickPicksThePlacedSpring) {
    storePlaced(drawing_, 100.0, 70.0, 0.0); // sheet point (200, 140)
    view_.documentChanged();
    QTest::mouseClick(&view_, Qt::LeftButton, {}, view_.toWidget({200.0, 140.0}).toPoint());
    EXPECT_EQ(view_.selectedMacro(), drawing_.macro);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, view_.toWidget({60.0, 60.0}).toPoint());
    EXPECT_EQ(view_.selectedMacro(), 0);
}

TEST_F(SheetPlacement, ZoomKeepsThePointUnderTheCursor) {
    storePlaced(drawing_, 100.0, 70.0, 0.0);
    view_.documentChanged();

    const QPointF cursor(250.0, 333.0);
    const vapi2d5::Point before = view_.toSheet(cursor);
    const double zoom = view_.pixelsPerMm();
    QWheelEvent wheel(cursor, view_.mapToGlobal(cursor), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view_, &wheel);
    EXPECT_NEAR(view_.pixelsPerMm(), zoom * 1.5625, 1e-9);
    EXPECT_NEAR(view_.toSheet(cursor).x, before.x, 1e-9);
    EXPECT_NEAR(view_.toSheet(cursor).y, before.y, 1e-9);
    view_.fitToSheet();
    EXPECT_NEAR(view_.pixelsPerMm(), zoom, 1e-9);
}

// A module's modal window is open while it waits in Placement: the sheet behind it takes the
// click (through the window system, where modality blocks input), and the window is modal again
// afterwards.
TEST(ModalPlacement, TheModulesModalWindowGivesWayToTheSheet) {
    qtApp();
    const PhantomDrawing drawing = makePhantomDrawing();
    QWidget hostWindow;
    auto* view = new SheetView(&hostWindow);
    hostWindow.resize(900, 700);
    view->resize(900, 700);
    hostWindow.show();
    view->setDocument(&vapi2d5::currentDocument());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostWindow));
    host::InteractivePlacement placement(view, &hostWindow);

    QDialog moduleWindow(&hostWindow);
    int result = 99;
    double x = 0, y = 0, angle = 0;
    bool modalAfter = false;
    QTimer::singleShot(0, &moduleWindow, [&] {
        VlPlacementRequest request{};
        VlPhantom phantom{};
        phantom.type = 1;
        phantom.scale = 1.0;
        phantom.group = drawing.group;
        QTimer::singleShot(20, view, [&] {
            QTest::mouseClick(hostWindow.windowHandle(), Qt::LeftButton, {}, QPoint(450, 350));
            // Whatever happened, the test must not hang.
            QTimer::singleShot(200, view, [view] { view->cancelPlacement(); });
        });
        result = Placement(&request, &x, &y, &angle, &phantom);
        modalAfter = moduleWindow.windowHandle()->modality() == Qt::ApplicationModal;
        moduleWindow.accept();
    });
    moduleWindow.exec();
    EXPECT_EQ(result, VL_PLACED);
    EXPECT_NEAR(x, view->toSheet(QPointF(450, 350)).x / 2.0, 1e-9);
    EXPECT_TRUE(modalAfter);
}

// A window manager iconified the host's window with a module window (openbox does so with the owner
// of a minimized transient window): the placement shows it again, active, with the keys on the
// sheet, also when it is iconified once more while the user places.
TEST(ModalPlacement, TheHostsWindowComesBackWithTheKeyboardOnTheSheet) {
    qtApp();
    const PhantomDrawing drawing = makePhantomDrawing();
    QWidget hostWindow;
    auto* view = new SheetView(&hostWindow);
    hostWindow.resize(900, 700);
    view->resize(900, 700);
    hostWindow.show();
    view->setDocument(&vapi2d5::currentDocument());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostWindow));
    host::InteractivePlacement placement(view, &hostWindow);
    hostWindow.showMinimized();
    ASSERT_TRUE(hostWindow.isMinimized());

    bool shown = false, active = false, sheetHasKeys = false, shownAgain = false;
    double angle = 0;
    QTimer::singleShot(20, view, [&] {
        shown = hostWindow.isVisible() && !hostWindow.isMinimized();
        active = hostWindow.isActiveWindow();
        sheetHasKeys = view->hasFocus();
        hostWindow.showMinimized(); // the window manager again
        QTimer::singleShot(20, view, [&] {
            shownAgain = !hostWindow.isMinimized();
            QTest::keyClick(view, Qt::Key_Space); // a quarter turn, the keys being the sheet's
            QTest::keyClick(view, Qt::Key_Return);
        });
        QTimer::singleShot(500, view, [view] { view->cancelPlacement(); });
    });
    VlPlacementRequest request{};
    VlPhantom phantom{};
    phantom.type = 1;
    phantom.scale = 1.0;
    phantom.group = drawing.group;
    double x = 0, y = 0;
    const int result = Placement(&request, &x, &y, &angle, &phantom);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(active);
    EXPECT_TRUE(sheetHasKeys);
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(result, VL_PLACED);
    EXPECT_NEAR(angle, 90.0, 1e-9);
}

} // namespace
} // namespace spr::test
