// The scale window opened from the build window: the chosen scale reaches the view, a typed one is
// checked, and leaving it goes back to 1:1.
#include "build_fixture.h"

namespace spr::forms::test {
namespace {

class ScaleWindowTest : public BuildWindowTest {};

TEST_F(ScaleWindowTest, ScaleWindowChoiceReachesTheViewAndCancelGoesBackToOneToOne) {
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

TEST_F(ScaleWindowTest, TypedScaleThatIsNoScaleIsRefusedWithAMessageAndChangesNothing) {
    struct Row {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"abc", "Масштаб задается в виде N:M, например 2.5:1"},
        {"0:1", "Числа масштаба должны быть больше нуля"},
        {"-2:1", "Числа масштаба должны быть больше нуля"},
        {"1:100000", "Масштаб должен лежать в пределах от 1:100 до 100:1"},
    };
    design.scaleNumerator = 4;
    design.scaleDenominator = 1;
    design.scaleRatio = 4;
    design.paramBlock.viewScale = 4;
    design.paramBlock.drawingKind = 0;
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        platform.expectWindow(QStringLiteral("fr_scale"), [&](QDialog& s) {
            auto* list = control<QComboBox>(&s, "cmb_scale");
            for (const Row& row : rows) {
                SCOPED_TRACE(row.text);
                list->lineEdit()->clear();
                typeText(list->lineEdit(), QString::fromUtf8(row.text));
                platform.expectMessage(QString::fromUtf8(row.message));
                click(&s, "Bt_ok");
                EXPECT_TRUE(s.isVisible()) << "the window stays for another try";
                EXPECT_EQ(platform.messages().back().icon, MessageIcon::Warning);
                EXPECT_EQ(design.paramBlock.viewScale, 4);
                EXPECT_EQ(design.scaleNumerator, 4);
            }
            list->lineEdit()->clear();
            typeText(list->lineEdit(), QStringLiteral("3:1"));
            click(&s, "Bt_ok");
        });
        click(&d, "bt_scale");
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
    EXPECT_EQ(design.paramBlock.viewScale, 3) << "a typed scale the list lacks is taken";
}

} // namespace
} // namespace spr::forms::test
