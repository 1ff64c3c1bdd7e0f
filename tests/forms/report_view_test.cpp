// The report window driven as a user drives it: its toolbar, the zoom list and its rules, the page
// items and keys, saving the source data and the report, reopening, printing, and its openers.
#include "calc/results_table.h"
#include "core/paths.h"
#include "forms/report_view.h"
#include "forms_fixture.h"
#ifndef _WIN32
#include "process_output.h"
#endif
#include "report/prepared_file.h"
#include "report/report_variables.h"
#include "report/spring_report.h"
#include "springs.h"
#include "vapi2d5/standin.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace spr::forms::test {
namespace {

// The tests hand a script to the fixture's platform, which runs it on the report window while that
// window is open. Checks inside the script see the live window; checks after the opening call see
// what it left behind, such as files, messages and recorded dialogs. Answers for file and print
// dialogs and expected messages are queued before the click that raises them, and are used in
// order. The scripts close the window themselves. The cast here is to a reference, so a dialog of
// another class throws std::bad_cast instead of giving a null pointer.
TfrReportView& view(QDialog& d) {
    return dynamic_cast<TfrReportView&>(d);
}

QAction* action(QDialog& d, const char* name) {
    auto* a = d.findChild<QAction*>(QString::fromLatin1(name));
    // ADD_FAILURE puts the missing name into the test's output, which a bare null pointer would
    // not do.
    if (a == nullptr) {
        ADD_FAILURE() << "no item " << name;
    }
    return a;
}

// Which of the three zoom items are checked, as "100" / "whole" / "width" letters in that order.
std::string checkedItems(QDialog& d) {
    std::string s;
    // The letters follow what the items do, not their names: Scale100 shows the whole page and
    // ScaleAllPage is the 100% item. With page width alone checked the result is "-P-", with all
    // three checked "WPA".
    s += action(d, "Scale100")->isChecked() ? "W" : "-";
    s += action(d, "ScaleWidthPage")->isChecked() ? "P" : "-";
    s += action(d, "ScaleAllPage")->isChecked() ? "A" : "-";
    return s;
}

// Adds to the common fixture a direct way to the report window that skips the main window, so a
// test can choose the record and look only at the report.
class ReportViewTest : public FormsTest {
protected:
    // The report window opened on `record` the way each opener opens it.
    void openReport(const spring_t& record, const std::function<void(TfrReportView&)>& script,
                    const char* templateFile = nullptr) {
        // The record and the library folder go in first, because the choice of the template below
        // takes both.
        design.paramBlock = record;
        run.loaded.libraryDir = run.libraryDirectory;
        // The angle's tangent is the travel over half the difference of the diameters. Diameters
        // 40 and 20.4 with a travel of 0.9 give atan(1.8 / 19.6), about 0.092 radians. The
        // diameters must differ.
        design.coneAngle = std::atan(2 * record.maxTravel / (record.outerDiameter - record.innerDiameter));
        // A calculation without a template becomes an empty path and the window is opened all the
        // same; the case with calcKind 0 depends on this.
        const std::string path = templateFile != nullptr
                                     ? libraryPath(run.loaded.libraryDir, templateFile)
                                     : chooseReportTemplate(design, run.loaded).value_or(std::string());
        // Registered before the opening, because the script runs inside openReportWindow. It has
        // finished when openReport returns, so scripts may capture the test's locals by reference.
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& d) { script(view(d)); });
        openReportWindow(run, path);
    }
};

