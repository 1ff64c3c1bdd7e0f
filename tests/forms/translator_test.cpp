// The translator on every kind of widget, and on the main window of a run.
#include "core/cp1251.h"
#include "forms/radio_group.h"
#include "forms/translator.h"
#include "forms_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>

namespace spr::forms::test {
namespace {

// Builds the same bytes as writeDictionary, code page 1251 with a CR after each line, but loads
// them from memory so that the plain tests need no directory.
Dictionary dictionaryOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += utf8ToCp1251(line) + "\r";
    }
    Dictionary d;
    d.loadFromBytes(bytes);
    return d;
}

// A window holding one control of every kind the translator knows, each showing "OK" somewhere.
struct EveryKind {
    // Owns everything below: the controls become its children through the layout or a parent given
    // at creation, so the raw pointers stay valid as long as this struct does.
    QDialog window;
    QPushButton* button;
    QLabel* label;
    QCheckBox* check;
    QGroupBox* frame;
    QRadioButton* radio;
    QLineEdit* edit;
    QTreeWidget* list;
    QTableView* grid;
    QStandardItemModel* gridModel;
    QTabWidget* tabs;
    QLabel* onPage;
    QTabBar* tabSet;
    QComboBox* combo;
    QComboBox* typed;
    RadioGroup* group;
    QPlainTextEdit* memo;
    QStatusBar* status;
    QLabel* panel;
    QMenuBar* menuBar;
    QMenu* menu;
    QAction* item;
    QDialog* child;

    EveryKind() {
        window.setWindowTitle("OK");
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("OK");
        button->setToolTip("OK");
        label = new QLabel("OK");
        check = new QCheckBox("OK");
        frame = new QGroupBox("OK");
        // The radio button hangs under the frame and not directly under the window, so the
        // translator has to descend to find it. The label on the tab page further down tests the
        // same.
        radio = new QRadioButton("OK", frame);
        edit = new QLineEdit("OK");
        edit->setToolTip("OK");
        list = new QTreeWidget;
        // The second heading has no entry in the dictionaries used here and must come out
        // unchanged.
        list->setHeaderLabels({"OK", "Отмена"});
        list->setToolTip("OK");
        gridModel = new QStandardItemModel(1, 2, &window);
        gridModel->setHorizontalHeaderLabels({"OK", "Справка"});
        grid = new QTableView;
        grid->setModel(gridModel);
        // These lists live in dynamic properties of the grid, not in its model, so translating the
        // headers does not reach them. The empty list covers a list with nothing to translate.
        grid->setProperty(kPickListsProperty, QVariantList{QStringList{"OK", "да"}, QStringList{}});
        grid->setProperty(kKeyListsProperty, QVariantList{QStringList{"OK"}});
        tabs = new QTabWidget;
        auto* page = new QWidget;
        onPage = new QLabel("OK", page);
        tabs->addTab(page, "OK");
        tabs->addTab(new QWidget, "Сб");
        tabs->setToolTip("OK");
        tabSet = new QTabBar;
        tabSet->addTab("Дет");
        tabSet->addTab("OK");
        // The tab to be renamed is the current one, so the test can see that renaming does not
        // move the selection. The combo box and the radio group below select their "OK" item for
        // the same reason.
        tabSet->setCurrentIndex(1);
        combo = new QComboBox;
        combo->addItems({"Отмена", "OK", "Справка"});
        combo->setCurrentIndex(1);
        combo->setToolTip("OK");
        typed = new QComboBox;
        typed->setEditable(true);
        typed->addItems({"OK", "12.5"});
        typed->setCurrentIndex(0);
        // Item 0 stays the current item while the edit line shows "40". Qt copies a changed text
        // of the current item into the edit line, so translating the item would wipe out the typed
        // value unless it is kept.
        typed->setEditText("40");
        group = new RadioGroup("OK");
        group->addItem("Вид");
        group->addItem("OK");
        group->setItemIndex(1);
        group->setToolTip("OK");
        // Two lines, because a line break in a text corresponds to "||" in a dictionary key: this
        // text is looked up as "OK||OK".
        memo = new QPlainTextEdit("OK\nOK");
        memo->setToolTip("OK");
        status = new QStatusBar;
        panel = new QLabel("OK");
        status->addPermanentWidget(panel);
        status->setToolTip("OK");
        menuBar = new QMenuBar;
        menu = menuBar->addMenu("OK");
        item = menu->addAction("OK");
        item->setStatusTip("OK");
        // The dialog is a child object of the window but a window in its own right, which lets the
        // test check that translation stops at it.
        child = new QDialog(&window);
        child->setWindowTitle("OK");
        // Adding to the layout makes each control a child of the window; without that the
        // translator could not reach it and nothing would delete it. The radio button, page label,
        // panel and menu are absent because they already have owners.
        for (QWidget* w :
             std::initializer_list<QWidget*>{button, label, check, frame, edit, list, grid, tabs, tabSet,
                                             combo, typed, group, memo, status, menuBar}) {
            layout->addWidget(w);
        }
    }
};

