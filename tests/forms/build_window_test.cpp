// "Построение" from the main window, as a user takes it: the build-parameters window with its pages,
// check boxes and stored properties, and the placement in the stand-in drawing.
#include "build_fixture.h"

namespace spr::forms::test {
namespace {

// The provider's body runs at the moment the build asks for a position, so that is where the
// window states are checked. `main` is still null when the provider is installed; the main-window
// script fills it before it presses "Построение", and the lambda sees the new value because it
// captures by reference. The checks after the run read the drawing the build left behind.
TEST_F(BuildWindowTest, DetailDrawingIsBuiltWhileTheWindowsStepAside) {
    // The queued position and the provider's answer are the same point, so the copy lands at 150,
    // 200 whichever of the two the host takes.
    host::queuePlacement(at(150, 200));
    // The checks inside the provider count for nothing if it is not called, so this flag is tested
    // once the run is over.
    bool lookedDuringPlacement = false;
    TFr_dial_win* main = nullptr;
    host::setPlacementProvider(
        [&](const host::PlacementQuery& query) -> std::optional<host::PlacementAnswer> {
            lookedDuringPlacement = true;
            // The search goes through the main window's children by object name, so a build window
            // without that parent would come back null. The lambda returns a value, which rules
            // out the ASSERT macros; hence the EXPECT followed by an if before the pointer is
            // used.
            auto* window = qobject_cast<QWidget*>(main->findChild<QDialog*>(QStringLiteral("fr_dialogs")));
            EXPECT_NE(window, nullptr);
            if (window != nullptr) {
                // Hidden, not minimized: a window manager iconifies the owner of a minimized one.
                EXPECT_FALSE(window->isVisible()) << "the build window steps aside for the placement";
                EXPECT_FALSE(window->isMinimized());
            }
            EXPECT_FALSE(main->isVisible());
            EXPECT_FALSE(main->isMinimized());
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
            // isVisibleTo asks whether the control would show once the dialog does, so the answer
            // does not depend on the dialog's own state at this moment.
            EXPECT_FALSE(control<QCheckBox>(&d, "chb_diagramm")->isVisibleTo(&d));
            EXPECT_FALSE(control<QCheckBox>(&d, "chb_diagramm")->isEnabled());
            EXPECT_FALSE(control<QPushButton>(&d, "btn_diagr")->isVisibleTo(&d));
            // The escape \x63 is a Latin c inside an otherwise Russian word. The comparison is by
            // code point, so a caption spelled with the Cyrillic letter that looks the same would
            // not match.
            EXPECT_EQ(control<QPushButton>(&d, "bt_scale")->text(), QString::fromUtf8("Ма\x63штаб вида"));
            // The box came up unchecked for an accepted spring, so the requirements found in the
            // drawing below come from this click.
            setChecked(&d, "chb_tex_tr", true);
            click(&d, "Bt_ok");
        });
        click(&w, "bt_cancel");
    });
    EXPECT_TRUE(lookedDuringPlacement);
    const host::Document& doc = host::currentDocument();
    // The optional has to hold a value before the next line reaches into it; ASSERT ends the test
    // here, where EXPECT would go on to the dereference.
    ASSERT_TRUE(doc.requirements.has_value());
    EXPECT_FALSE(doc.requirements->lines.empty());
    ASSERT_TRUE(doc.titleBlock.has_value());
    EXPECT_FALSE(doc.titleBlock->cells.empty());
    ASSERT_TRUE(doc.roughness.has_value());
    const auto macros = storedMacros();
    // storedMacros leaves out temporary objects, so one macro here means one spring really placed.
    // The size is asserted because macros[0] is read next.
    ASSERT_EQ(macros.size(), 1U);
    const spring_t placed = recordOf(*macros[0]);
    EXPECT_EQ(placed.drawingKind, 0);
    EXPECT_EQ(placed.imageKind, 1) << "a detail drawing always shows the section";
    EXPECT_EQ(placed.outerDiameter, 40);
    EXPECT_FALSE(doc.objectsOf(host::ObjectKind::Dimension).empty()) << "a detail drawing has its dimensions";
    EXPECT_TRUE(doc.specification.empty());
    EXPECT_EQ(platform.messages().size(), 0U);
}

