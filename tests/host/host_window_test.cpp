// The host program's window as a user drives it: drawings refused when damaged or unwritable,
// unsaved changes asked about, exports read back; the disc-spring command placing, editing and
// failing; the 3D window of a built solid.
#include "core/spring_record.h"
#include "model_window.h"
#include "module_fixture.h"
#include "process_output.h"
#include "v3ddoc.h"
#include "vapi5_standin.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace spr::test {
namespace {

namespace fs = std::filesystem;
using host::HostWindow;

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        vapi2d5::resetHost();
        vapi5::resetHost();
        dir_ = testDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        window_ = std::make_unique<HostWindow>(fixtureModule());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        if (window_) {
            MessageAnswerer discard({"Не сохранять"});
            window_->close();
            window_.reset();
        }
    }
    QString file(const std::string& name) const { return QString::fromStdString((dir_ / name).string()); }

    // A detail drawing with one spring placed by the fixture module at (200, 150).
    void placeDetail(vapi2d5::Point at = {200.0, 150.0}) {
        // Meant for a drawing without springs, since exactly one must stand in it afterwards. A
        // failed ASSERT here leaves this helper only; the calling test goes on with the failure
        // recorded.
        useFixture("detail");
        PlacementUser user(*window_, {at});
        ASSERT_TRUE(window_->runSpringCommand());
        ASSERT_EQ(placedMacros().size(), 1U);
    }

    fs::path dir_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(Window, ADamagedOrForeignDocumentIsRefusedLeavingTheDrawing) {
    placeDetail();
    const std::string before = vapi2d5::documentText(vapi2d5::currentDocument());
    // Both the address and the text are kept: the address shows that the document was not swapped
    // for another, the text that it was not altered in place.
    const vapi2d5::Document* shown = &vapi2d5::currentDocument();
    // The space after \x04 matters: without it the following "a" would be read as one more hex
    // digit of the escape.
    for (const std::string& content : {std::string("PK\x03\x04 a zip archive"), std::string("")}) {
        const QString path = file("damaged.vdoc");
        { std::ofstream(path.toStdString(), std::ios::binary) << content; }
        MessageAnswerer answer;
        EXPECT_FALSE(window_->openFile(path));
        ASSERT_EQ(answer.texts.size(), 1U);
        EXPECT_TRUE(answer.texts[0].contains(path)) << answer.texts[0].toStdString();
        EXPECT_EQ(&vapi2d5::currentDocument(), shown);
        EXPECT_EQ(window_->sheet()->document(), shown);
        EXPECT_EQ(vapi2d5::documentText(vapi2d5::currentDocument()), before);
        EXPECT_TRUE(window_->filePath().isEmpty());
    }
    // A new answerer starts its list empty, so the single message counted below belongs to the
    // missing file.
    MessageAnswerer answer;
    EXPECT_FALSE(window_->openFile(file("missing.vdoc")));
    ASSERT_EQ(answer.texts.size(), 1U);
    EXPECT_TRUE(answer.texts[0].contains(file("missing.vdoc")));
}

TEST_F(Window, SavingWhereNoFileCanBeWrittenKeepsWhatWasThere) {
    placeDetail();
    const QString good = file("good.vdoc");
    ASSERT_TRUE(window_->saveTo(good));
    const std::string saved = slurp(good.toStdString());
    { std::ofstream((dir_ / "plain").string()) << "a file, not a directory"; }
    // Two paths that no user can write, whatever the permissions: plain/x.vdoc has an ordinary
    // file where its directory should be, and taken.vdoc is itself a directory.
    fs::create_directories(dir_ / "taken.vdoc");
    for (const QString& bad : {file("plain/x.vdoc"), file("taken.vdoc")}) {
        MessageAnswerer answer;
        EXPECT_FALSE(window_->saveTo(bad));
        ASSERT_EQ(answer.texts.size(), 1U) << bad.toStdString();
        EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("не сохранён")));
        // A failed save must not move the window to the bad path, or the next Ctrl+S would go
        // there instead of to good.vdoc.
        EXPECT_EQ(window_->filePath(), good);
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.vdoc"));
    EXPECT_EQ(slurp(good.toStdString()), saved);
    EXPECT_FALSE(window_->isModified());
    // The refused paths did not enter the recent list either. value(0) gives an empty string for
    // an empty list, so that case fails the comparison rather than the program.
    EXPECT_EQ(window_->recentFiles().value(0), good);
}