TEST(TranslateWindow, TurnsOkIntoAnotherWordInEveryKindOfControl) {
    EveryKind k;
    // Two entries are needed: the single word for captions and hints, and the joined key for the
    // two-line memo. The memo becomes "Да||Да" and is shown as "Да\nДа".
    const Dictionary dict = dictionaryOf({"\"OK\"=\"Принять\"", "\"OK||OK\"=\"Да||Да\""});
    translateWindow(&k.window, dict);
    const QString t = "Принять";
    EXPECT_EQ(k.window.windowTitle(), t);
    EXPECT_EQ(k.button->text(), t);
    EXPECT_EQ(k.button->toolTip(), t);
    EXPECT_EQ(k.label->text(), t);
    EXPECT_EQ(k.check->text(), t);
    EXPECT_EQ(k.frame->title(), t);
    EXPECT_EQ(k.radio->text(), t);
    EXPECT_EQ(k.edit->text(), "OK") << "an edit box holds a value, not a caption";
    EXPECT_EQ(k.edit->toolTip(), t);
    EXPECT_EQ(k.list->headerItem()->text(0), t);
    EXPECT_EQ(k.list->headerItem()->text(1), "Отмена");
    EXPECT_EQ(k.list->toolTip(), t);
    EXPECT_EQ(k.gridModel->headerData(0, Qt::Horizontal).toString(), t);
    const QVariantList picks = k.grid->property(kPickListsProperty).toList();
    EXPECT_EQ(picks[0].toStringList(), (QStringList{t, "да"}));
    EXPECT_EQ(k.grid->property(kKeyListsProperty).toList()[0].toStringList(), QStringList{t});
    EXPECT_EQ(k.tabs->tabText(0), t);
    EXPECT_EQ(k.tabs->tabText(1), "Сб");
    EXPECT_EQ(k.tabs->toolTip(), t);
    EXPECT_EQ(k.onPage->text(), t);
    EXPECT_EQ(k.tabSet->tabText(1), t);
    EXPECT_EQ(k.tabSet->currentIndex(), 1);
    EXPECT_EQ(k.combo->itemText(1), t);
    EXPECT_EQ(k.combo->currentIndex(), 1);
    EXPECT_EQ(k.combo->toolTip(), t);
    EXPECT_EQ(k.typed->itemText(0), t);
    EXPECT_EQ(k.typed->currentText(), "40") << "a typed value stays";
    EXPECT_EQ(k.group->itemText(1), t);
    EXPECT_EQ(k.group->itemIndex(), 1);
    EXPECT_EQ(k.group->title(), t);
    EXPECT_EQ(k.group->toolTip(), t);
    EXPECT_EQ(k.memo->toPlainText(), "Да\nДа");
    EXPECT_EQ(k.memo->toolTip(), t);
    EXPECT_EQ(k.panel->text(), t);
    EXPECT_EQ(k.status->toolTip(), t);
    EXPECT_EQ(k.menu->title(), t);
    EXPECT_EQ(k.item->text(), t);
    EXPECT_EQ(k.item->statusTip(), t);
    EXPECT_EQ(k.child->windowTitle(), "OK") << "a child window translates itself when shown";
}

// Some texts can be reached by more than one road: a tab widget contains a tab bar of its own, and
// a menu's entries belong both to the menu and to the window's object tree. The second dictionary
// entry exposes any control visited twice.
TEST(TranslateWindow, TranslatesEachTextOnce) {
    EveryKind k;
    // A chain: translating twice would turn OK into Нет.
    translateWindow(&k.window, dictionaryOf({"\"OK\"=\"Да\"", "\"Да\"=\"Нет\""}));
    EXPECT_EQ(k.tabSet->tabText(1), "Да");
    EXPECT_EQ(k.tabs->tabText(0), "Да");
    EXPECT_EQ(k.group->itemText(1), "Да");
    EXPECT_EQ(k.radio->text(), "Да");
    EXPECT_EQ(k.combo->itemText(1), "Да");
    EXPECT_EQ(k.menu->title(), "Да");
    EXPECT_EQ(k.item->text(), "Да");
}