TEST_F(ReportViewTest, OpensFromTheMainWindowWithTheReportAndItsToolbar) {
    // The record has to be in place before the main window runs: the script presses Bt_detail at
    // once, without entering a spring.
    vapi2d5::setEditRecord(recordBytes(springA()));
    runMainWindow([&](TFr_dial_win& w) {
        // This expectation is nested in the main window's script and must precede the click on
        // Bt_detail, which opens the report.
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& d) {
            TfrReportView& v = view(d);
            EXPECT_EQ(d.windowTitle(), QString("Результаты расчета"));
            EXPECT_EQ(d.size(), QSize(601, 418));
            EXPECT_TRUE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
            // The run points to the report window only while it is open; the check after the main
            // window closes expects null again, so no pointer to a closed window stays behind.
            EXPECT_EQ(run.reportForm, &d);
            // The toolbar, item by item in its order: caption and hint.
            auto* bar = control<QToolBar>(&d, "TBToolbar1");
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->windowTitle(), QString("Диалоговое меню"));
            struct Item {
                const char* name;
                const char* caption;
                const char* hint;
            };
            const Item items[] = {
                {"TBItem1", "Редактировать", "Редактировать"},
                {"SaveData", "Сохранить исходные данные", "Сохранить исходные данные"},
                {"SaveReport", "Сохранить результаты расчета", "Сохранить результаты расчета"},
                {"LoadReport", "Открыть ранее сохранненый отчет", "Открыть ранее сохранненый отчет"},
                {"PrintReport", "Печать отчет", "Печать"},
                {"", "", ""},
                {"Scale100", "Страница целиком", "Страница целиком"},
                {"ScaleWidthPage", "По ширине страницы", "По ширине страницы"},
                {"ScaleAllPage", "100%", "100%"},
                {"", "", ""},
                {"cmbScale", "", ""},
                {"", "", ""},
                {"GoFirstReport", "Перейти к первой странице", "Перейти к первой странице"},
                {"GoPriorPage", "Перейти к предыдущей странице", "Перейти к предыдущей странице"},
                {"GoNextPage", "Перейти к следующей странице", "Перейти к следующей странице"},
                {"GoExitReport", "Перейти к последней странице", "Перейти к последней странице"},
            };
            const QList<QAction*> actions = bar->actions();
            // A fatal check, because the loop indexes `items` by the position of the action. In a
            // lambda it leaves only the script, not the whole test.
            ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
            for (qsizetype i = 0; i < actions.size(); ++i) {
                const Item& it = items[i];
                // An empty name marks a separator. The zoom list is a widget placed in the bar, so
                // its name is read from the widget behind the action and not from the action.
                if (std::string_view(it.name).empty()) {
                    EXPECT_TRUE(actions[i]->isSeparator()) << i;
                } else if (std::string_view(it.name) == "cmbScale") {
                    EXPECT_EQ(bar->widgetForAction(actions[i])->objectName(), QString("cmbScale"));
                } else {
                    EXPECT_EQ(actions[i]->objectName(), QString(it.name));
                    EXPECT_EQ(actions[i]->text(), QString(it.caption)) << it.name;
                    EXPECT_EQ(actions[i]->toolTip(), QString(it.hint)) << it.name;
                }
            }
            EXPECT_FALSE(action(d, "TBItem1")->isVisible());
            EXPECT_TRUE(action(d, "SaveData")->isVisible());
            // The zoom list: its ten rows, page width at the start and its item checked.
            auto* list = control<QComboBox>(&d, "cmbScale");
            const QStringList rows = {"200%",
                                      "150%",
                                      "100%",
                                      "75%",
                                      "50%",
                                      "25%",
                                      "10%",
                                      "Страница целиком",
                                      "По ширине страницы",
                                      "Две страницы"};
            ASSERT_EQ(list->count(), rows.size());
            for (int i = 0; i < list->count(); ++i) {
                EXPECT_EQ(list->itemText(i), rows[i]);
            }
            EXPECT_EQ(list->currentText(), QString("По ширине страницы"));
            EXPECT_EQ(checkedItems(d), "-P-");
            EXPECT_EQ(v.preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
            // The report of the accepted spring, page 1 of 2 shown.
            EXPECT_EQ(v.pageCount(), 2);
            EXPECT_EQ(v.currentPage(), 1);
            EXPECT_EQ(v.preparedReport().title, "Расчет тарельчатой пружины: проектный расчет, ГОСТ");
            auto* close = control<QPushButton>(&d, "btnCancel");
            EXPECT_EQ(close->text(), QString("Закрыть"));
            // QRect::right() is the last column inside the rectangle, so one is added to get the
            // edge. In a window 601 wide that edge lies at 581.
            EXPECT_EQ(close->geometry().right() + 1, d.width() - 20);
            d.resize(800, 500);
            // After the resize the button must have moved to keep its margin of 20: a button 75
            // wide would start at 705.
            EXPECT_EQ(close->x(), 800 - close->width() - 20);
            click(close);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
        });
        click(&w, "Bt_detail");
        click(&w, "bt_cancel");
    });
    // Checked after both windows have closed, as the pointer is still set while the report's
    // script runs.
    EXPECT_EQ(run.reportForm, nullptr);
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(ReportViewTest, ZoomItemsAndZoomListFollowTheirRules) {
    // What a user does, then the zoom the preview has, the rows checked (whole page, page width,
    // 100%) and the list's text.
    struct Case {
        // Exactly one of `item` and `choose` is set in a row; the other is null and tells the loop
        // which way the zoom is chosen.
        const char* name;
        const char* item;   // an item pressed, or
        const char* choose; // a row chosen in the list
        QPrintPreviewWidget::ZoomMode mode;
        double factor; // for a custom zoom
        QPrintPreviewWidget::ViewMode viewMode;
        const char* checked;
        const char* listText;
    };
    using P = QPrintPreviewWidget;
    // Each zoom that exists both as an item and as a list row appears twice and must end in the
    // same state. The other percentages and the two-page view have no item, so all three must be
    // unchecked.
    const Case cases[] = {
        {"itemWholePage", "Scale100", nullptr, P::FitInView, 0, P::SinglePageView, "W--", "Страница целиком"},
        {"itemActualSize", "ScaleAllPage", nullptr, P::CustomZoom, 1.0, P::SinglePageView, "--A", "100%"},
        {"itemPageWidth", "ScaleWidthPage", nullptr, P::FitToWidth, 0, P::SinglePageView, "-P-",
         "По ширине страницы"},
        {"list200", nullptr, "200%", P::CustomZoom, 2.0, P::SinglePageView, "---", "200%"},
        {"list150", nullptr, "150%", P::CustomZoom, 1.5, P::SinglePageView, "---", "150%"},
        {"list100", nullptr, "100%", P::CustomZoom, 1.0, P::SinglePageView, "--A", "100%"},
        {"list75", nullptr, "75%", P::CustomZoom, 0.75, P::SinglePageView, "---", "75%"},
        {"list50", nullptr, "50%", P::CustomZoom, 0.5, P::SinglePageView, "---", "50%"},
        {"list25", nullptr, "25%", P::CustomZoom, 0.25, P::SinglePageView, "---", "25%"},
        {"list10", nullptr, "10%", P::CustomZoom, 0.1, P::SinglePageView, "---", "10%"},
        {"listWholePage", nullptr, "Страница целиком", P::FitInView, 0, P::SinglePageView, "W--",
         "Страница целиком"},
        {"listPageWidth", nullptr, "По ширине страницы", P::FitToWidth, 0, P::SinglePageView, "-P-",
         "По ширине страницы"},
        {"listTwoPages", nullptr, "Две страницы", P::FitInView, 0, P::AllPagesView, "---", "Две страницы"},
    };
    openReport(springA(), [&](TfrReportView& v) {
        for (const Case& c : cases) {
            // From a state where every item is checked, so that unchecking shows.
            click(&v, "Scale100");
            // Pressing Scale100 leaves its own item checked; these two lines add the others,
            // giving "WPA". A result of "---" for 200% then proves that all three were cleared,
            // not that they had never been set.
            action(v, "ScaleWidthPage")->setChecked(true);
            action(v, "ScaleAllPage")->setChecked(true);
            if (c.item != nullptr) {
                click(&v, c.item);
                // Pressing an item must leave the focus on btnCancel, from where the page keys are
                // tried in the test of paging.
                EXPECT_EQ(v.focusWidget(), control<QWidget>(&v, "btnCancel")) << c.name;
            } else {
                chooseItem(control<QComboBox>(&v, "cmbScale"), QString(c.choose));
            }
            EXPECT_EQ(v.preview()->zoomMode(), c.mode) << c.name;
            // In the fitting modes the factor depends on the size of the window, so only a custom
            // zoom has a fixed number to compare.
            if (c.mode == P::CustomZoom) {
                EXPECT_DOUBLE_EQ(v.preview()->zoomFactor(), c.factor) << c.name;
            }
            EXPECT_EQ(v.preview()->viewMode(), c.viewMode) << c.name;
            EXPECT_EQ(checkedItems(v), c.checked) << c.name;
            EXPECT_EQ(control<QComboBox>(&v, "cmbScale")->currentText(), QString(c.listText)) << c.name;
        }
        click(&v, "btnCancel");
    });
}