TEST_F(Window, UnsavedChangesAreAskedAboutBeforeTheDrawingIsDropped) {
    placeDetail();
    ASSERT_TRUE(window_->isModified());
    {
        MessageAnswerer cancel({"Отмена"});
        EXPECT_FALSE(window_->close());
        EXPECT_EQ(cancel.texts.size(), 1U);
        EXPECT_TRUE(window_->isVisible());
    }
    {
        MessageAnswerer save({"Сохранить"});
        // No file yet: Save asks for a name; the dialog is cancelled, so nothing is dropped.
        QTimer::singleShot(50, [] {
            // This runs from inside the dialog's own event loop. The timer is started before
            // maySwitchDrawing() because that call does not return until the dialog is gone.
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        EXPECT_FALSE(window_->maySwitchDrawing());
    }
    ASSERT_TRUE(window_->saveTo(file("kept.vdoc")));
    EXPECT_FALSE(window_->isModified());
    // Given no answers, since none should be needed: after the save the drawing is unmodified, and
    // an empty list of texts shows that nothing was asked.
    MessageAnswerer none;
    EXPECT_TRUE(window_->maySwitchDrawing());
    EXPECT_TRUE(none.texts.empty());
    window_->newDrawing(4, false);
    // Format 4 with false is an upright A4 sheet, so the short side, 210, is the width and 297 the
    // height.
    EXPECT_DOUBLE_EQ(vapi2d5::currentDocument().sheetSize().x, 210.0);
    EXPECT_DOUBLE_EQ(vapi2d5::currentDocument().sheetSize().y, 297.0);
}

TEST_F(Window, NewAsksForTheSheet) {
    // Ctrl+N: the sheet chosen in the dialog's lists, as a user chooses it.
    QTimer::singleShot(0, [] {
        // Queued before the key press, because the dialog opened by Ctrl+N holds up keyClick()
        // until it is answered. The zero delay lets this run as soon as the dialog's event loop
        // turns.
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("cmb_format"));
        auto* orientation = dialog->findChild<QComboBox*>(QStringLiteral("cmb_orientation"));
        ASSERT_TRUE(format && orientation);
        // findText() returns -1 for a text that is not in the list, which would clear the choice;
        // the sheet size checked at the end would then be wrong.
        format->setCurrentIndex(format->findText(QStringLiteral("A1")));
        orientation->setCurrentIndex(orientation->findText(QStringLiteral("книжная")));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
    });
    QTest::keyClick(window_.get(), Qt::Key_N, Qt::ControlModifier);
    // A1 is 594 x 841, and the upright orientation chosen above puts the short side across.
    EXPECT_DOUBLE_EQ(vapi2d5::currentDocument().sheetSize().x, 594.0);
    EXPECT_DOUBLE_EQ(vapi2d5::currentDocument().sheetSize().y, 841.0);
    EXPECT_TRUE(window_->filePath().isEmpty());
}

TEST_F(Window, RecentFilesOpenAgain) {
    placeDetail();
    ASSERT_TRUE(window_->saveTo(file("first.vdoc")));
    window_->newDrawing(3, true);
    ASSERT_TRUE(window_->saveTo(file("second.vdoc")));
    // The file saved last comes first. Only the first two entries are compared, so older ones
    // further down the list do not matter.
    EXPECT_EQ(window_->recentFiles().mid(0, 2), QStringList({file("second.vdoc"), file("first.vdoc")}));
    auto* recent = window_->findChild<QMenu*>(QStringLiteral("menuRecent"));
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow(); // the user opens the menu
    QAction* first = nullptr;
    // The actions are read after the signal, so a menu that is filled when it opens has its
    // entries by now.
    for (QAction* a : recent->actions()) {
        if (a->text() == file("first.vdoc")) {
            first = a;
        }
    }
    ASSERT_NE(first, nullptr);
    first->trigger();
    EXPECT_EQ(window_->filePath(), file("first.vdoc"));
    // second.vdoc was saved from a new, empty sheet, so a spring here can only have come from
    // first.vdoc.
    EXPECT_EQ(placedMacros().size(), 1U);
    // Ctrl+S writes the drawing back where it came from.
    window_->sheet()->setSelectedMacro(placedMacros()[0]->ref);
    QTest::keyClick(window_.get(), Qt::Key_Delete);
    ASSERT_TRUE(window_->isModified());
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window_->isModified());
    // Read from disk past the window, so an empty drawing shows that Ctrl+S wrote the deletion to
    // the file and did not merely clear the modified mark.
    vapi2d5::openDocument(file("first.vdoc").toStdString());
    EXPECT_TRUE(placedMacros().empty());
}

