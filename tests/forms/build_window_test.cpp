// "Построение" from the main window, as a user takes it: the build-parameters window with its pages,
// check boxes and stored properties, the scale window, the placement in the stand-in drawing, and
// the 3D road with its progress.
#include "core/spring_record.h"
#include "forms/build_window.h"
#include "forms/model_build.h"
#include "forms/radio_group.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "model3d/model3d.h"
#include "sample_spring.h"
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
namespace {

namespace host = spr::vapi2d5;
namespace sv = spr::vapi5;

// A spring of the standard table, 40 × 20.4 × 2, as the results table leaves it on acceptance.
void setAcceptedSpring(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    setRecordText(r.methodName, "GOST");
    setRecordText(r.materialName, "60С2А");
    spr::test::setSampleSpring(r);
    r.calcKind = 1;
    r.workingTravel = 0.6;
    r.maxForce = 5000;
    r.workingForce = 3300;
    r.elasticModulus = 206000;
    r.mass = 0.01234;
    r.seriesCount = 1;
    r.parallelCount = 1;
    r.assemblyScheme = 1;
    r.viewScale = 1;
    d.coneAngle = 0.0785398;
    d.schemeText = "Последовательная";
}

host::PlacementAnswer at(double x, double y) {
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
        design.libraryDir = run.libraryDirectory;
    }
    ~BuildWindowTest() override {
        host::setPlacementProvider({});
        sv::resetHost();
    }

    // What the results table does when the user accepts a spring: entryMode 1, the summary, the
    // buttons of the main window enabled.
    static void accept(TFr_dial_win& w, SpringDesign& d) {
        d.entryMode = 1;
        w.showSummary();
        w.setResultButtonsEnabled(true);
    }

    // Presses "Построение" with "плоская модель"; `script` works the build window.
    void build2D(TFr_dial_win& w, const ScriptedPlatform::WindowScript& script) {
        platform.expectWindow(QStringLiteral("fr_dialogs"), script);
        click(&w, "rbn2D");
        click(&w, "Bt_Draw_spr");
        EXPECT_FALSE(w.isMinimized()) << "the main window comes back after the build window";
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

TEST_F(BuildWindowTest, DetailDrawingGetsRequirementsTitleBlockAndOneSpringWhileTheWindowsStepAside) {
    host::queuePlacement(at(150, 200));
    bool lookedDuringPlacement = false;
    TFr_dial_win* main = nullptr;
    host::setPlacementProvider(
        [&](const host::PlacementQuery& query) -> std::optional<host::PlacementAnswer> {
            lookedDuringPlacement = true;
            auto* window = qobject_cast<QWidget*>(main->findChild<QDialog*>(QStringLiteral("fr_dialogs")));
            EXPECT_NE(window, nullptr);
            if (window != nullptr) {
                EXPECT_TRUE(window->isMinimized()) << "the build window steps aside for the placement";
            }
            EXPECT_TRUE(main->isMinimized());
            EXPECT_TRUE(hostWindow.isEnabled()) << "the host's window is the user's during the placement";
            EXPECT_DOUBLE_EQ(query.angle, 90.0);
            return at(150, 200);
        });
    runMainWindow([&](TFr_dial_win& w) {
        main = &w;
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            EXPECT_EQ(control<QComboBox>(&d, "cmb_param_postr")->currentIndex(), 0);
            EXPECT_EQ(control<QTabWidget>(&d, "pgc_postr")->currentIndex(), 0);
            EXPECT_TRUE(control<QPushButton>(&d, "bt_scale")->isEnabled());
            EXPECT_FALSE(checked(&d, "chb_tex_tr")) << "an accepted spring counts as one being edited";
            EXPECT_TRUE(checked(&d, "chb_schtamp"));
            EXPECT_FALSE(control<QCheckBox>(&d, "chb_diagramm")->isVisibleTo(&d));
            EXPECT_FALSE(control<QCheckBox>(&d, "chb_diagramm")->isEnabled());
            EXPECT_FALSE(control<QPushButton>(&d, "btn_diagr")->isVisibleTo(&d));
            EXPECT_EQ(control<QPushButton>(&d, "bt_scale")->text(), QString::fromUtf8("Ма\x63штаб вида"));
            setChecked(&d, "chb_tex_tr", true);
            click(&d, "Bt_ok");
        });
        click(&w, "bt_cancel");
    });
    EXPECT_TRUE(lookedDuringPlacement);
    const host::Document& doc = host::currentDocument();
    ASSERT_TRUE(doc.requirements.has_value());
    EXPECT_FALSE(doc.requirements->lines.empty());
    ASSERT_TRUE(doc.titleBlock.has_value());
    EXPECT_FALSE(doc.titleBlock->cells.empty());
    ASSERT_TRUE(doc.roughness.has_value());
    const auto macros = storedMacros();
    ASSERT_EQ(macros.size(), 1U);
    const spring_t placed = recordOf(*macros[0]);
    EXPECT_EQ(placed.drawingKind, 0);
    EXPECT_EQ(placed.imageKind, 1) << "a detail drawing always shows the section";
    EXPECT_EQ(placed.outerDiameter, 40);
    EXPECT_FALSE(doc.objectsOf(host::ObjectKind::Dimension).empty()) << "a detail drawing has its dimensions";
    EXPECT_TRUE(doc.specification.empty());
    EXPECT_EQ(platform.messages().size(), 0U);
}