// An empty key matches an empty text, so such an entry could spill into every blank caption. The
// test fixes where it does apply, the hints of the window and the combo box, and where it does
// not.
TEST(TranslateWindow, EntryWithEmptyKeyReachesEmptyHintsButNotEmptyCaptions) {
    QDialog window;
    auto* emptyButton = new QPushButton(&window);
    auto* blankLabel = new QLabel("  ", &window);
    auto* combo = new QComboBox(&window);
    // A first line without the separator: empty key, value = the line without its first two and its
    // last character.
    translateWindow(&window, dictionaryOf({"ab-подсказка-z"}));
    EXPECT_EQ(window.toolTip(), "-подсказка-");
    EXPECT_EQ(combo->toolTip(), "-подсказка-");
    EXPECT_EQ(emptyButton->text(), "");
    // The empty hint of a push button stays empty, unlike those of the window and the combo box.
    EXPECT_EQ(emptyButton->toolTip(), "");
    // A caption of blanks alone is treated like an empty one and keeps its two spaces.
    EXPECT_EQ(blankLabel->text(), "  ");
}

TEST(TranslateText, TwoLineCaptionsAndMessagesUseTheBarKey) {
    const Dictionary dict =
        dictionaryOf({"\"Количество пружин||в пакете\"=\"Springs||in the package\"", "\"ГОСТ\"=\"GOST\""});
    // The line break is turned into "||" for the lookup, and the "||" of the value is turned back
    // into a line break.
    EXPECT_EQ(translateText(dict, QString("Количество пружин\nв пакете")), "Springs\nin the package");
    EXPECT_EQ(translateText(dict, QString("гост")), "GOST") << "letter case is ignored";
    // The two letters look alike but have different codes, so the key does not match and the text
    // comes back as it was.
    EXPECT_EQ(translateText(dict, QString("ГOСТ")), "ГOСТ") << "a Latin O is not a Cyrillic О";
    // There is no entry for this text, yet its bars still become a line break, so the conversion
    // does not depend on a successful lookup.
    EXPECT_EQ(translateText(dict, QString("нет||записи")), "нет\nзаписи");
    QDialog window;
    auto* label = new QLabel("Количество пружин\nв пакете", &window);
    translateWindow(&window, dict);
    EXPECT_EQ(label->text(), "Springs\nin the package");
}

class TranslatedRunTest : public FormsTest {};

// Checks the dictionary from file to screen: it must be written before runMainWindow, because the
// run loads it from the library directory and the window is already translated when the script
// starts.
TEST_F(TranslatedRunTest, MainWindowAndItsMessagesGoThroughTheDictionaryBesideTheLibrary) {
    writeDictionary({"\"Проектный расчет\"=\"Design\"",
                     "\"Проектирование тарельчатых пружин\"=\"Disc springs\"",
                     "\"Наружный диаметр||пружин(ы), мм\"=\"Outer||diameter, mm\"",
                     "\"плоская модель\"=\"2D\"", "\"Вариант построения\"=\"Model\"",
                     "\"Закройте приложение, работающее с данным файлом\"=\"Close it\""});
    // The file provokes the message expected next. An ofstream creates no directories, so this
    // relies on the Base directory that the fixture has copied.
    std::ofstream(libraryFile("Base/book_tmp.xls")) << "x";
    // The message as a whole has no entry, so its lines are translated one by one: the first has
    // none either and stays Russian, while the second becomes "Close it".
    platform.expectMessage("Файл (book1_3.xls) используется другим приложением!\nClose it");
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(w.windowTitle(), "Disc springs");
        EXPECT_EQ(control<QPushButton>(&w, "Bt_Design_calculation")->text(), "Design");
        EXPECT_EQ(control<QLabel>(&w, "LabelMemo4")->text(), "Outer\ndiameter, mm");
        EXPECT_EQ(control<QRadioButton>(&w, "rbn2D")->text(), "2D");
        EXPECT_EQ(control<QGroupBox>(&w, "rdg_type")->title(), "Model");
        // This caption was left out of the dictionary on purpose, to show that a text without an
        // entry keeps its wording.
        EXPECT_EQ(control<QPushButton>(&w, "bt_cancel")->text(), "Отмена");
        // No calculation window is queued here, so the test would also fail if this click opened
        // one.
        click(&w, "Bt_Design_calculation");
        click(&w, "bt_cancel");
    });
    // The dictionary goes with the main window.
    EXPECT_FALSE(run.loaded.dictionary.loaded());
}

} // namespace
} // namespace spr::forms::test
