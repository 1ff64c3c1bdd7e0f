// The English dictionary that ships beside the module, and the main window's texts fitting their
// controls in both languages.
#include "core/cp1251.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "springs.h"
#include "vapi2d5/standin.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace spr::forms::test {
namespace {

// Checks the English dictionary from two sides: as a file, by its bytes and entries, and at work
// in the main window, by searching the window's texts for Cyrillic letters. windowTexts gathers
// what the translator should have changed, and clippedControls measures whether texts and values
// fit the controls that show them. The window tests put the English file into the library
// directory as spring.dic before the run starts, because the run loads it from there; without that
// copy the window stays Russian.
const QRegularExpression kCyrillic(QStringLiteral("[\u0400-\u04FF]"));

// Every text of the window that the translator reaches, with the control it belongs to.
std::vector<std::pair<QString, QString>> windowTexts(QWidget& window) {
    std::vector<std::pair<QString, QString>> texts{{window.objectName(), window.windowTitle()}};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            text = frame->title();
        }
        // The caption and the tooltip are collected as separate entries under the same control
        // name. Blank ones are dropped, so a widget of another kind appears here only if it has a
        // tooltip.
        for (const QString& t : {text, w->toolTip()}) {
            if (!t.trimmed().isEmpty()) {
                texts.emplace_back(w->objectName(), t);
            }
        }
    }
    return texts;
}

// Controls whose text is wider or taller than the control shows.
std::vector<std::string> clippedControls(QWidget& window) {
    std::vector<std::string> clipped;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // A hidden control has nothing to cut off, and its size need not have been laid out for
        // its text.
        if (!w->isVisible()) {
            continue;
        }
        const QFontMetrics fm = w->fontMetrics();
        QString text;
        int room = 0;
        // An empty label matches none of the later casts either and ends at the final continue.
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->text().isEmpty()) {
            text = label->text();
            room = label->contentsRect().width();
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // A radio button is tested before QAbstractButton, its base class, because its
            // indicator also takes room. sizeHint counts the indicator, the gap and the text
            // together, so width is compared with that and the common measuring below is skipped.
            if (radio->width() < radio->sizeHint().width()) {
                clipped.push_back(w->objectName().toStdString() + " " + std::to_string(radio->width()) +
                                  " < " + std::to_string(radio->sizeHint().width()));
            }
            continue;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            // Leaves 8 px of the width for the button's frame, 4 px a side.
            room = button->width() - 8;
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit != nullptr && !edit->text().isEmpty()) {
            // A value box: its whole value, inside the frame and the box's own margins (2 px a side).
            text = edit->text();
            const QMargins m = edit->textMargins();
            room = edit->contentsRect().width() - m.left() - m.right() - 4;
        } else {
            continue;
        }
        // A caption may hold several lines. The widest line decides the width and the number of
        // lines the height: two lines at a spacing of 13 px need a control at least 26 px high.
        const QStringList lines = text.split('\n');
        int widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
        if (widest > room || fm.lineSpacing() * static_cast<int>(lines.size()) > w->height()) {
            clipped.push_back(w->objectName().toStdString() + ": " + text.toStdString());
        }
    }
    return clipped;
}

class DictionaryTest : public FormsTest {};

TEST_F(DictionaryTest, EnglishDictionaryCoversEveryTextOfTheMainWindowAndItsMessages) {
    // Has to happen before runMainWindow, which reads the dictionary as the run starts.
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    vapi2d5::setEditRecord(recordBytes(springA()));
    runMainWindow([&](TFr_dial_win& w) {
        for (const auto& [control, text] : windowTexts(w)) {
            EXPECT_FALSE(text.contains(kCyrillic)) << control.toStdString() << ": " << text.toStdString();
        }
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(clippedControls(w).empty()) << clippedControls(w).front();
        // Value boxes are not among windowTexts, so the material's text is compared on its own;
        // the word for the standard must come out as GOST.
        EXPECT_EQ(control<QLineEdit>(&w, "Memo5")->text(), "60С2А GOST 14959-79");
        // The texts the module builds and its messages.
        for (const char* text :
             {"последовательная 1", "последовательная 2", "параллельная",
              "Файл (book1_3.xls) используется другим приложением!",
              "Файл (book2_4.xls) используется другим приложением!",
              "Закройте приложение, работающее с данным файлом", "Справочная таблица пружин не прочитана.",
              "Справка не открыта: файл справки не прочитан.",
              "Справка не открыта: в файле справки нет раздела", "Непредвиденная ошибка", "См. также:"}) {
            // These texts appear only in certain situations, so they are passed through the
            // translator directly instead of being provoked one by one.
            EXPECT_FALSE(translateText(run.loaded, text).contains(kCyrillic)) << text;
        }
        click(&w, "bt_cancel");
    });
    // The scheme's name is stored in the design in the language of the run, not only shown in it.
    EXPECT_EQ(design.schemeText, "series 1");
}

TEST_F(DictionaryTest, MainWindowTextsFitTheirControls) {
    // No dictionary is copied here, so the Russian texts are measured.
    vapi2d5::setEditRecord(recordBytes(springA()));
    runMainWindow([&](TFr_dial_win& w) {
        const auto clipped = clippedControls(w);
        EXPECT_TRUE(clipped.empty()) << clipped.front();
        click(&w, "bt_cancel");
    });
}

// The largest spring of the standard workbooks (F3 317399 N, D1 250 mm, D2 127 mm) in an edit run:
// every summary field shows its whole value, in both languages.
TEST_F(DictionaryTest, TheSummaryShowsTheLargestValuesOfTheWorkbooksWhole) {
    spring_t r = springA();
    r.maxForce = 317399;
    r.workingForce = 317399;
    r.outerDiameter = 250;
    r.innerDiameter = 127;
    r.maxTravel = 7.8;
    r.seriesCount = 12;
    // Russian comes first: once spring.dic is copied in, it stays in the library directory for the
    // rest of the test.
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        if (english) {
            std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
        }
        vapi2d5::setEditRecord(recordBytes(r));
        runMainWindow([&](TFr_dial_win& w) {
            EXPECT_EQ(control<QLineEdit>(&w, "Memo10")->text(), "317399.00");
            // Springs in series add up their travel: 12 * 7.8 = 93.6, shown with two decimals.
            EXPECT_EQ(control<QLineEdit>(&w, "Memo9")->text(), "93.60");
            const auto clipped = clippedControls(w);
            EXPECT_TRUE(clipped.empty()) << clipped.front();
            click(&w, "bt_cancel");
        });
    }
}

TEST(EnglishDictionary, IsInCodePage1251WithCrLineEnds) {
    const std::filesystem::path file = std::filesystem::path(SPR_SOURCE_DIR) / "data/spring_en.dic";
    // Binary mode keeps the line ends as they are in the file; a text stream on Windows would
    // convert them and spoil the search for '\n' below.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    Dictionary d;
    d.loadFromBytes(bytes);
    // Guards the loop below, which would pass without checking anything if the file had not been
    // split into entries.
    ASSERT_GT(d.keys().size(), 20U);
    EXPECT_EQ(d.translate("Проектный расчет"), "Design calculation");
    for (std::size_t i = 0; i < d.keys().size(); ++i) {
        EXPECT_FALSE(d.keys()[i].empty()) << "line " << i + 1 << " is not a \"key\"=\"value\" entry";
        EXPECT_FALSE(d.values()[i].empty()) << d.keys()[i];
    }
}

} // namespace
} // namespace spr::forms::test