TEST_F(BuildWindowTest, ChangeRequirementsQuestionReplacesThemOnYesAndKeepsThemOnNo) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        host::resetHost();
        host::queuePlacement(at(150, 200));
        host::queuePlacement(at(150, 200));
        vlRef firstRequirements = 0;
        runMainWindow([&](TFr_dial_win& w) {
            accept(w, design);
            build2D(w, [&](QDialog& d) {
                setChecked(&d, "chb_tex_tr", true);
                click(&d, "Bt_ok");
            });
            ASSERT_TRUE(host::currentDocument().requirements.has_value());
            firstRequirements = host::currentDocument().requirements->ref;
            platform.expectMessage(QStringLiteral("Изменить технические требования?"), answer);
            build2D(w, [&](QDialog& d) {
                setChecked(&d, "chb_tex_tr", true);
                click(&d, "Bt_ok");
            });
            click(&w, "bt_cancel");
        });
        const auto& question = platform.messages().back();
        EXPECT_EQ(question.caption, QStringLiteral("Telvora"));
        EXPECT_EQ(question.icon, MessageIcon::Information);
        EXPECT_EQ(question.buttons, MessageButtons::YesNo);
        const host::Document& doc = host::currentDocument();
        ASSERT_TRUE(doc.requirements.has_value());
        if (answer == MessageAnswer::No) {
            EXPECT_EQ(doc.requirements->ref, firstRequirements) << "the present requirements stay";
        } else {
            EXPECT_NE(doc.requirements->ref, firstRequirements) << "written anew";
        }
        EXPECT_TRUE(doc.titleBlock.has_value()) << "the build goes on with the title block";
        EXPECT_EQ(storedMacros().size(), 2U);
    }
}

