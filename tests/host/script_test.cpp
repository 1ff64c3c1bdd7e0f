// The script runner: a user's road through the program carried out step by step (a drawing made
// with the module, saved, reopened, edited, exported), and scripts that cannot go on failing with
// what stands in their way.
#include "model_window.h"
#include "module_fixture.h"
#include "script_runner.h"
#include "v3ddoc.h"
#include "vapi5_standin.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <filesystem>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// The result of one script run, copied out of the runner so that it outlives it. On a failure the
// tests print the log beside it to show how far the steps got.
struct Outcome {
    bool ok = false;
    QString failure;
    QString log;
};

// Runs the text to its end and returns only then. The steps need a live event loop, so the call
// spins one of its own until the runner emits done. That signal has to come after start() has
// returned: a quit sent before exec() has no effect and the loop would not end. Text that does not
// parse throws from parseScript before anything has started.
Outcome runScript(host::HostWindow& window, const QString& text, const fs::path& dir, int timeoutMs = 20000) {
    QString log;
    QTextStream out(&log);
    host::ScriptRunner runner(window, host::parseScript(text), QString::fromStdString(dir.string()), out);
    runner.setStepTimeout(timeoutMs);
    QEventLoop loop;
    QObject::connect(&runner, &host::ScriptRunner::done, &loop, &QEventLoop::quit);
    runner.start();
    loop.exec();
    return {runner.succeeded(), runner.failure(), log};
}

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        vapi2d5::resetHost();
        vapi5::resetHost();
        // Relative file names in a script are resolved against this directory. It carries the
        // test's name, so one test does not find the files of another.
        dir_ = testDir() /
               ("script_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
        window_ = std::make_unique<host::HostWindow>(fixtureModule());
        window_->show();
    }
    void TearDown() override {
        // A changed drawing makes close() ask in a modal box, which holds the call until a button
        // is pressed. The answerer must therefore exist before close(); its timer fires inside the
        // box's own loop. With an unchanged drawing there is no box and it does nothing.
        MessageAnswerer discard({"Не сохранять"});
        window_->close();
        window_.reset();
    }
    fs::path dir_;
    std::unique_ptr<host::HostWindow> window_;
};

TEST_F(Script, TheScriptTakesADrawingThroughItsWholeLife) {
    useFixture("detail");
    const Outcome r = runScript(*window_, R"(
# a detail drawing with the module, then the file's whole round
new A3 landscape
command
move 150 100
place 200 150 45
wait-idle
expect macros 1
save "first drawing.vdoc"
new A4 portrait
expect macros 0
open "first drawing.vdoc"
expect macros 1
select 197 150
command
place 260 120
save edited.vdoc
export edited.dxf
export edited.svg
export edited.pdf
)",
                                dir_);
    // Stops here on a failed run, since the files and the macro read below would then be absent.
    ASSERT_TRUE(r.ok) << r.failure.toStdString() << "\n" << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("placed at 200, 150, angle 45°")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("disc-spring command on the selected spring")) << r.log.toStdString();
    for (const char* name : {"first drawing.vdoc", "edited.vdoc", "edited.dxf", "edited.svg", "edited.pdf"}) {
        EXPECT_GT(fs::file_size(dir_ / name), 100U) << name;
    }
    // The saved drawing reopens with the edited spring alone, at the new place, with its record.
    const std::vector<std::uint8_t> record = placedMacros().at(0)->record;
    // Opening replaces the current drawing, and placedMacros() returns pointers into that drawing.
    // The record was therefore copied as a vector first, to be compared with the one read from the
    // file.
    vapi2d5::openDocument((dir_ / "edited.vdoc").string());
    const auto macros = placedMacros();
    ASSERT_EQ(macros.size(), 1U);
    // The frame is in the view's coordinates, while the script's "place 260 120" is in sheet
    // millimetres, so the origin is converted before the two are compared.
    const vapi2d5::Point origin =
        vapi2d5::currentDocument().toSheet(macros[0]->view, {macros[0]->frame.x, macros[0]->frame.y});
    EXPECT_NEAR(origin.x, 260.0, 1e-6);
    EXPECT_NEAR(origin.y, 120.0, 1e-6);
    EXPECT_EQ(macros[0]->record, record);
    EXPECT_EQ(record.size(), 400U);
}

// The module itself (libSpr_Tlv.so) on a spring placed earlier: its main window comes up for the
// edit run, builds the solid, and closes; the spring it was started on stays, the 3D window opens.
TEST_F(Script, TheModulesOwnWindowsAreWorkedInAnEditRun) {
    useFixture("detail");
    {
        // The user must be there before the command starts, because the command waits in Placement
        // until the sheet is clicked. The block ends its timer afterwards: with the queue empty it
        // would answer a further placement with Esc.
        PlacementUser user(*window_, {vapi2d5::Point{200.0, 150.0}});
        ASSERT_TRUE(window_->runSpringCommand());
    }
    ASSERT_TRUE(window_->saveTo(QString::fromStdString((dir_ / "placed.vdoc").string())));
    host::HostWindow module(std::string(SPR_RUNTIME_DIR) + "/libSpr_Tlv.so");
    module.show();
    // The command runs twice. The first time nothing is selected and the window is cancelled, so
    // no model may exist. The second time the placed spring is selected, the solid is built, and
    // cancelling must leave that one macro in the drawing.
    const Outcome r = runScript(module, R"(
open placed.vdoc
command
press bt_cancel
wait-idle
expect models 0
select 197 150
command
set rbn3D 1
press Bt_Draw_spr
press bt_cancel
wait-idle
expect macros 1
expect models 1
model-save spring.step
)",
                                dir_);
    ASSERT_TRUE(r.ok) << r.failure.toStdString() << "\n" << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("pressed «Построение» (Bt_Draw_spr) in «Проектирование тарельчатых пружин»"))
        << r.log.toStdString();
    EXPECT_FALSE(module.isModified());
    ASSERT_EQ(module.modelWindows().size(), 1U);
    const double volume = vapi5::documentInfo(module.modelWindows()[0]->documentIndex()).part.volume;
    // Checked before the comparison below, whose tolerance is a share of the volume: two empty
    // solids would otherwise agree at 0 with a tolerance of 0.
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(v3d::readStep((dir_ / "spring.step").string()).volume(), volume, volume * 1e-6);
}

