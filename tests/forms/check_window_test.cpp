// The window "Проверка по DIN EN 16984" worked as a user works it: opened from the main window once a
// spring is accepted and from the results window for a listed row, its boxes changed and recalculated,
// bad input refused with a message, the report page opened.
#include "forms/check_window.h"
#include "forms/report_view.h"
#include "results_fixture.h"
#include "springs.h"
#include "vapi2d5/standin.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace spr::forms::test {
namespace {

// Works the check window through its own controls and reads back both the widgets and the result
// it holds. The spring comes in by two roads: as the edit record of a main window run, or written
// straight into design.paramBlock before run.openers.check is called. A window's script is
// registered with platform.expectWindow before the click or call that opens it, and the script
// closes that window again, inner windows before outer ones. The helpers below read the verdict
// list, whose lines are matched by their wording after a leading mark.
const QRegularExpression kCyrillicText(QStringLiteral("[\u0400-\u04FF]"));

QStringList verdicts(QDialog& d) {
    QStringList out;
    auto* list = control<QListWidget>(&d, "lst_verdicts");
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

// Skips the first two characters of a line, the mark (✗ for a failed check) and what follows it,
// and matches the words after them. The line comes back with its mark, so the caller can test pass
// or fail. If nothing matches, the test is failed here and the empty string returned also fails a
// caller that looks for a mark.
QString verdictStarting(QDialog& d, const QString& words) {
    for (const QString& v : verdicts(d)) {
        if (v.mid(2).startsWith(words)) {
            return v;
        }
    }
    ADD_FAILURE() << "no verdict " << words.toStdString();
    return {};
}

// The typical accepted spring with the working deflections its acceptance computed.
spring_t checkedSpring() {
    spring_t r = springA();
    // The typical spring has a full travel of 0.9 mm, so these are 20 % and 50 % of it: 0.2 * 0.9
    // = 0.18 and 0.5 * 0.9 = 0.45.
    r.preloadDeflection = 0.18;
    r.workingDeflection = 0.45;
    return r;
}

class CheckWindowTest : public ResultsWindowTest {};

TEST_F(CheckWindowTest, FromTheMainWindowTheAcceptedSpringWithItsFiguresVerdictsAndDiagrams) {
    // The edit record makes this an edit run, which fills design.paramBlock; the comparison of the
    // outer diameter below relies on that.
    vapi2d5::setEditRecord(recordBytes(checkedSpring()));
    runMainWindow([&](TFr_dial_win& w) {
        ASSERT_TRUE(control(&w, "Bt_din_check")->isEnabled()) << "an edit run has its spring";
        // Registered ahead of the click on Bt_din_check further down, since that click opens the
        // window and runs this script before it returns.
        platform.expectWindow(QStringLiteral("Fr_din_check"), [&](QDialog& d) {
            auto& window = dynamic_cast<TFr_din_check&>(d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Проверка по DIN EN 16984"));
            ASSERT_TRUE(window.result());
            // A reference into the result held at this moment. Once the series or a box has
            // changed, the code below asks window.result() again instead of reading r.
            const check::CheckResult& r = *window.result();
            EXPECT_EQ(control<QLineEdit>(&d, "edt_De")->text(), fixed2(design.paramBlock.outerDiameter));
            auto* points = control<QTableWidget>(&d, "grd_points");
            ASSERT_EQ(points->rowCount(), 4);
            EXPECT_EQ(points->item(2, 0)->text(), QStringLiteral("0.75h0"));
            // The expected text is formatted from the computed force, so this pins the rounding
            // and the order of rows (row 1 shows points[1]) without fixing the force itself.
            EXPECT_EQ(points->item(1, 2)->text(), QString::fromStdString(formatFixed(r.points[1].F, 0, 1)));
            EXPECT_EQ(verdicts(d).size(), static_cast<int>(r.verdicts.size()));
            EXPECT_TRUE(control<QPlainTextEdit>(&d, "mem_figures")
                            ->toPlainText()
                            .contains(QString::fromStdString(formatFixed(r.package.loadingForce, 0, 1))));
            for (const char* name : {"img_characteristic", "img_stresses", "img_life"}) {
                EXPECT_FALSE(control<CheckDiagram>(&d, name)->chart().curves.empty()) << name;
            }
            // The series by hand: its friction and, with more cycles than the life, a failed check.
            chooseItem(control<QComboBox>(&d, "cmb_series"), QStringLiteral("C"));
            // No click on Bt_calc comes in between: choosing a series takes effect at once. The
            // friction box stays empty and shows the value of the series as its placeholder, which
            // typed text replaces later.
            EXPECT_EQ(window.result()->series, check::Series::C);
            EXPECT_EQ(control<QLineEdit>(&d, "edt_wM")->placeholderText(), QStringLiteral("0.0085"));
            // A strength this low has to turn the static verdict into a failed one. Reading Rm
            // back from the result afterwards proves that the typed value was used and not one
            // looked up for the material.
            replaceText(control<QLineEdit>(&d, "edt_Rm"), QStringLiteral("300"));
            click(&d, "Bt_calc");
            EXPECT_TRUE(
                verdictStarting(d, QStringLiteral("Статическая прочность")).startsWith(QStringLiteral("✗")));
            EXPECT_EQ(window.result()->Rm, 300);
            replaceText(control<QLineEdit>(&d, "edt_wM"), QStringLiteral("0.01"));
            replaceText(control<QLineEdit>(&d, "edt_wR"), QStringLiteral("0.02"));
            click(&d, "Bt_calc");
            const double n = window.result()->package.parallelCount;
            // Each contact between parallel discs costs wM and the edges cost wR once. With n = 1
            // the first term is zero, the loss is 0.02 and the loading force is the nominal one
            // divided by 0.98; with n = 2 the loss is 0.03 and the divisor 0.97.
            const double loss = 0.01 * (n - 1) + 0.02;
            EXPECT_NEAR(window.result()->package.loadingForce,
                        window.result()->package.nominalForce / (1 - loss), 1e-6);
            click(&d, "Bt_close");
        });
        click(&w, "Bt_din_check");
        click(&w, "bt_cancel");
    });
}

TEST_F(CheckWindowTest, BadInputIsNamedAndTheShownCheckStays) {
    design.paramBlock = checkedSpring();
    platform.expectWindow(QStringLiteral("Fr_din_check"), [&](QDialog& d) {
        auto& window = dynamic_cast<TFr_din_check&>(d);
        ASSERT_TRUE(window.result());
        // A copy of the number, not a reference, so it still holds the first check's force after
        // the refused recalculations.
        const double before = window.result()->points[1].F;
        // One box made bad per row, with the exact message. The first two values fail on their own
        // sign; the third is a valid number and fails against another value, 9 mm being more than
        // the spring's thickness of 2 mm.
        const struct {
            const char* box;
            const char* text;
            const char* message;
        } rows[] = {
            {"edt_Rm", "0", "Значение Rm = 0.000 МПа должно быть больше нуля."},
            {"edt_cycles", "-3", "Значение N = -3.000 должно быть больше нуля."},
            {"edt_tr", "9", "Уменьшенная толщина t′ = 9.000 мм больше толщины t = 2.000 мм."},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.box);
            const QString old = control<QLineEdit>(&d, row.box)->text();
            replaceText(control<QLineEdit>(&d, row.box), QString::fromUtf8(row.text));
            platform.expectMessage(QString::fromUtf8(row.message));
            click(&d, "Bt_calc");
            EXPECT_EQ(platform.messages().back().icon, MessageIcon::Warning);
            // Exact equality is meant: a refused input must leave the shown result untouched, so
            // no tolerance is needed.
            EXPECT_EQ(window.result()->points[1].F, before);
            // The old text goes back before the next row, otherwise two boxes would be bad at once
            // and the message could name the wrong one.
            replaceText(control<QLineEdit>(&d, row.box), old);
        }
        click(&d, "Bt_close");
    });
    run.openers.check(run);
}

TEST_F(CheckWindowTest, ReportOpensTheCheckPage) {
    design.paramBlock = checkedSpring();
    // Set by hand because the check is opened directly here; a run of the main window sets it
    // itself.
    run.loaded.libraryDir = run.libraryDirectory;
    platform.expectWindow(QStringLiteral("Fr_din_check"), [&](QDialog& d) {
        // The report window opens from inside the check window, so its script is registered here,
        // before Bt_report is clicked. It rejects its own window first, which hands control back
        // to the check window.
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& view) {
            const report::PreparedReport& page = dynamic_cast<TfrReportView&>(view).preparedReport();
            EXPECT_EQ(page.title, "Проверка по DIN EN 16984");
            EXPECT_GE(page.pages.size(), 1U);
            view.reject();
        });
        click(&d, "Bt_report");
        click(&d, "Bt_close");
    });
    run.openers.check(run);
}