// "Две страницы": the report's two pages side by side, in one row of the preview.
TEST_F(ReportViewTest, TwoPagesShowsThePagesSideBySide) {
    openReport(springA(), [&](TfrReportView& v) {
        ASSERT_EQ(v.pageCount(), 2);
        chooseItem(control<QComboBox>(&v, "cmbScale"), QStringLiteral("Две страницы"));
        // The preview widget gives no access to its page items, so they are reached through the
        // graphics view inside it.
        auto* view = v.preview()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        std::vector<QRectF> pages;
        for (QGraphicsItem* page : view->scene()->items(Qt::AscendingOrder)) {
            // Pages are the scene's top-level items. Anything drawn as a child of a page is
            // skipped, or the count below would not be the number of pages.
            if (page->parentItem() == nullptr && page->isVisible()) {
                pages.push_back(page->sceneBoundingRect());
            }
        }
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].top(), pages[1].top(), 1.0) << "in one row";
        // The distance is absolute, so either page may be the left one. For pages 200 wide the
        // left edges must be more than 100 apart, which pages lying on each other fail.
        EXPECT_GT(std::abs(pages[0].left() - pages[1].left()), pages[0].width() / 2) << "side by side";
        click(&v, "btnCancel");
    });
}

TEST_F(ReportViewTest, PageItemsAndPageKeysMoveThroughTheReport) {
    openReport(springA(), [&](TfrReportView& v) {
        ASSERT_EQ(v.pageCount(), 2);
        struct Step {
            const char* item; // pressed, or
            // Key_unknown only fills the field in rows that press an item; the loop reads the key
            // when `item` is null.
            Qt::Key key;      // pressed on btnCancel
            int page;
        };
        // The steps run on from each other, starting at page 1. Next and previous are each pressed
        // once more at the end of the report, where the page must stay at 2 or 1 and not wrap
        // round.
        const Step steps[] = {
            {"GoNextPage", Qt::Key_unknown, 2},
            {"GoNextPage", Qt::Key_unknown, 2},
            {"GoPriorPage", Qt::Key_unknown, 1},
            {"GoPriorPage", Qt::Key_unknown, 1},
            {"GoExitReport", Qt::Key_unknown, 2},
            {"GoFirstReport", Qt::Key_unknown, 1},
            {nullptr, Qt::Key_PageDown, 2},
            {nullptr, Qt::Key_PageUp, 1},
            {nullptr, Qt::Key_End, 2},
            {nullptr, Qt::Key_Home, 1},
        };
        for (const Step& s : steps) {
            if (s.item != nullptr) {
                click(&v, s.item);
                EXPECT_EQ(v.focusWidget(), control<QWidget>(&v, "btnCancel")) << s.item;
            } else {
                pressKey(control<QWidget>(&v, "btnCancel"), s.key);
            }
            EXPECT_EQ(v.currentPage(), s.page) << (s.item != nullptr ? s.item : "key");
        }
        // The zoom list passes page keys to the preview too.
        pressKey(control<QWidget>(&v, "cmbScale"), Qt::Key_PageDown);
        EXPECT_EQ(v.currentPage(), 2);
        click(&v, "btnCancel");
    });
}