// Two builds run within one main window: the first writes the requirements, the second finds them
// and asks. The object's ref tells whether it was kept or replaced, since an equal ref means the
// same object. The pass is repeated for No and for Yes.
TEST_F(BuildWindowTest, TheRequirementsAreReplacedOnlyOnYes) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // The second pass has to start from an empty drawing. Requirements left by the first pass
        // would be there already at its first build, where no question is expected.
        host::resetHost();
        // One position for each of the two builds, as a detail drawing places a single copy.
        host::queuePlacement(at(150, 200));
        host::queuePlacement(at(150, 200));
        // Declared outside the script because it is compared after the main window has closed.
        vlRef firstRequirements = 0;
        runMainWindow([&](TFr_dial_win& w) {
            accept(w, design);
            build2D(w, [&](QDialog& d) {
                setChecked(&d, "chb_tex_tr", true);
                click(&d, "Bt_ok");
            });
            ASSERT_TRUE(host::currentDocument().requirements.has_value());
            firstRequirements = host::currentDocument().requirements->ref;
            // Announced between the two builds, so that the answer belongs to the second one; at
            // the first there is nothing to replace.
            platform.expectMessage(QStringLiteral("Изменить технические требования?"), answer);
            build2D(w, [&](QDialog& d) {
                setChecked(&d, "chb_tex_tr", true);
                click(&d, "Bt_ok");
            });
            click(&w, "bt_cancel");
        });
        const auto& question = platform.messages().back();
        EXPECT_EQ(question.caption, QStringLiteral("ТЕЛВОРА"));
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
        // Both builds place their spring whatever the answer was: the question concerns the
        // requirements, not the build.
        EXPECT_EQ(storedMacros().size(), 2U);
    }
}

// An assembly drawing asks for positions until it is cancelled, so three answers and a cancel give
// three copies. The specification is expected as one object that links to the three, not as one
// object per copy.
TEST_F(BuildWindowTest, AssemblyDrawingOfThreeSpringsWithDimensionsAndASpecificationObject) {
    for (double x : {60.0, 140.0, 220.0}) {
        host::queuePlacement(at(x, 150));
    }
    // Stands for Esc at the fourth prompt and ends the repeated placement.
    host::queuePlacementCancel();
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            // The choice in the list also turns the page and switches the scale button, which the
            // next two lines check before anything else is clicked.
            chooseItem(control<QComboBox>(&d, "cmb_param_postr"), QStringLiteral("Сборочный чертеж"));
            EXPECT_EQ(control<QTabWidget>(&d, "pgc_postr")->currentIndex(), 1);
            EXPECT_FALSE(control<QPushButton>(&d, "bt_scale")->isEnabled());
            EXPECT_TRUE(checked(&d, "chb_axial_line"));
            EXPECT_TRUE(checked(&d, "chb_object_specif"));
            EXPECT_FALSE(checked(&d, "chb_obj_sizes"));
            // Button 1 is the section, which arrives in the placed records as imageKind 1; button
            // 0 is the plain view.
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
    // The positions are 60, 140 and 220, so the first and the last are 160 apart. The frame holds
    // them divided by the view scale: 160 at the fixture's scale of 1, and 80 if it were 2.
    EXPECT_NEAR(macros[2]->frame.x - macros[0]->frame.x, 160.0 / design.paramBlock.viewScale, 1e-9);
    EXPECT_GE(doc.objectsOf(host::ObjectKind::Dimension, true).size(), 3U) << "each copy has its dimensions";
    ASSERT_EQ(doc.specification.size(), 1U) << "one specification object, after Esc";
    EXPECT_EQ(doc.specification[0].links.size(), 3U);
    EXPECT_FALSE(doc.requirements.has_value()) << "an assembly drawing gets no requirements";
}

// The two rows reach the window by different ways. The edited spring comes through the main window
// from a record held by the host, the new one by opening the build window directly. Both cancel,
// so nothing is built and the state of the check box is the whole result.
TEST_F(BuildWindowTest, RequirementsAreOfferedOnlyForANewSpring) {
    struct Row {
        const char* name;
        bool editRun;
        bool requirements;
    };
    for (const Row& row : {Row{"edited spring", true, false}, Row{"new spring", false, true}}) {
        SCOPED_TRACE(row.name);
        host::resetHost();
        if (row.editRun) {
            // The host takes the spring as raw bytes, so the array is given exactly the size of
            // spring_t and filled by memcpy.
            std::array<std::uint8_t, sizeof(spring_t)> bytes{};
            std::memcpy(bytes.data(), &design.paramBlock, bytes.size());
            host::setEditRecord(bytes);
            // accept() is left out on purpose of the check: it would set the entry mode to Edit by
            // itself, while here the mode has to come from the host's edit record.
            runMainWindow([&](TFr_dial_win& w) {
                build2D(w, [&](QDialog& d) {
                    EXPECT_EQ(checked(&d, "chb_tex_tr"), row.requirements);
                    click(&d, "Bt_cancel");
                });
                click(&w, "bt_cancel");
            });
            // Takes the host out of edit mode, so that the new-spring row does not inherit it.
            host::clearEditMode();
        } else {
            // A new-spring run whose build window is opened as the main window would open it.
            design.entryMode = EntryMode::New;
            // openBuildWindow returns once the window has closed, so the script that works and
            // closes it has to be registered before the call.
            platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
                EXPECT_EQ(checked(&d, "chb_tex_tr"), row.requirements);
                click(&d, "Bt_cancel");
            });
            openBuildWindow(run);
        }
    }
}

