// The scale window opened from the build window: the chosen scale reaches the view, the list offers
// the standard scales only, and leaving it goes back to 1:1.
#include "build_fixture.h"

namespace spr::forms::test {
namespace {

class ScaleWindowTest : public BuildWindowTest {};

TEST_F(ScaleWindowTest, TheChosenScaleReachesTheViewUntilCancelled) {
    host::queuePlacement(at(150, 200));
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            platform.expectWindow(QStringLiteral("fr_scale"), [&](QDialog& s) {
                EXPECT_EQ(s.windowTitle(), QStringLiteral("Выбор масштаба"));
                auto* list = control<QComboBox>(&s, "cmb_scale");
                EXPECT_EQ(list->count(), 25);
                EXPECT_EQ(list->currentText(), QStringLiteral("5:1")) << "the list opens at 5:1";
                chooseItem(list, QStringLiteral("2.5:1"));
                click(&s, "Bt_ok");
            });
            click(&d, "bt_scale");
            EXPECT_DOUBLE_EQ(design.paramBlock.viewScale, 2.5);
            click(&d, "Bt_ok");
        });
        click(&w, "bt_cancel");
    });
    const host::Document& doc = host::currentDocument();
    ASSERT_FALSE(doc.views.empty());
    for (const host::View& v : doc.views) {
        EXPECT_DOUBLE_EQ(v.record.scale, 2.5);
    }
    EXPECT_EQ(design.scaleNumerator, 2.5);
    EXPECT_EQ(design.scaleDenominator, 1);

    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            platform.expectWindow(QStringLiteral("fr_scale"),
                                  [&](QDialog& s) { pressKey(control(&s, "cmb_scale"), Qt::Key_Escape); });
            click(&d, "bt_scale");
            click(&d, "Bt_cancel");
        });
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(design.paramBlock.viewScale, 1);
    EXPECT_EQ(design.scaleRatio, 1);
}

// The window offers its 25 standard scales and nothing else: a list, not a box to type into, and
// each item reaches the view as its own numerator over denominator.
TEST_F(ScaleWindowTest, TheListHoldsTheStandardScalesOnlyAndEachReachesTheViewAsItReads) {
    struct Row {
        const char* item;
        double numerator, denominator;
    };
    const Row rows[] = {{"1:100", 1, 100}, {"1:2.5", 1, 2.5}, {"1:1", 1, 1},
                        {"2.5:1", 2.5, 1}, {"75:1", 75, 1},   {"100:1", 100, 1}};
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.item);
            platform.expectWindow(QStringLiteral("fr_scale"), [&](QDialog& s) {
                auto* list = control<QComboBox>(&s, "cmb_scale");
                EXPECT_FALSE(list->isEditable()) << "no scale can be typed";
                EXPECT_EQ(list->lineEdit(), nullptr);
                QStringList items;
                for (int i = 0; i < list->count(); ++i) {
                    items << list->itemText(i);
                }
                EXPECT_EQ(items.join(QLatin1Char(' ')),
                          QStringLiteral("1:100 1:75 1:50 1:40 1:25 1:20 1:15 1:10 1:5 1:4 1:2.5 1:2 1:1 2:1 "
                                         "2.5:1 4:1 5:1 10:1 15:1 20:1 25:1 40:1 50:1 75:1 100:1"));
                // Keys a user types into the list choose among its items; they make no new scale.
                pressKey(list, Qt::Key_3);
                EXPECT_TRUE(items.contains(list->currentText())) << list->currentText().toStdString();
                chooseItem(list, QString::fromLatin1(row.item));
                click(&s, "Bt_ok");
            });
            click(&d, "bt_scale");
            EXPECT_EQ(design.scaleNumerator, row.numerator);
            EXPECT_EQ(design.scaleDenominator, row.denominator);
            EXPECT_DOUBLE_EQ(design.paramBlock.viewScale, row.numerator / row.denominator);
            EXPECT_DOUBLE_EQ(design.scaleRatio, design.paramBlock.viewScale);
        }
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
    EXPECT_TRUE(platform.messages().empty());
}

} // namespace
} // namespace spr::forms::test