TEST_F(ReportViewTest, TheZoomListTakesTheWindowsKeys) {
    // The calculation kind decides the help topic, so the same keys are tried for a design
    // calculation and a verification.
    for (const auto& [kind, topic] :
         {std::pair{1, "Hlp_SpringPlatProject_rezult"}, std::pair{2, "Hlp_SpringPlatVerify_rezult"}}) {
        spring_t r = springA();
        r.calcKind = kind;
        // The platform keeps the help calls of both passes, so each pass looks only at those added
        // after this count. If the first starts at 0, it checks calls 0 and 1, the second 2 and 3.
        const std::size_t before = platform.helpShown().size();
        openReport(r, [&](TfrReportView& v) {
            pressKey(control<QWidget>(&v, "cmbScale"), Qt::Key_F1);
            pressKey(control<QWidget>(&v, "btnCancel"), Qt::Key_F1);
            auto* list = control<QWidget>(&v, "cmbScale");
            list->setFocus();
            // Escape on the list has to close the whole window with the result Rejected, just as
            // it would from the button.
            pressKey(list, Qt::Key_Escape);
            EXPECT_FALSE(v.isVisible());
            EXPECT_EQ(v.result(), QDialog::Rejected);
        });
        ASSERT_EQ(platform.helpShown().size(), before + 2);
        for (std::size_t i = before; i < platform.helpShown().size(); ++i) {
            EXPECT_EQ(platform.helpShown()[i].topic, QString(topic)) << kind;
            EXPECT_EQ(platform.helpShown()[i].file, QString::fromStdString(libraryFile("spring.hlp")));
        }
    }
}