// The engineer looks at the solid while the module's main window still waits: the 3D window is up
// and on screen before "Выход" is pressed, not only once the module has returned.
TEST_F(Script, TheSolidShowsWhileTheModulesWindowIsStillOpen) {
    useFixture("detail");
    {
        PlacementUser user(*window_, {vapi2d5::Point{200.0, 150.0}});
        ASSERT_TRUE(window_->runSpringCommand());
    }
    ASSERT_TRUE(window_->saveTo(QString::fromStdString((dir_ / "placed.vdoc").string())));
    host::HostWindow module(std::string(SPR_RUNTIME_DIR) + "/libSpr_Tlv.so");
    module.show();
    bool seenDuringRun = false;
    QTimer watch;
    // The timer also fires inside the module window's modal loop, which is how the state can be
    // seen in the middle of a run. The size test stands before models[0] is touched, and the mesh
    // must hold triangles, so an empty window does not count. Once set, the flag stays set.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto models = module.modelWindows();
        if (module.commandRunning() && QApplication::activeModalWidget() != nullptr && models.size() == 1 &&
            models[0]->isVisible() && !models[0]->view()->mesh().triangles.empty()) {
            seenDuringRun = true;
        }
    });
    watch.start(5);
    const Outcome r = runScript(module, R"(
open placed.vdoc
select 197 150
command
set rbn3D 1
press Bt_Draw_spr
press bt_cancel
wait-idle
expect models 1
)",
                                dir_);
    watch.stop();
    ASSERT_TRUE(r.ok) << r.failure.toStdString() << "\n" << r.log.toStdString();
    EXPECT_TRUE(seenDuringRun) << r.log.toStdString();
}

TEST_F(Script, AScriptThatCannotGoOnFailsWithWhatStandsInItsWay) {
    struct Case {
        const char* name;
        QString script;
        QString expected;
    };
    // The expected texts are fragments looked for inside the failure, so the first one can stop in
    // the middle of the quoted message.
    const std::vector<Case> cases = {
        {"a message nobody answers", "open missing.vdoc\nsave x.vdoc",
         "a message is shown: «Чертёж не открыт"},
        {"a button that is not there", "press Bt_nowhere", "cannot be carried out"},
        {"a spring that is not there", "select 10 10", "no spring at 10, 10"},
        {"a count that differs", "expect macros 2", "0 macros, not 2"},
    };
    for (const Case& c : cases) {
        MessageAnswerer answer({"OK"});
        // The limit is 300 ms instead of the default 20 s, so a step waiting for something that
        // does not come ends soon.
        const Outcome r = runScript(*window_, c.script, dir_, 300);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.failure.contains(c.expected)) << c.name << ": " << r.failure.toStdString();
        // The cases share one window, so a command left running would disturb the next case.
        EXPECT_FALSE(window_->commandRunning());
    }
}

// The refusal of the last step was closed with the run and never shown: the run said it was done.
TEST_F(Script, AMessageLeftByTheLastStepIsToldAsItsFailure) {
    // For "pdf" the step reads "export no/such/dir/d.pdf", for "vdoc" it is a save. No answerer is
    // set up here, so nothing in the test closes the message before the steps run out.
    for (const char* format : {"pdf", "svg", "vdoc"}) {
        const QString step = QStringLiteral("%1 no/such/dir/d.%2")
                                 .arg(QLatin1String(std::string_view(format) == "vdoc" ? "save" : "export"),
                                      QLatin1String(format));
        const Outcome r = runScript(*window_, QStringLiteral("new A3\n") + step, dir_, 2000);
        EXPECT_FALSE(r.ok) << format;
        EXPECT_TRUE(r.failure.startsWith(
            QStringLiteral("line 2 (%1): the script ends with a message shown: «").arg(step)))
            << r.failure.toStdString();
        EXPECT_TRUE(r.failure.contains(QStringLiteral("No such file or directory")))
            << r.failure.toStdString();
        EXPECT_FALSE(r.log.contains(QStringLiteral("done:"))) << r.log.toStdString();
    }
}

TEST(ScriptText, UnknownStepsAndWrongArgumentsNameTheirLine) {
    // The comment and the blank line give no step, which leaves two.
    EXPECT_EQ(host::parseScript("# comment\n\nnew A4\nplace 1 2 3\n").size(), 2U);
    EXPECT_EQ(host::parseScript("answer \"Не сохранять\"")[0].words.value(1), QStringLiteral("Не сохранять"));
    for (const auto& [text, line] : std::vector<std::pair<QString, std::string>>{
             {"new A4\nfly away", "line 2: unknown step 'fly'"},
             {"\n\nplace 1", "line 3: 'place' takes 2 to 3 arguments, not 1"},
             {"save", "line 1: 'save' takes 1 arguments, not 0"}}) {
        try {
            host::parseScript(text);
            // Reached only when the text parsed without an exception, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << line;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), line);
        }
    }
}

} // namespace
} // namespace spr::test