TEST_F(BuildWindowTest, AssemblyDrawingOfThreeSpringsWithDimensionsAndASpecificationObject) {
    for (double x : {60.0, 140.0, 220.0}) {
        host::queuePlacement(at(x, 150));
    }
    host::queuePlacementCancel();
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            chooseItem(control<QComboBox>(&d, "cmb_param_postr"), QStringLiteral("Сборочный чертеж"));
            EXPECT_EQ(control<QTabWidget>(&d, "pgc_postr")->currentIndex(), 1);
            EXPECT_FALSE(control<QPushButton>(&d, "bt_scale")->isEnabled());
            EXPECT_TRUE(checked(&d, "chb_axial_line"));
            EXPECT_TRUE(checked(&d, "chb_object_specif"));
            EXPECT_FALSE(checked(&d, "chb_obj_sizes"));
            click(control<RadioGroup>(&d, "rdg_izo")->button(1));
            setChecked(&d, "chb_obj_sizes", true);
            click(&d, "Bt_ok");
        });
        click(&w, "bt_cancel");
    });
    const host::Document& doc = host::currentDocument();
    const auto macros = storedMacros();
    ASSERT_EQ(macros.size(), 3U);
    for (const host::Object* m : macros) {
        const spring_t r = recordOf(*m);
        EXPECT_EQ(r.drawingKind, 1);
        EXPECT_EQ(r.imageKind, 1);
    }
    EXPECT_NEAR(macros[2]->frame.x - macros[0]->frame.x, 160.0 / design.paramBlock.viewScale, 1e-9);
    EXPECT_GE(doc.objectsOf(host::ObjectKind::Dimension, true).size(), 3U) << "each copy has its dimensions";
    ASSERT_EQ(doc.specification.size(), 1U) << "one specification object, after Esc";
    EXPECT_EQ(doc.specification[0].links.size(), 3U);
    EXPECT_FALSE(doc.requirements.has_value()) << "an assembly drawing gets no requirements";
}

TEST_F(BuildWindowTest, RequirementsAreOfferedForANewSpringAndNotForAnEditedOne) {
    struct Row {
        const char* name;
        bool editRun;
        bool requirements;
    };
    for (const Row& row : {Row{"edited spring", true, false}, Row{"new spring", false, true}}) {
        SCOPED_TRACE(row.name);
        host::resetHost();
        if (row.editRun) {
            std::array<std::uint8_t, sizeof(spring_t)> bytes{};
            std::memcpy(bytes.data(), &design.paramBlock, bytes.size());
            host::setEditRecord(bytes);
            runMainWindow([&](TFr_dial_win& w) {
                build2D(w, [&](QDialog& d) {
                    EXPECT_EQ(checked(&d, "chb_tex_tr"), row.requirements);
                    click(&d, "Bt_cancel");
                });
                click(&w, "bt_cancel");
            });
            host::clearEditMode();
        } else {
            // A new-spring run whose build window is opened as the main window would open it.
            design.entryMode = 2;
            platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
                EXPECT_EQ(checked(&d, "chb_tex_tr"), row.requirements);
                click(&d, "Bt_cancel");
            });
            openBuildWindow(run);
        }
    }
}

TEST_F(BuildWindowTest, DetailDrawingOfAParallelPackageDrawsOneSpringAndKeepsThePackage) {
    design.paramBlock.assemblyScheme = 2;
    design.paramBlock.parallelCount = 4;
    design.paramBlock.seriesCount = 0;
    design.schemeText = "Параллельная";
    host::queuePlacement(at(150, 200));
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            click(control<RadioGroup>(&d, "rdg_izo")->button(0)); // "Вид": a detail shows the section still
            click(&d, "Bt_ok");
        });
        click(&w, "bt_cancel");
    });
    const auto macros = storedMacros();
    ASSERT_EQ(macros.size(), 1U);
    const spring_t placed = recordOf(*macros[0]);
    EXPECT_EQ(placed.parallelCount, 1) << "one spring is drawn";
    EXPECT_EQ(placed.imageKind, 1);
    EXPECT_EQ(design.paramBlock.parallelCount, 4);
    EXPECT_EQ(design.paramBlock.assemblyScheme, 2);
    EXPECT_EQ(design.paramBlock.seriesCount, 0);
    EXPECT_EQ(design.schemeText, "Параллельная");
}