TEST_F(ReportViewTest, SavesTheSourceDataThroughItsSaveDialog) {
    const std::string path = library.file("spring.tlv");
    // The two answers are taken in order: the first click gets a path, the second gets nullopt,
    // which stands for a cancelled dialog.
    platform.expectSaveFile(QString::fromStdString(path));
    platform.expectSaveFile(std::nullopt);
    openReport(springA(), [&](TfrReportView& v) {
        click(&v, "SaveData");
        click(&v, "SaveData"); // cancelled: nothing written, nothing said
        click(&v, "btnCancel");
    });
    // A cancelled dialog is recorded too, hence two requests for one file written.
    ASSERT_EQ(platform.fileDialogs().size(), 2u);
    const auto& request = platform.fileDialogs()[0].request;
    EXPECT_TRUE(platform.fileDialogs()[0].save);
    EXPECT_EQ(request.filter, QString("Сохранить исходные данные (*.tlv)"));
    EXPECT_EQ(request.defaultSuffix, QString("tlv"));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 35); // a GOST file
    EXPECT_TRUE(platform.messages().empty());

    // A file that cannot be written is named, and the window stays open.
    const std::string blocked = library.file("Base") + "/book1_3.xls/x.tlv";
    platform.expectSaveFile(QString::fromStdString(blocked));
    platform.expectMessageContaining(QString::fromStdString("'" + blocked + "'"));
    openReport(springA(), [&](TfrReportView& v) {
        click(&v, "SaveData");
        EXPECT_TRUE(v.isVisible());
        click(&v, "btnCancel");
    });
    EXPECT_TRUE(platform.messages().back().text.startsWith("Исходные данные не сохранены."));
}

TEST_F(ReportViewTest, SavesTheReportInEachFormatToReopen) {
    const std::string frp = library.file("report.frp");
    const std::string rtf = library.file("report.rtf");
    const std::string pdf = library.file("report.pdf");
    // No filter is given with these answers, so the extension of each name has to settle the
    // format. The three clicks below take the names in this order.
    for (const std::string& p : {frp, rtf, pdf}) {
        platform.expectSaveFile(QString::fromStdString(p));
    }
    report::PreparedReport shown;
    openReport(springA(), [&](TfrReportView& v) {
        // A copy is kept, because the window is gone when the saved file is compared with what it
        // showed.
        shown = v.preparedReport();
        click(&v, "SaveReport");
        click(&v, "SaveReport");
        click(&v, "SaveReport");
        click(&v, "btnCancel");
    });
    const report::PreparedLoad saved = report::openPreparedReport(frp);
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_TRUE(saved.report == shown);
    // Reads the first bytes of a file. A file shorter than `n` leaves zero characters at the end
    // of the string, so the comparison fails instead of passing on a part.
    auto head = [](const std::string& p, std::size_t n) {
        std::ifstream in(p, std::ios::binary);
        std::string s(n, '\0');
        in.read(s.data(), static_cast<std::streamsize>(n));
        return s;
    };
    EXPECT_EQ(head(rtf, 6), "{\\rtf1");
    EXPECT_EQ(head(pdf, 5), "%PDF-");
    EXPECT_TRUE(platform.fileDialogs()[0].request.filter.contains("*.pdf"));

    // Reopened in a window of a verification: the saved design report is what it shows.
    platform.expectOpenFile(QString::fromStdString(frp));
    spring_t other = springB();
    openReport(other, [&](TfrReportView& v) {
        // The two reports must differ before loading; otherwise the equality after the click would
        // prove nothing.
        EXPECT_FALSE(v.preparedReport() == shown);
        click(&v, "LoadReport");
        EXPECT_TRUE(v.preparedReport() == shown);
        EXPECT_EQ(v.pageCount(), 2);
        click(&v, "btnCancel");
    });
    EXPECT_TRUE(platform.messages().empty());
}