// The detail drawing of a parallel package of four, built from the main window.
class ParallelPackageBuildTest : public BuildWindowTest {
protected:
    // Turns the accepted spring into a parallel package before the main window opens; accept()
    // leaves these fields alone, so the build sees scheme 2 with four springs. The derived tests
    // then look at the drawing and at the design separately.
    void buildDetail() {
        design.paramBlock.assemblyScheme = 2;
        design.paramBlock.parallelCount = 4;
        design.paramBlock.seriesCount = 0;
        design.schemeText = "Параллельная";
        host::queuePlacement(at(150, 200));
        runMainWindow([&](TFr_dial_win& w) {
            accept(w, design);
            build2D(w, [&](QDialog& d) {
                click(
                    control<RadioGroup>(&d, "rdg_izo")->button(0)); // "Вид": a detail shows the section still
                click(&d, "Bt_ok");
            });
            click(&w, "bt_cancel");
        });
    }
};

// The design holds four springs in parallel, the placed record only one: 4 becomes 1 on the way to
// the drawing. imageKind is 1 although buildDetail chose button 0, the view.
TEST_F(ParallelPackageBuildTest, ADetailDrawsOneSpring) {
    buildDetail();
    const auto macros = storedMacros();
    ASSERT_EQ(macros.size(), 1U);
    const spring_t placed = recordOf(*macros[0]);
    EXPECT_EQ(placed.parallelCount, 1) << "one spring is drawn";
    EXPECT_EQ(placed.imageKind, 1);
}

// Drawing one spring must not shrink the package itself, since the design lives on after the
// build. The values are those buildDetail set; seriesCount 0 differs from the fixture's 1, so a
// build that left its own value there would show.
TEST_F(ParallelPackageBuildTest, ADetailKeepsThePackage) {
    buildDetail();
    EXPECT_EQ(design.paramBlock.parallelCount, 4);
    EXPECT_EQ(design.paramBlock.assemblyScheme, 2);
    EXPECT_EQ(design.paramBlock.seriesCount, 0);
    EXPECT_EQ(design.schemeText, "Параллельная");
}

// Shows the order of the build: requirements and title block are written before the position is
// asked for, so a cancel at the first prompt leaves them in the drawing, while the spring and its
// lines and dimensions are absent.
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

// The window is opened twice on the same design. The first opening changes what it can and closes
// with Esc, so the state has to be stored on that way out too; the second opening must show it
// again.
TEST_F(BuildWindowTest, StoredCheckBoxesPositionAndActiveControlComeBackOnTheNextOpening) {
    design.paramBlock.drawingKind = 1;
    platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
        // These three go against the values the assembly page first opens with (on, on, off), so a
        // window that merely showed its defaults again would fail. They come before the page is
        // turned because setChecked clicks with the mouse and needs the box on the shown page.
        setChecked(&d, "chb_axial_line", false);
        setChecked(&d, "chb_object_specif", false);
        setChecked(&d, "chb_obj_sizes", true);
        turnPage(&d, 0);
        setChecked(&d, "chb_schtamp", false);
        d.move(37, 41);
        // Esc is then pressed in this control, which makes it the active one at closing and the
        // one expected to have the focus next time.
        control(&d, "chb_schtamp")->setFocus();
        pressKey(control(&d, "chb_schtamp"), Qt::Key_Escape);
    });
    openBuildWindow(run);
    // Opened with the same organisation and application names as the window uses, and the fixture
    // has pointed both formats at the test's directory. A key is made of the window name, a slash,
    // the control and its property.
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

// The button follows the page being left: leaving page 0 disables it, leaving page 1 enables it.
// So 0 to 1 gives off, 1 to 2 gives on. The list then turns to page 1 and switches it off, and
// back to page 0 and switches it on.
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