TEST_F(Window, ExportsReadBack) {
    placeDetail();
    ASSERT_TRUE(window_->exportTo(file("d.dxf")));
    ASSERT_TRUE(window_->exportTo(file("d.svg")));
    ASSERT_TRUE(window_->exportTo(file("d.pdf")));
    const std::string reader = std::string(SPR_SOURCE_DIR) + "/tests/vapi2d5/read_dxf.py";
    const std::string dxf =
        runCommand("/usr/bin/python3 " + shellQuote(reader) + " " + shellQuote(file("d.dxf").toStdString()))
            .out;
    // The reader prints its findings as JSON. "fixes" must be empty as well as "errors", so a file
    // that is readable only after repair does not pass.
    const auto parsed = nlohmann::json::parse(dxf);
    EXPECT_TRUE(parsed.at("errors").empty()) << dxf.substr(0, 400);
    EXPECT_TRUE(parsed.at("fixes").empty()) << dxf.substr(0, 400);
    // The trailing "-" makes pdftotext write to standard output, where runCommand() picks the text
    // up.
    const std::string pdf = runCommand("pdftotext " + shellQuote(file("d.pdf").toStdString()) + " -").out;
    EXPECT_NE(pdf.find("⌀40h14"), std::string::npos) << pdf;
    EXPECT_NE(slurp(file("d.svg").toStdString()).find("⌀40h14"), std::string::npos);
    MessageAnswerer answer;
    // An extension with no export format behind it is refused with a single message.
    EXPECT_FALSE(window_->exportTo(file("d.bmp")));
    EXPECT_EQ(answer.texts.size(), 1U);
}

TEST_F(Window, AMissingModuleOrExportIsNamedInAMessage) {
    struct Case {
        std::string library;
        QString expected;
    };
    // The two ways a module can fail to start: the first path has no file, while the second is a
    // library that exists but does not export EXP_Plane_Spring. Each needs its own wording,
    // besides the path.
    const std::vector<Case> cases = {
        {(dir_ / "libSpr_Tlv.so").string(), QStringLiteral("не найден")},
        {std::string(SPR_RUNTIME_DIR) + "/libspr_vapi2d5.so", QStringLiteral("нет функции EXP_Plane_Spring")},
    };
    for (const Case& c : cases) {
        // Each case needs its own window, as the library path is given to the constructor. The
        // answerer is made after it, so the message counted comes from the command.
        HostWindow window(c.library);
        MessageAnswerer answer;
        EXPECT_FALSE(window.runSpringCommand());
        ASSERT_EQ(answer.texts.size(), 1U);
        EXPECT_TRUE(answer.texts[0].contains(QString::fromStdString(c.library)))
            << answer.texts[0].toStdString();
        EXPECT_TRUE(answer.texts[0].contains(c.expected)) << answer.texts[0].toStdString();
    }
}