// The save dialog's filter decides the format and the file's extension, whatever was typed.
TEST_F(ReportViewTest, TheChosenFilterDecidesTheFormatAndTheExtension) {
    struct Row {
        const char* typed;
        const char* filter;
        const char* saved; // the file that appears
        const char* head;  // how it begins
    };
    // An extension that already fits the filter is kept, and any other is added to, not replaced:
    // "kept.pdf" stays as it is, while "other.rtf" under the PDF filter becomes "other.rtf.pdf".
    const Row rows[] = {
        {"plain", "PDF (*.pdf)", "plain.pdf", "%PDF-"},
        {"word", "RTF (*.rtf)", "word.rtf", "{\\rtf1"},
        {"kept.pdf", "PDF (*.pdf)", "kept.pdf", "%PDF-"},
        {"other.rtf", "PDF (*.pdf)", "other.rtf.pdf", "%PDF-"},
        {"prepared", "Отчет (*.frp)", "prepared.frp", ""},
    };
    for (const Row& row : rows) {
        platform.expectSaveFile(QString::fromStdString(library.file(row.typed)),
                                QString::fromUtf8(row.filter));
    }
    report::PreparedReport shown;
    openReport(springA(), [&](TfrReportView& v) {
        shown = v.preparedReport();
        // One click for each queued answer, so click number i saves rows[i]; all five files come
        // from the same shown report.
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            click(&v, "SaveReport");
        }
        click(&v, "btnCancel");
    });
    EXPECT_TRUE(platform.messages().empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved);
        const std::string path = library.file(row.saved);
        ASSERT_TRUE(std::filesystem::exists(path));
        std::ifstream in(path, std::ios::binary);
        std::string head(std::strlen(row.head), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, row.head);
        // An empty `head` means that no leading bytes are compared. That row is read back as a
        // prepared report instead and must equal the one shown.
        if (std::strlen(row.head) == 0) {
            const report::PreparedLoad saved = report::openPreparedReport(path);
            ASSERT_TRUE(saved.ok()) << saved.error;
            EXPECT_TRUE(saved.report == shown);
        }
    }
    // Nothing may be left under the name as typed. "kept.pdf" is not in this list, because there
    // the typed name is also the saved one.
    for (const char* typedOnly : {"plain", "word", "other.rtf", "prepared"}) {
        EXPECT_FALSE(std::filesystem::exists(library.file(typedOnly))) << typedOnly;
    }
}

// The file dialogs open in the drawing's folder, then in the folder of the last file saved, also
// in the next opening of the window; the window comes back at the size and place it was left.
TEST_F(ReportViewTest, DialogsOpenInTheDrawingsFolderThenTheLastOneSavedAndTheWindowKeepsItsPlace) {
    namespace fs = std::filesystem;
    const fs::path drawings = library.path() / "Чертежи";
    const fs::path reports = library.path() / "Отчеты";
    fs::create_directories(drawings);
    fs::create_directories(reports);
    const std::string drawing = (drawings / "пружина.vdoc").string();
    VlDocumentRecord sheet{};
    sheet.sheetFormat = 3;
    // A new document has no file yet, so it is created, saved and opened again. Only then is there
    // a drawing whose folder the dialogs can start in.
    ASSERT_NE(PascalCreateDocument(&sheet), 0);
    vapi2d5::saveDocument(vapi2d5::currentDocument(), drawing);
    vapi2d5::openDocument(drawing); // the host's current drawing now has its file
    // Folders in the platform's separators: Windows takes either, and the module keeps both forms.
    const auto folderOf = [](const fs::path& p) {
        return QDir::toNativeSeparators(QString::fromStdString(p.string()));
    };
    // Both sides of the later comparisons are brought to native separators, so they compare
    // folders and not the way a path is spelt.
    const auto shown = [&](std::size_t i) {
        return QDir::toNativeSeparators(platform.fileDialogs()[i].request.directory);
    };

    // The answers match the clicks below: opening is cancelled, the source data are saved among
    // the reports, and saving the report is cancelled. Only the second can change the remembered
    // folder.
    platform.expectOpenFile(std::nullopt);
    platform.expectSaveFile(QString::fromStdString((reports / "a.tlv").string()));
    platform.expectSaveFile(std::nullopt);
    // Differs from the opening size of 601 by 418, so getting it back cannot be the default.
    const QRect placed(40, 50, 700, 520);
    openReport(springA(), [&](TfrReportView& v) {
        click(&v, "LoadReport");
        click(&v, "SaveData");
        click(&v, "SaveReport");
        // The geometry is set just before closing, as the place the window is left at is what the
        // next opening must restore.
        v.setGeometry(placed);
        click(&v, "btnCancel");
    });
    ASSERT_EQ(platform.fileDialogs().size(), 3u);
    EXPECT_EQ(shown(0), folderOf(drawings));
    EXPECT_EQ(shown(1), folderOf(drawings));
    // The third dialog already starts in the reports folder, because a.tlv was saved there one
    // click earlier. The cancelled opening before it had left the drawing's folder in force.
    EXPECT_EQ(shown(2), folderOf(reports)) << "the last folder saved in";

    platform.expectOpenFile(std::nullopt);
    QRect reopened;
    openReport(springA(), [&](TfrReportView& v) {
        reopened = v.geometry();
        click(&v, "LoadReport");
        click(&v, "btnCancel");
    });
    // Dialogs of both openings are kept in one list, so the newest is the last entry: the fourth,
    // at index 3.
    EXPECT_EQ(shown(platform.fileDialogs().size() - 1), folderOf(reports));
    EXPECT_EQ(reopened, placed);
}