TEST_F(BuildWindowTest, PlacementCancelledAtOnceEndsTheBuildWithOnlyWhatCameBeforeIt) {
    host::queuePlacementCancel();
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            setChecked(&d, "chb_tex_tr", true);
            click(&d, "Bt_ok");
        });
        EXPECT_TRUE(w.isVisible());
        click(&w, "bt_cancel");
    });
    const host::Document& doc = host::currentDocument();
    EXPECT_TRUE(doc.requirements.has_value());
    EXPECT_TRUE(doc.titleBlock.has_value());
    EXPECT_TRUE(storedMacros().empty());
    const host::DrawingCounts drawn = host::countDrawing(doc);
    EXPECT_EQ(drawn.macros, 0) << "nothing of the cancelled round is in the drawing";
    EXPECT_EQ(drawn.lines, 0);
    EXPECT_EQ(drawn.dimensions, 0);
    EXPECT_GT(drawn.texts, 0) << "the requirements and the title block written before it stay";
}

TEST_F(BuildWindowTest, ScaleWindowChoiceReachesTheViewAndCancelGoesBackToOneToOne) {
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

TEST_F(BuildWindowTest, TypedScaleThatIsNoScaleIsRefusedWithAMessageAndChangesNothing) {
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

TEST_F(BuildWindowTest, StoredCheckBoxesPositionAndActiveControlComeBackOnTheNextOpening) {
    design.paramBlock.drawingKind = 1;
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        setChecked(&d, "chb_axial_line", false);
        setChecked(&d, "chb_object_specif", false);
        setChecked(&d, "chb_obj_sizes", true);
        turnPage(&d, 0);
        setChecked(&d, "chb_schtamp", false);
        d.move(37, 41);
        control(&d, "chb_schtamp")->setFocus();
        pressKey(control(&d, "chb_schtamp"), Qt::Key_Escape);
    });
    openBuildWindow(run);
    QSettings stored(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication));
    EXPECT_EQ(stored.value(QStringLiteral("fr_dialogs/chb_axial_line.Checked")).toBool(), false);
    EXPECT_TRUE(stored.contains(QStringLiteral("fr_dialogs/bt_scale.Enabled")));

    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        EXPECT_FALSE(checked(&d, "chb_axial_line"));
        EXPECT_FALSE(checked(&d, "chb_object_specif"));
        EXPECT_TRUE(checked(&d, "chb_obj_sizes"));
        EXPECT_FALSE(checked(&d, "chb_schtamp"));
        EXPECT_TRUE(control<QPushButton>(&d, "bt_scale")->isEnabled()) << "stored enabled, leaving page Сб";
        EXPECT_EQ(d.pos(), QPoint(37, 41));
        EXPECT_EQ(d.focusWidget(), control(&d, "chb_schtamp"));
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "the window cannot be resized";
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
}

TEST_F(BuildWindowTest, PagesAndTheDrawingKindListEnableTheScaleButtonByTheirRules) {
    design.paramBlock.drawingKind = 0;
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        auto* scale = control<QPushButton>(&d, "bt_scale");
        EXPECT_TRUE(scale->isEnabled());
        turnPage(&d, 1);
        EXPECT_FALSE(scale->isEnabled()) << "left the page Дет";
        turnPage(&d, 2);
        EXPECT_TRUE(scale->isEnabled()) << "left the page Сб";
        chooseItem(control<QComboBox>(&d, "cmb_param_postr"), QStringLiteral("Сборочный чертеж"));
        EXPECT_EQ(control<QTabWidget>(&d, "pgc_postr")->currentIndex(), 1);
        EXPECT_FALSE(scale->isEnabled());
        chooseItem(control<QComboBox>(&d, "cmb_param_postr"), QStringLiteral("Деталировочный чертеж"));
        EXPECT_EQ(control<QTabWidget>(&d, "pgc_postr")->currentIndex(), 0);
        EXPECT_TRUE(scale->isEnabled());
        EXPECT_EQ(design.paramBlock.drawingKind, 0);
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
}

