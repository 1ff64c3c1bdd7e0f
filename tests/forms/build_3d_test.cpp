// The 3D road from the main window: the build window's progress while the solids are made, a failure
// in the host, and a host without the 3D module.
#include "build_fixture.h"

namespace spr::forms::test {
namespace {

class Build3DTest : public BuildWindowTest {};

// Records every value the progress bar of the build window shows while it is open.
class ProgressWatch : public QObject {
public:
    // A filter on the application sees the events of every widget, so the watch can catch a dialog
    // that the main window creates itself and the test has no pointer to. It must exist before the
    // build is started.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    std::vector<int> values;
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("fr_dialogs")) {
            shown = true;
            auto* bar =
                static_cast<QWidget*>(watched)->findChild<QProgressBar*>(QStringLiteral("agProgress1"));
            auto* pages = static_cast<QWidget*>(watched)->findChild<QTabWidget*>(QStringLiteral("pgc_postr"));
            EXPECT_EQ(pages->currentIndex(), 2) << "the page 3D shows the build";
            EXPECT_EQ(bar->maximum(), kModelProgressEnd);
            // Recording starts at the Show event, so a value set earlier is not in the list. Since
            // valueChanged fires only on a real change, neighbouring entries differ.
            QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
        }
        // Returning false lets the event go on to its receiver; the watch only looks.
        return false;
    }
};

TEST_F(Build3DTest, ThreeDimensionalBuildMakesTheSolidsWithTheProgressBarRunningToTheEnd) {
    design.paramBlock.assemblyScheme = 1;
    design.paramBlock.seriesCount = 3;
    ProgressWatch watch;
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        click(&w, "rbn3D");
        click(&w, "Bt_Draw_spr");
        // The main window stays open after a 3D build, so the test has to close it through
        // bt_cancel.
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
        click(&w, "bt_cancel");
    });
    ASSERT_TRUE(watch.shown);
    ASSERT_FALSE(watch.values.empty());
    // Reaching the maximum and being sorted together mean that the bar ran to its end and never
    // stepped back.
    EXPECT_EQ(watch.values.back(), kModelProgressEnd);
    EXPECT_TRUE(std::is_sorted(watch.values.begin(), watch.values.end()));
    ASSERT_EQ(sv::documentCount(), 1);
    const sv::PartInfo part = sv::documentInfo(sv::currentDocument()).part;
    EXPECT_EQ(part.rotations.size(), 3U);
    EXPECT_EQ(part.bodyCount, 3) << "discs that meet only at a rim stay apart";
    // Discs in series stack at their full free height, so three of them span three times
    // freeHeight.
    EXPECT_NEAR(part.axialMax - part.axialMin, 3 * design.paramBlock.freeHeight, 1e-6);

    // The same package built by the engine alone has the same volume.
    const double volume = part.volume;
    // The host is emptied so that currentDocument() below means the engine's own build; the
    // window's volume was copied out beforehand.
    sv::resetHost();
    SpringDesign alone;
    setAcceptedSpring(alone);
    // The scheme and count repeat those given to the window's design, otherwise the volumes would
    // not be comparable.
    alone.paramBlock.assemblyScheme = 1;
    alone.paramBlock.seriesCount = 3;
    // An empty result means that the build reported no error.
    ASSERT_EQ(buildSpringModel3D(alone, run.loaded.dictionary), std::nullopt);
    EXPECT_NEAR(sv::documentInfo(sv::currentDocument()).part.volume, volume, 1e-9 * volume);
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(Build3DTest, ThreeDimensionalBuildFailingInTheHostLeavesNoDocument) {
    sv::setCallHook([](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
        // Comparing rfind(..., 0) with 0 tests for a prefix. Only calls whose description starts
        // this way raise the error; for the others nullopt lets the host carry on as usual.
        if (sv::describe(call, false).rfind("part.17(i16:27)", 0) == 0) {
            return sv::HookAction{sv::HookAction::Kind::RaiseError, "Ядро модели не отвечает"};
        }
        return std::nullopt;
    });
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        click(&w, "rbn3D");
        // The message is announced before the click, because the build and its error report both
        // run inside that click.
        platform.expectMessage(QStringLiteral("Ядро модели не отвечает"));
        click(&w, "Bt_Draw_spr");
        EXPECT_EQ(platform.messages().back().icon, MessageIcon::Stop);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.findChild<QDialog*>(QStringLiteral("fr_dialogs")), nullptr) << "the progress is closed";
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(sv::documentCount(), 0) << "no half-built document stays open";
    // The failure path must also release each host object it had taken, not just close the
    // document.
    EXPECT_EQ(sv::outstandingReferences(), 0);
}

TEST_F(Build3DTest, ThreeDimensionalBuildWithoutTheModuleIsSilentlySkipped) {
    // The opener is replaced before the main window runs, so the window finds no 3D module from
    // the start.
    run.openers.model3DAvailable = [] { return false; };
    ProgressWatch watch;
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        click(&w, "rbn3D");
        click(&w, "Bt_Draw_spr");
        click(&w, "bt_cancel");
    });
    EXPECT_FALSE(watch.shown);
    EXPECT_EQ(sv::documentCount(), 0);
    // An empty log shows that the build was dropped before a single call reached the host.
    EXPECT_TRUE(sv::callLog().empty());
    EXPECT_TRUE(platform.messages().empty());
}

} // namespace
} // namespace spr::forms::test