TEST_F(ReportViewTest, ADamagedSavedReportIsNamedLeavingTheShownReport) {
    const std::string damaged = library.file("damaged.frp");
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the window reads it.
    std::ofstream(damaged) << "spr-prepared-report 1\npage width=210\n";
    platform.expectOpenFile(QString::fromStdString(damaged));
    platform.expectMessageContaining(QString::fromStdString("report '" + damaged + "'"));
    openReport(springA(), [&](TfrReportView& v) {
        // Copied before the click, so that the comparison is with the earlier state and not with
        // the same object.
        const report::PreparedReport before = v.preparedReport();
        click(&v, "LoadReport");
        EXPECT_TRUE(v.preparedReport() == before);
        EXPECT_EQ(v.pageCount(), 2);
        EXPECT_TRUE(v.isVisible());
        click(&v, "btnCancel");
    });
    EXPECT_TRUE(platform.messages().back().text.startsWith("Отчет не открыт."));
}

TEST_F(ReportViewTest, AMissingTemplateIsNamedLeavingThePreviewEmpty) {
    // This is the template chosen for springA's design calculation. The path is still chosen with
    // the file gone, and the failure shows only when the window reads it.
    std::filesystem::remove(library.file("Forms/Report/spr_tlv_pj.frf"));
    platform.expectMessageContaining(QString::fromStdString(library.file("Forms/Report/spr_tlv_pj.frf")));
    openReport(springA(), [&](TfrReportView& v) {
        EXPECT_EQ(v.pageCount(), 0);
        EXPECT_TRUE(v.preparedReport().pages.empty());
        click(&v, "btnCancel");
    });
    EXPECT_EQ(platform.messages().back().icon, MessageIcon::Stop);
    EXPECT_TRUE(platform.messages().back().text.startsWith("Шаблон отчета не прочитан."));

    // No calculation behind the state, so no template at all: said, and the preview stays empty.
    spring_t none = springA();
    // Kind 0 yields no template, so openReport passes an empty path. The message is then a
    // different one from that of an unreadable file.
    none.calcKind = 0;
    platform.expectMessage(QString("Для этого расчета нет шаблона отчета."));
    openReport(none, [&](TfrReportView& v) {
        EXPECT_EQ(v.pageCount(), 0);
        click(&v, "btnCancel");
    });
}

TEST_F(ReportViewTest, AnUnknownVariableOfATemplateStaysEmptyInTheWindow) {
    // Replaces the template that springA's calculation chooses, so it must be written before the
    // window opens. The known variable gives "40.00" and the unknown one nothing, while both bars
    // stay: "40.00||".
    std::ofstream(library.file("Forms/Report/spr_tlv_pj.frf"))
        << "spr-report-template 1\nband height=20\n  text x=0 y=0 w=100 h=5 \"[HDP]|[UNKNOWN]|\"\nend\n";
    openReport(springA(), [&](TfrReportView& v) {
        ASSERT_EQ(v.pageCount(), 1);
        const auto& band = v.preparedReport().pages[0].bands[0];
        EXPECT_EQ(std::get<report::TextItem>(band.items[0]).text, "40.00||");
        click(&v, "btnCancel");
    });
}

TEST_F(ReportViewTest, PrintsEveryPageThroughThePrintDialog) {
    const std::string printed = library.file("printed.pdf");
    // The first print dialog is cancelled and must leave no file; the second prints to the given
    // path. Both count as shown.
    platform.expectPrintDialog(std::nullopt);
    platform.expectPrintDialog(QString::fromStdString(printed));
    openReport(springA(), [&](TfrReportView& v) {
        click(&v, "PrintReport");
        EXPECT_FALSE(std::filesystem::exists(printed));
        click(&v, "PrintReport");
        click(&v, "btnCancel");
    });
    EXPECT_EQ(platform.printDialogsShown(), 2);
#ifndef _WIN32
    // pdfinfo is a program of the build machine, out of reach of a Windows program under wine.
    const spr::test::CommandOutput info = spr::test::runCommand("pdfinfo " + spr::test::shellQuote(printed));
    // The spaces are those pdfinfo puts after its label, and the line end keeps a count such as 20
    // from matching.
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
#else
    EXPECT_TRUE(std::filesystem::exists(printed));
#endif
}