TEST_F(BuildWindowTest, AssemblyFromThePage3DBuildsTheDrawingAndNothingIn3D) {
    host::queuePlacement(at(100, 100));
    host::queuePlacementCancel();
    design.paramBlock.drawingKind = 1;
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        turnPage(&d, 2);
        // The host has no drawing yet: the build offers a new one.
        platform.expectMessage(QStringLiteral("Создать новый документ?"), MessageAnswer::Yes);
        click(&d, "Bt_ok");
    });
    openBuildWindow(run);
    EXPECT_EQ(storedMacros().size(), 1U);
    EXPECT_EQ(sv::documentCount(), 0);
}

TEST_F(BuildWindowTest, F1OpensTheHelpAndEscCancelsInEveryControl) {
    const char* controls[] = {"cmb_param_postr", "pgc_postr", "chb_schtamp", "chb_tex_tr",
                              "bt_scale",        "Bt_ok",     "Bt_cancel",   "Bt_Help"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        design.paramBlock.drawingKind = 0;
        platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
            QWidget* c = control(&d, name);
            c->setFocus();
            pressKey(c, Qt::Key_F1);
            ASSERT_FALSE(platform.helpShown().empty());
            EXPECT_EQ(platform.helpShown().back().topic, QStringLiteral("Hlp_SpringPlat_constr"));
            pressKey(c, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
        });
        openBuildWindow(run);
    }
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        platform.expectWindow(QStringLiteral("fr_scale"), [&](QDialog& s) {
            for (const char* name : {"cmb_scale", "Bt_ok", "Bt_cancel"}) {
                pressKey(control(&s, name), Qt::Key_F1);
                EXPECT_EQ(platform.helpShown().back().topic, QStringLiteral("Hlp_SpringPlat_constr"));
            }
            pressKey(control(&s, "Bt_ok"), Qt::Key_Escape);
        });
        click(&d, "bt_scale");
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
    EXPECT_EQ(design.paramBlock.viewScale, 1) << "Esc in the scale window cancels it";
}

TEST_F(BuildWindowTest, MinimizeFromTheSystemMenuMinimizesOnlyTheBuildWindow) {
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            w.showNormal();
            auto& window = dynamic_cast<Tfr_dialogs&>(d);
            window.systemCommand(SystemCommand::Minimize);
            EXPECT_TRUE(d.isMinimized());
            EXPECT_FALSE(w.isMinimized());
            window.systemCommand(SystemCommand::Restore);
            EXPECT_FALSE(d.isMinimized());
            click(&d, "Bt_cancel");
        });
        click(&w, "bt_cancel");
    });
}

// Every text of a window a user can read: captions, list items, tabs, radio items, tool tips.
std::vector<std::pair<std::string, QString>> readableTexts(QWidget& window) {
    std::vector<std::pair<std::string, QString>> texts{{"window title", window.windowTitle()}};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            texts.emplace_back(name, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts.emplace_back(name, button->text());
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < box->count(); ++i) {
                texts.emplace_back(name, box->itemText(i));
            }
        } else if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < pages->count(); ++i) {
                texts.emplace_back(name, pages->tabText(i));
            }
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            texts.emplace_back(name, frame->title());
        }
        texts.emplace_back(name + " hint", w->toolTip());
    }
    return texts;
}

// Buttons and check boxes whose text is wider than they are.
std::vector<std::string> clippedButtons(QWidget& window) {
    std::vector<std::string> clipped;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(&window) && b->width() < b->sizeHint().width()) {
            clipped.push_back(b->objectName().toStdString() + ": " + b->text().toStdString());
        }
    }
    return clipped;
}