TEST_F(CheckWindowTest, FromTheResultsWindowAnyListedRow) {
    std::vector<double> checked;
    // Replaces the real opener: the test needs to know how often the check is asked for and with
    // which spring in the design, not to work the window again.
    run.openers.check = [&](RunContext& r) { checked.push_back(r.design.paramBlock.outerDiameter); };
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        clickRow(w, 2);
        click(&w, "btn_din");
        // The row is clicked by its position, 2, but the design keeps the number the row carries,
        // 42.
        EXPECT_EQ(design.paramBlock.selectedRowNumber, 42);
        EXPECT_GT(design.paramBlock.workingDeflection, 0) << "the row recomputed as for its details";
        EXPECT_TRUE(w.isVisible());
        click(&w, "Btn_refusal");
    });
    ASSERT_EQ(checked.size(), 1U);
}

// With the English dictionary every word of the window, its verdicts and its diagrams is English.
TEST_F(CheckWindowTest, EnglishDictionaryCoversTheWindow) {
    // The English file takes the name spring.dic, under which the module looks for its dictionary.
    // It is also loaded by hand, as no main window run does it here.
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    run.loaded.dictionary.load(libraryFile("spring.dic"));
    // A tall disc of group 2 with a short life, and a group-3 disc, between them every kind of verdict.
    for (const auto& [t, l0, cycles] : {std::tuple{2.0, 3.4, "100000000"}, std::tuple{8.0, 10.6, ""}}) {
        design.paramBlock = checkedSpring();
        design.paramBlock.thickness = t;
        design.paramBlock.freeHeight = l0;
        // Travel and deflections follow from the disc's own height so that they stay within it.
        // For t = 2.0 and l0 = 3.4 the travel is 1.4, the working deflection 1.05 and the preload
        // 0.07; for t = 8.0 and l0 = 10.6 they are 2.6, 1.95 and 0.13.
        design.paramBlock.maxTravel = l0 - t;
        design.paramBlock.workingDeflection = 0.75 * (l0 - t);
        design.paramBlock.preloadDeflection = 0.05 * (l0 - t);
        platform.expectWindow(QStringLiteral("Fr_din_check"), [&](QDialog& d) {
            // The second disc passes an empty text, which clears the box, so the check also runs
            // without a number of cycles.
            replaceText(control<QLineEdit>(&d, "edt_cycles"), QString::fromLatin1(cycles));
            click(&d, "Bt_calc");
            EXPECT_FALSE(d.windowTitle().contains(kCyrillicText));
            for (QLabel* label : d.findChildren<QLabel*>()) {
                EXPECT_FALSE(label->text().contains(kCyrillicText)) << label->text().toStdString();
            }
            for (const QString& v : verdicts(d)) {
                EXPECT_FALSE(v.contains(kCyrillicText)) << v.toStdString();
            }
            const QString figures = control<QPlainTextEdit>(&d, "mem_figures")->toPlainText();
            EXPECT_FALSE(figures.contains(kCyrillicText)) << figures.toStdString();
            for (const char* name : {"img_characteristic", "img_stresses", "img_life"}) {
                const report::Chart& chart = control<CheckDiagram>(&d, name)->chart();
                // Chart texts go through the dictionary here before the search, unlike the labels
                // and verdicts, which the window shows already translated. An entry absent from
                // the dictionary would leave Cyrillic letters behind.
                for (const std::string& text : {chart.title, chart.xLabel, chart.yLabel, chart.empty}) {
                    EXPECT_FALSE(QString::fromStdString(run.loaded.translate(text)).contains(kCyrillicText))
                        << text;
                }
                for (const auto& c : chart.curves) {
                    EXPECT_FALSE(
                        QString::fromStdString(run.loaded.translate(c.legend)).contains(kCyrillicText))
                        << c.legend;
                }
                for (const auto& m : chart.marks) {
                    EXPECT_FALSE(
                        QString::fromStdString(run.loaded.translate(m.legend)).contains(kCyrillicText))
                        << m.legend;
                }
            }
            click(&d, "Bt_close");
        });
        run.openers.check(run);
    }
}

} // namespace
} // namespace spr::forms::test
