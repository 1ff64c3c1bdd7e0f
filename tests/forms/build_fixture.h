// The build window's fixture: an accepted spring of the standard table, the stored window states in
// the test's own directory, and the build window worked as a user works it from the main window.
#pragma once

#include "core/spring_record.h"
#include "forms/build_window.h"
#include "forms/model_build.h"
#include "forms/radio_group.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "model3d/model3d.h"
#include "sample_springs.h"
#include "vapi2d5/standin.h"
#include "vapi5_standin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

namespace spr::forms::test {

namespace host = spr::vapi2d5;
namespace sv = spr::vapi5;

// The typical accepted spring as a single disc of scheme 1, as the results table leaves it on
// acceptance.
inline void setAcceptedSpring(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    spr::samples::setAcceptedSpring(r);
    r.workingTravel = 0.6;
    r.maxForce = 5000;
    r.workingForce = 3300;
    r.elasticModulus = 206000;
    r.mass = 0.01234;
    r.seriesCount = 1;
    r.assemblyScheme = 1;
    r.viewScale = 1;
    d.coneAngle = 0.0785398;
    d.schemeText = "Последовательная";
}

inline host::PlacementAnswer at(double x, double y) {
    host::PlacementAnswer a;
    a.x = x;
    a.y = y;
    return a;
}

class BuildWindowTest : public FormsTest {
protected:
    BuildWindowTest() {
        // The stored window states go to this test's own directory, never the user's.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope,
                               QString::fromStdString(settingsDir.path().string()));
        }
        QSettings(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication))
            .clear();
        sv::resetHost();
        setAcceptedSpring(design);
        // What the main window's reload sets, for the tests that open the build window alone.
        run.loaded.libraryDir = run.libraryDirectory;
    }
    ~BuildWindowTest() override {
        host::setPlacementProvider({});
        sv::resetHost();
    }

    // What the results table does when the user accepts a spring: entryMode 1, the summary, the
    // buttons of the main window enabled.
    static void accept(TFr_dial_win& w, SpringDesign& d) {
        d.entryMode = EntryMode::Edit;
        w.showSummary();
        w.setResultButtonsEnabled(true);
    }

    // Presses "Построение" with "плоская модель"; `script` works the build window.
    void build2D(TFr_dial_win& w, const ScriptedPlatform::WindowScript& script) {
        platform.expectWindow(QStringLiteral("fr_dialogs"), script);
        click(&w, "rbn2D");
        click(&w, "Bt_Draw_spr");
        EXPECT_TRUE(w.isVisible() && !w.isMinimized()) << "the main window comes back after the build window";
    }

    static void setChecked(QWidget* window, const char* name, bool checked) {
        auto* box = control<QCheckBox>(window, name);
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != checked) {
            // On the box itself: a check box stretched by its page takes clicks on its box and text only.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        }
        EXPECT_EQ(box->isChecked(), checked) << name;
    }
    static bool checked(QWidget* window, const char* name) {
        return control<QCheckBox>(window, name)->isChecked();
    }

    // A click on a tab of the page control, as the user turns the page.
    static void turnPage(QWidget* window, int index) {
        auto* pages = control<QTabWidget>(window, "pgc_postr");
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        EXPECT_EQ(pages->currentIndex(), index);
        QApplication::processEvents(); // the page's layout settles before the user clicks on it
    }

    static std::vector<const host::Object*> storedMacros() {
        std::vector<const host::Object*> out;
        for (const host::Object* o : host::currentDocument().objectsOf(host::ObjectKind::Macro, true)) {
            if (!o->temporary) {
                out.push_back(o);
            }
        }
        return out;
    }

    static spring_t recordOf(const host::Object& macro) {
        spring_t r{};
        EXPECT_EQ(macro.record.size(), sizeof r);
        std::memcpy(&r, macro.record.data(), std::min(sizeof r, macro.record.size()));
        return r;
    }

    ScratchDir settingsDir;
};

} // namespace spr::forms::test