TEST_F(BuildWindowTest, EnglishDictionaryCoversBothWindowsTheirQuestionsAndMessages) {
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    design.dictionary.load(libraryFile("spring.dic"));
    const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const auto checkWindow = [&](QDialog& window) {
        for (const auto& [control, text] : readableTexts(window)) {
            EXPECT_FALSE(text.contains(cyrillic)) << control << ": " << text.toStdString();
        }
        const auto clipped = clippedButtons(window);
        EXPECT_TRUE(clipped.empty()) << clipped.front();
    };
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Build parameters"));
        EXPECT_EQ(control<QPushButton>(&d, "bt_scale")->text(), QStringLiteral("View scale"));
        for (int page = 0; page < 3; ++page) {
            turnPage(&d, page);
            checkWindow(d);
        }
        platform.expectWindow(QStringLiteral("fr_scale"), [&](QDialog& s) {
            checkWindow(s);
            click(&s, "Bt_cancel");
        });
        click(&d, "bt_scale");
        click(&d, "Bt_cancel");
    });
    openBuildWindow(run);
    for (const char* text :
         {"Изменить технические требования?", "Создать новый документ?", "Пружина тарельчатая",
          "Масштаб задается в виде N:M, например 2.5:1", "Числа масштаба должны быть больше нуля",
          "Масштаб должен лежать в пределах от 1:100 до 100:1"}) {
        EXPECT_FALSE(translateText(design, text).contains(cyrillic)) << text;
    }
}

// The 3D road ---------------------------------------------------------------------------------

// Records every value the progress bar of the build window shows while it is open.
class ProgressWatch : public QObject {
public:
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
            QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
        }
        return false;
    }
};

TEST_F(BuildWindowTest, ThreeDimensionalBuildMakesTheSolidsWithTheProgressBarRunningToTheEnd) {
    design.paramBlock.assemblyScheme = 1;
    design.paramBlock.seriesCount = 3;
    ProgressWatch watch;
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        click(&w, "rbn3D");
        click(&w, "Bt_Draw_spr");
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
        click(&w, "bt_cancel");
    });
    ASSERT_TRUE(watch.shown);
    ASSERT_FALSE(watch.values.empty());
    EXPECT_EQ(watch.values.back(), kModelProgressEnd);
    EXPECT_TRUE(std::is_sorted(watch.values.begin(), watch.values.end()));
    ASSERT_EQ(sv::documentCount(), 1);
    const sv::PartInfo part = sv::documentInfo(sv::currentDocument()).part;
    EXPECT_EQ(part.rotations.size(), 3U);
    EXPECT_EQ(part.bodyCount, 3) << "discs that meet only at a rim stay apart";
    EXPECT_NEAR(part.axialMax - part.axialMin, 3 * design.paramBlock.freeHeight, 1e-6);

    // The same package built by the engine alone has the same volume.
    const double volume = part.volume;
    sv::resetHost();
    SpringDesign alone;
    setAcceptedSpring(alone);
    alone.paramBlock.assemblyScheme = 1;
    alone.paramBlock.seriesCount = 3;
    ASSERT_EQ(buildSpringModel3D(alone), std::nullopt);
    EXPECT_NEAR(sv::documentInfo(sv::currentDocument()).part.volume, volume, 1e-9 * volume);
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(BuildWindowTest, ThreeDimensionalBuildFailingInTheHostShowsItsTextAndLeavesNoDocument) {
    sv::setCallHook([](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
        if (sv::describe(call, false).rfind("part.17(i16:27)", 0) == 0) {
            return sv::HookAction{sv::HookAction::Kind::RaiseError, "Ядро модели не отвечает"};
        }
        return std::nullopt;
    });
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        click(&w, "rbn3D");
        platform.expectMessage(QStringLiteral("Ядро модели не отвечает"));
        click(&w, "Bt_Draw_spr");
        EXPECT_EQ(platform.messages().back().icon, MessageIcon::Stop);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.findChild<QDialog*>(QStringLiteral("fr_dialogs")), nullptr) << "the progress is closed";
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(sv::documentCount(), 0) << "no half-built document stays open";
    EXPECT_EQ(sv::outstandingReferences(), 0);
}

TEST_F(BuildWindowTest, ThreeDimensionalBuildWithoutTheModuleDoesNothingAndSaysNothing) {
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
    EXPECT_TRUE(sv::callLog().empty());
    EXPECT_TRUE(platform.messages().empty());
}

} // namespace
} // namespace spr::forms::test