TEST_F(ReportViewTest, MinimisingMinimisesTheReportWindowAlone) {
    vapi2d5::setEditRecord(recordBytes(springA()));
    runMainWindow([&](TFr_dial_win& w) {
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& d) {
            d.showMinimized();
            EXPECT_TRUE(d.isMinimized());
            EXPECT_FALSE(w.isMinimized());
            // Checked while the report is minimised: neither the main window nor the host's window
            // may follow it.
            EXPECT_FALSE(hostWindow.isMinimized());
            d.showNormal();
            click(&d, "btnCancel");
        });
        click(&w, "Bt_detail");
        click(&w, "bt_cancel");
    });
}

TEST_F(ReportViewTest, ItsTextsPassThroughTheInterfaceDictionary) {
    writeDictionary({"\"Закрыть\"=\"Close\"", "\"Печать\"=\"Print\"", "\"Две страницы\"=\"Two pages\""});
    // openReport goes past the main window, so the test loads the dictionary itself, before the
    // window takes its texts.
    run.loaded.dictionary.load(libraryFile("spring.dic"));
    openReport(springA(), [&](TfrReportView& v) {
        EXPECT_EQ(control<QPushButton>(&v, "btnCancel")->text(), QString("Close"));
        // The hint is a text of its own, looked up whole: the entry for "Печать" serves it, while
        // the item's longer caption "Печать отчет" is another text.
        EXPECT_EQ(action(v, "PrintReport")->toolTip(), QString("Print"));
        EXPECT_EQ(control<QComboBox>(&v, "cmbScale")->itemText(9), QString("Two pages"));
        // Page width is still the starting row, at index 8 of ten, although the row after it has
        // been translated.
        EXPECT_EQ(control<QComboBox>(&v, "cmbScale")->currentIndex(), 8);
        click(&v, "btnCancel");
    });
}

// The details buttons of the results window open the report of the row through this operation.
TEST_F(ReportViewTest, TheRowDetailsChooseTheTemplateOfTheirKindAndMethod) {
    struct Row {
        std::int32_t calcKind;
        const char* method;
        const char* expected; // nullptr: the template chosen before stays
    };
    // Kind and method together choose the file. Kind 3 has no template of its own, so its row must
    // come last, after an earlier row has left a path to keep.
    const Row rows[] = {
        {1, "GOST", "Forms\\Report\\spr_tlv_pj.frf"},
        {1, "NATI", "Forms\\Report\\spr_tlv_tr.frf"},
        {2, "GOST", "Forms\\Report\\spr_tlv_pv.frf"},
        {2, "NATI", "Forms\\Report\\spr_tlv_tv.frf"},
        {3, "GOST", nullptr},
    };
    std::vector<std::string> opened;
    // The opener is replaced by one that only records the path, so no window opens and none has to
    // be closed.
    run.openers.report = [&](RunContext&, const std::string& path) { opened.push_back(path); };
    run.loaded.libraryDir = run.libraryDirectory;
    std::string last;
    for (const Row& row : rows) {
        design.paramBlock = springA();
        design.paramBlock.calcKind = row.calcKind;
        design.paramBlock.potentialEnergy = 14;
        design.paramBlock.designStress = 1570;
        design.ownVariantRatio = 0.5;
        const ResultsRow results{"12", "6210", "40", "20.4", "2", "0.9", "2.9", row.method};
        opened.clear();
        openRowReport(run, results, 0.9);
        // For kind 3 the expected path is the one from the row before, which ends in
        // spr_tlv_tv.frf.
        const std::string expected =
            row.expected != nullptr ? libraryPath(run.loaded.libraryDir, row.expected) : last;
        // The report is opened exactly once for each row, also when the template stays the same;
        // clearing the list beforehand keeps earlier rows out of the count.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], expected) << row.calcKind << row.method;
        // The method of the chosen row must also reach the design's record, beside deciding the
        // template.
        EXPECT_EQ(recordText(design.paramBlock.methodName), row.method);
        last = expected;
    }
}

} // namespace
} // namespace spr::forms::test