TEST_F(Window, ADetailBuildOnANewSheetShowsTheSheetsOwnParts) {
    // The requirements come from the template beside the module.
    fs::create_directories(testDir() / "Base");
    // Without overwrite_existing, copy_file throws when the template is already there.
    fs::copy_file(fs::path(SPR_RUNTIME_DIR) / "Base" / "spr_tlv.ttt", testDir() / "Base" / "spr_tlv.ttt",
                  fs::copy_options::overwrite_existing);
    // A new sheet painted empty, then the build writes the title block, the requirements and the
    // roughness sign into it before the spring is placed.
    window_->newDrawing(3, true);
    QApplication::processEvents();
    host::SheetView* sheet = window_->sheet();
    // Grabbing paints the sheet while it is still empty. If the view kept that picture after the
    // build, the comparison at the end would show it.
    sheet->grab();
    useFixture("detail-sheet");
    {
        PlacementUser user(*window_, {vapi2d5::Point{200.0, 150.0}});
        ASSERT_TRUE(window_->runSpringCommand());
    }
    const vapi2d5::Document& doc = vapi2d5::currentDocument();
    ASSERT_EQ(placedMacros().size(), 1U);
    ASSERT_TRUE(doc.titleBlock && !doc.titleBlock->cells.empty());
    ASSERT_TRUE(doc.requirements && !doc.requirements->lines.empty());
    ASSERT_TRUE(doc.roughness.has_value());
    // What the program shows is what a sheet that paints this drawing afresh shows.
    const QImage shown = sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The second view has painted nothing before, so it cannot hold a stale picture. It gets the
    // same size and the same selected spring, since both affect what is painted. Both images are
    // converted to one format because QImage also compares formats.
    host::SheetView fresh;
    fresh.resize(sheet->size());
    fresh.setDocument(&doc);
    fresh.setSelectedMacro(sheet->selectedMacro());
    EXPECT_TRUE(shown == fresh.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(Window, AnEditRunKeepsTheSpringUnlessItPlacesAgain) {
    placeDetail({200.0, 150.0});
    // A copy, not a pointer: the later edit run replaces this object in the drawing, and its
    // record and reference are still needed for comparison.
    const vapi2d5::Object first = *placedMacros()[0];
    const std::size_t lines = vapi2d5::countDrawing(vapi2d5::currentDocument()).lines;

    // Nothing placed: the edited spring stands where it was, with what it held.
    {
        // The nullopt ends the placement without a point. Passing a reference to
        // runSpringCommand() makes this an edit run, in which the fixture module takes its record
        // from the spring instead of from the fixture file.
        PlacementUser user(*window_, {std::nullopt});
        ASSERT_TRUE(window_->runSpringCommand(first.ref));
        EXPECT_EQ(user.asked, 1);
    }
    ASSERT_EQ(placedMacros().size(), 1U);
    EXPECT_EQ(placedMacros()[0]->ref, first.ref);
    // The line count is unchanged, so the edited spring's picture was neither lost nor drawn a
    // second time.
    EXPECT_EQ(static_cast<std::size_t>(vapi2d5::countDrawing(vapi2d5::currentDocument()).lines), lines);

    // Placed again by double-clicking it: one spring, the new one, where the click was.
    QTest::mouseClick(window_->sheet(), Qt::LeftButton, {},
                      window_->sheet()->toWidget({195.0, 150.0}).toPoint());
    // The click lands 5 units left of the placement point (200, 150) and must hit the spring,
    // because the double click below uses the same spot to start the edit.
    ASSERT_EQ(window_->sheet()->selectedMacro(), first.ref);
    {
        PlacementUser user(*window_, {vapi2d5::Point{300.0, 100.0}});
        QTest::mouseDClick(window_->sheet(), Qt::LeftButton, {},
                           window_->sheet()->toWidget({195.0, 150.0}).toPoint());
        EXPECT_EQ(user.asked, 1);
    }
    const auto after = placedMacros();
    ASSERT_EQ(after.size(), 1U);
    // A different reference shows that the edit put a new object in place of the old one rather
    // than moving it.
    EXPECT_NE(after[0]->ref, first.ref);
    // The new spring is the edited one: the module read its record back through the edit run.
    spring_t edited{};
    spring_t placed{};
    // Both sizes are checked before the copies below, since memcpy reads a whole spring_t from
    // each record.
    ASSERT_EQ(first.record.size(), sizeof edited);
    ASSERT_EQ(after[0]->record.size(), sizeof placed);
    std::memcpy(&edited, first.record.data(), sizeof edited);
    std::memcpy(&placed, after[0]->record.data(), sizeof placed);
    EXPECT_EQ(placed.outerDiameter, edited.outerDiameter);
    EXPECT_EQ(placed.innerDiameter, edited.innerDiameter);
    EXPECT_EQ(placed.thickness, edited.thickness);
    // The frame is held in the coordinates of its view, so it is converted to the sheet's before
    // it is compared with the point given, (300, 100).
    const vapi2d5::Point origin =
        vapi2d5::currentDocument().toSheet(after[0]->view, {after[0]->frame.x, after[0]->frame.y});
    EXPECT_NEAR(origin.x, 300.0, 1e-6);
    EXPECT_NEAR(origin.y, 100.0, 1e-6);
    EXPECT_EQ(static_cast<std::size_t>(vapi2d5::countDrawing(vapi2d5::currentDocument()).lines), lines);
}

TEST_F(Window, UndoTakesBackADeleteThenTheWholeAssembly) {
    useFixture("assembly");
    {
        // An assembly build goes on asking for points until it gets none: three points and the
        // closing nullopt make four requests and three springs.
        PlacementUser user(*window_, {vapi2d5::Point{100.0, 200.0}, vapi2d5::Point{200.0, 200.0},
                                      vapi2d5::Point{300.0, 200.0}, std::nullopt});
        ASSERT_TRUE(window_->runSpringCommand());
        EXPECT_EQ(user.asked, 4);
    }
    ASSERT_EQ(placedMacros().size(), 3U);
    window_->sheet()->setSelectedMacro(placedMacros()[1]->ref);
    QTest::keyClick(window_.get(), Qt::Key_Delete);
    EXPECT_EQ(placedMacros().size(), 2U);
    // The first undo restores only the deleted spring, 2 to 3. The second goes from 3 to 0, so the
    // three placements of one command count as a single step.
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(placedMacros().size(), 3U);
    QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(placedMacros().size(), 0U);
}

TEST_F(Window, WhileTheModulePlacesTheDrawingCannotBeSwitchedOrClosed) {
    useFixture("detail");
    bool checked = false;
    QTimer poll;
    poll.setInterval(5);
    // runSpringCommand() does not return while the module waits for a point, so the checks have to
    // run from a timer during that wait. No PlacementUser is used here, as it would supply the
    // point itself.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window_->placing() || checked) {
            return;
        }
        // Set before the checks, so that a further tick arriving during the calls below does not
        // run them again.
        checked = true;
        for (const char* name : {"actionNew", "actionOpen", "actionSave", "actionQuit", "actionSpring"}) {
            EXPECT_FALSE(window_->findChild<QAction*>(QLatin1String(name))->isEnabled()) << name;
        }
        EXPECT_FALSE(window_->openFile(file("any.vdoc")));
        EXPECT_FALSE(window_->close());
        EXPECT_TRUE(window_->isVisible());
        // Gives the module its point. Without this the wait would not end and runSpringCommand()
        // would not return.
        window_->sheet()->finishPlacement({150.0, 150.0});
    });
    poll.start();
    ASSERT_TRUE(window_->runSpringCommand());
    // Shows that the timer did find the window placing; otherwise the checks inside it could have
    // been skipped unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_EQ(placedMacros().size(), 1U);
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("actionOpen"))->isEnabled());
}