// The 3D page is in front when "OK" is pressed, but the record says assembly drawing. The result
// is one spring in the drawing and no 3D document; the cancel ends the repeated placement after
// the first copy.
TEST_F(BuildWindowTest, AssemblyFromThePage3DBuildsOnlyTheDrawing) {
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

// Each control gets a window of its own, because the Esc that ends its check closes the window.
// The second part does the same for the scale window opened from the build window.
TEST_F(BuildWindowTest, EveryControlTakesTheWindowsKeys) {
    const char* controls[] = {"cmb_param_postr", "pgc_postr", "chb_schtamp", "chb_tex_tr",
                              "bt_scale",        "Bt_ok",     "Bt_cancel",   "Bt_Help"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        // Set again for each round, so that the window opens for a detail drawing whatever the
        // round before left in the record.
        design.paramBlock.drawingKind = 0;
        platform.expectWindow(QStringLiteral("fr_dialogs"), [&](QDialog& d) {
            QWidget* c = control(&d, name);
            c->setFocus();
            pressKey(c, Qt::Key_F1);
            // back() on an empty list is undefined, so the script stops here if F1 opened nothing.
            ASSERT_FALSE(platform.helpShown().empty());
            EXPECT_EQ(platform.helpShown().back().topic, QStringLiteral("Hlp_SpringPlat_constr"));
            pressKey(c, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
        });
        openBuildWindow(run);
    }
    // The scale window opens while the build window is still running, so its script is registered
    // inside the other one. The click on bt_scale returns after Esc has closed the scale window,
    // and the build window can then be cancelled.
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

// The window system minimises the build window (its title bar or system menu); a window manager
// that iconifies the owners with it (openbox does) takes the host's window along. The build window
// stays minimized alone, and comes back when the window system restores it.
TEST_F(BuildWindowTest, MinimizeFromTheWindowSystemMinimizesOnlyTheBuildWindow) {
    runMainWindow([&](TFr_dial_win& w) {
        accept(w, design);
        build2D(w, [&](QDialog& d) {
            // Shown again so that minimising it later is a real change of state.
            w.showNormal();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            // The requests go to the window handles, below the widgets, as those of a window
            // system would. The owners go first and the build window last, and the events are then
            // processed so that the windows can react before their states are read.
            hostWindow.windowHandle()->showMinimized();
            w.windowHandle()->showMinimized();
            d.windowHandle()->showMinimized();
            QApplication::processEvents();
            EXPECT_TRUE(d.isMinimized());
            EXPECT_FALSE(w.isMinimized());
            EXPECT_FALSE(hostWindow.isMinimized());
            d.windowHandle()->showNormal();
            QApplication::processEvents();
            EXPECT_FALSE(d.isMinimized());
            click(&d, "Bt_cancel");
        });
        click(&w, "bt_cancel");
    });
}

// Every text of a window a user can read: captions, list items, tabs, radio items, tool tips.
std::vector<std::pair<std::string, QString>> readableTexts(QWidget& window) {
    // The class tests form one chain, so a widget gives its texts once: QAbstractButton covers
    // push buttons, check boxes and radio items alike. Items of a list or a tab row share the name
    // of their control. The tool tip is added for each widget, and an empty one does no harm to a
    // search for letters.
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
    // isVisibleTo leaves out the controls on pages that are not in front, so a caller has to turn
    // each page and ask again. A button 80 wide whose size hint is 95 is reported with its text.
    std::vector<std::string> clipped;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(&window) && b->width() < b->sizeHint().width()) {
            clipped.push_back(b->objectName().toStdString() + ": " + b->text().toStdString());
        }
    }
    return clipped;
}

// The dictionary is loaded by hand, because openBuildWindow alone does not go through the main
// window's reload.
TEST_F(BuildWindowTest, EnglishDictionaryCoversBothWindowsTheirQuestionsAndMessages) {
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    run.loaded.dictionary.load(libraryFile("spring.dic"));
    const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const auto checkWindow = [&](QDialog& window) {
        // Inside this loop `control` is the name stored with the text and hides the fixture's
        // control() function.
        for (const auto& [control, text] : readableTexts(window)) {
            EXPECT_FALSE(text.contains(cyrillic)) << control << ": " << text.toStdString();
        }
        const auto clipped = clippedButtons(window);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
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
    // Texts that do not come up in this run of the windows are put through the dictionary
    // directly.
    for (const char* text :
         {"Изменить технические требования?", "Создать новый документ?", "Пружина тарельчатая"}) {
        EXPECT_FALSE(translateText(run.loaded, text).contains(cyrillic)) << text;
    }
}

} // namespace
} // namespace spr::forms::test
