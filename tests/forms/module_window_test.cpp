// What every window gets from ModuleWindow: Esc and F1 in any control, help topics per control,
// handlers that end the run on an error, windows opened inside windows.
#include "forms/module_window.h"
#include "forms_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace spr::forms::test {
namespace {

// A window as the next windows are made: controls named, a topic for one of them, a button that
// opens a window of its own.
class SampleWindow : public ModuleWindow {
public:
    // The topic given to the base class serves the whole window. Working_move_spr1 and Bt_open get
    // no setHelpTopic call, so F1 in them is expected to fall back to it.
    SampleWindow(RunContext& run, QWidget* parent) : ModuleWindow(run, "Hlp_SpringPlat_projekt", parent) {
        setObjectName("Fr_sample");
        auto* layout = new QVBoxLayout(this);
        auto* klass = new QSpinBox(this);
        klass->setObjectName("Class_of_spr");
        auto* combo = new QComboBox(this);
        combo->setObjectName("Material");
        combo->addItems({"60С2А", "51ХФА"});
        auto* edit = new QLineEdit(this);
        edit->setObjectName("Working_move_spr1");
        auto* open = new QPushButton("Открыть", this);
        open->setObjectName("Bt_open");
        auto* fail = new QPushButton("Сбой", this);
        fail->setObjectName("Bt_fail");
        for (QWidget* w : std::initializer_list<QWidget*>{klass, combo, edit, open, fail}) {
            layout->addWidget(w);
        }
        setHelpTopic(klass, "Hlp_SpringPlat_Klass");
        setHelpTopic(combo, "Hlp_SpringPlat_Mater");
        // The inner window lives on this handler's stack, so runWindow has to return before the
        // handler does. The constructor names every instance Fr_sample, hence the renaming before
        // the window is shown: the scripts tell the two apart by name.
        onClick(open, [this] {
            SampleWindow inner(this->run(), this);
            inner.setObjectName("Fr_inner");
            runWindow(this->run(), inner);
        });
        onClick(fail, [] { throw std::runtime_error("Сбой в обработчике"); });
    }
};

class ModuleWindowTest : public FormsTest {
protected:
    // This override does not call the base SetUp, so any work put there would not run for these
    // tests.
    void SetUp() override { run.loaded.libraryDir = run.libraryDirectory; }
};

struct HelpRow {
    const char* control;
    const char* topic;
};
// The first two controls have topics of their own, the last two show the window's topic.
const HelpRow kHelpRows[] = {{"Class_of_spr", "Hlp_SpringPlat_Klass"},
                             {"Material", "Hlp_SpringPlat_Mater"},
                             {"Working_move_spr1", "Hlp_SpringPlat_projekt"},
                             {"Bt_open", "Hlp_SpringPlat_projekt"}};

TEST_F(ModuleWindowTest, EscClosesFromAnyControl) {
    for (const HelpRow& row : kHelpRows) {
        SampleWindow window(run, &hostWindow);
        // The script is registered before runWindow, which returns only once the window has
        // closed; the key press therefore happens while the window is open.
        platform.expectWindow("Fr_sample",
                              [&](QDialog& w) { pressKey(control(&w, row.control), Qt::Key_Escape); });
        EXPECT_EQ(runWindow(run, window), QDialog::Rejected) << row.control;
        EXPECT_FALSE(window.isVisible()) << row.control;
    }
}

TEST_F(ModuleWindowTest, F1OpensTheTopicOfTheFocusedControl) {
    for (const HelpRow& row : kHelpRows) {
        SampleWindow window(run, &hostWindow);
        platform.expectWindow("Fr_sample", [&](QDialog& w) {
            pressKey(control(&w, row.control), Qt::Key_F1);
            EXPECT_TRUE(w.isVisible()) << row.control;
            // F1 must not close the window, so the script closes it itself and lets runWindow
            // return.
            w.reject();
        });
        runWindow(run, window);
        // The list of shown help grows from row to row, so the last entry is the current one;
        // back() needs a list that is not empty.
        ASSERT_FALSE(platform.helpShown().empty());
        EXPECT_EQ(platform.helpShown().back().topic, row.topic) << row.control;
        EXPECT_EQ(platform.helpShown().back().owner, "Fr_sample");
    }
}

TEST_F(ModuleWindowTest, WindowsOpenedInsideAWindowBelongToIt) {
    SampleWindow window(run, &hostWindow);
    platform.expectWindow("Fr_sample", [&](QDialog& outer) {
        // The inner script is registered inside the outer one, ahead of the click that opens the
        // inner window. That click returns only after the inner window has closed, so the next
        // check sees the outer window active again.
        platform.expectWindow("Fr_inner", [&](QDialog& inner) {
            EXPECT_EQ(inner.parentWidget(), &outer);
            EXPECT_EQ(activeWindow(run), &inner);
            inner.reject();
        });
        click(&outer, "Bt_open");
        EXPECT_EQ(activeWindow(run), &outer);
        outer.reject();
    });
    runWindow(run, window);
    EXPECT_FALSE(run.aborted);
}

TEST_F(ModuleWindowTest, AnErrorClosesEveryOpenWindow) {
    SampleWindow window(run, &hostWindow);
    platform.expectWindow("Fr_sample", [&](QDialog& outer) {
        platform.expectWindow("Fr_inner", [&](QDialog& inner) {
            // Neither script rejects its window. The error thrown here must close the inner window
            // by the time this click returns, and the outer one by the time the click on Bt_open
            // returns.
            click(&inner, "Bt_fail");
            EXPECT_FALSE(inner.isVisible());
        });
        click(&outer, "Bt_open");
        EXPECT_FALSE(outer.isVisible());
    });
    platform.expectMessage("Сбой в обработчике");
    runWindow(run, window);
    EXPECT_TRUE(run.aborted);
    // Two windows close, but the error is reported once, by the window whose button failed.
    ASSERT_EQ(platform.messages().size(), 1U);
    EXPECT_EQ(platform.messages()[0].owner, "Fr_inner");
    EXPECT_EQ(platform.messages()[0].icon, MessageIcon::Stop);
    // An ended run opens nothing more.
    SampleWindow later(run, &hostWindow);
    // No script is registered for this window: the run is already aborted, so runWindow has to
    // return Rejected without showing it.
    EXPECT_EQ(runWindow(run, later), QDialog::Rejected);
}

} // namespace
} // namespace spr::forms::test