TEST_F(Window, AFailingModuleLeavesTheProgramAsItWas) {
    placeDetail();
    const std::string before = vapi2d5::documentText(vapi2d5::currentDocument());
    useFixture("throw");
    MessageAnswerer answer;
    EXPECT_FALSE(window_->runSpringCommand());
    ASSERT_EQ(answer.texts.size(), 1U);
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("failed on purpose")));
    // The fixture opens a group and a macro and draws a line before it throws. Equal text shows
    // that none of this half-made spring stayed in the drawing.
    EXPECT_EQ(vapi2d5::documentText(vapi2d5::currentDocument()), before);
    EXPECT_FALSE(window_->commandRunning());
    // The command works again afterwards.
    useFixture("detail");
    PlacementUser user(*window_, {vapi2d5::Point{100.0, 100.0}});
    ASSERT_TRUE(window_->runSpringCommand());
    // One spring from placeDetail() and one from this run, so the failed run between them added
    // nothing.
    EXPECT_EQ(placedMacros().size(), 2U);
}

TEST_F(Window, ASolidBuiltByTheModuleOpensIn3D) {
    useFixture("model");
    // No placement answers are prepared: for "model" the fixture builds the solid and returns
    // before it reaches the 2D build.
    ASSERT_TRUE(window_->runSpringCommand());
    const auto models = window_->modelWindows();
    ASSERT_EQ(models.size(), 1U);
    host::ModelWindow* model = models[0];
    EXPECT_TRUE(model->isVisible());
    EXPECT_GT(model->view()->mesh().triangles.size(), 100U);
    // Turning and zooming change only the view.
    model->view()->setTurn(10.0, -20.0);
    // The turn and the zoom are set one after the other, and the yaw read back afterwards must
    // still be the 10 degrees given, untouched by the zoom.
    model->view()->setZoom(2.0);
    EXPECT_DOUBLE_EQ(model->view()->yaw(), 10.0);
    EXPECT_FALSE(model->view()->grab().isNull());
}

TEST_F(Window, ASolidBuiltByTheModuleSavesAsStepAndStl) {
    useFixture("model");
    ASSERT_TRUE(window_->runSpringCommand());
    const auto models = window_->modelWindows();
    ASSERT_EQ(models.size(), 1U);
    host::ModelWindow* model = models[0];
    // The volume comes from the host's own document, not from a file, so it is an independent
    // measure for the STEP read back below.
    const double volume = vapi5::documentInfo(model->documentIndex()).part.volume;
    ASSERT_TRUE(model->saveAs(file("spring.step")));
    ASSERT_TRUE(model->saveAs(file("spring.stl")));
    // The tolerance is relative, one millionth of the volume: a solid of 10000 may differ by 0.01.
    EXPECT_NEAR(v3d::readStep(file("spring.step").toStdString()).volume(), volume, volume * 1e-6);
    // A binary STL starts with an 80-byte header and a 4-byte triangle count, so a file of just 84
    // bytes would hold no triangles.
    EXPECT_GT(fs::file_size(file("spring.stl").toStdString()), 84U);
}

} // namespace
} // namespace spr::test
