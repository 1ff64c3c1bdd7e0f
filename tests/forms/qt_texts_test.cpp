// Qt's own texts (file and print dialogs, standard buttons) and the message boxes' buttons speak the
// module's language: Russian by Qt's translations, another language by the interface dictionary.
#include "core/cp1251.h"
#include "forms/platform_service.h"
#include "forms/translator.h"
#include "forms_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace spr::forms::test {
namespace {

// A few of Qt's own texts a user meets in the module's dialogs.
QStringList qtTexts() {
    return {QCoreApplication::translate("QFileDialog", "Save As"),
            QCoreApplication::translate("QPrintDialog", "Print"),
            QCoreApplication::translate("QPlatformTheme", "Cancel")};
}

class QtTextsTest : public FormsTest {};

TEST_F(QtTextsTest, QtsOwnTextsFollowTheModulesLanguageForTheRun) {
    const QStringList english = {"Save As", "Print", "Cancel"};
    ASSERT_EQ(qtTexts(), english) << "no translation is installed before the run";
    struct Row {
        const char* language;
        std::vector<std::string> dictionary; // none: no dictionary beside the module
        QStringList expected;
    };
    const Row rows[] = {
        {"Russian", {}, {"Сохранить как", "Печать", "Отмена"}},
        {"English", {"\"Отмена\"=\"Cancel\"", "\"Да\"=\"Yes\""}, english},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        if (!row.dictionary.empty()) {
            writeDictionary(row.dictionary);
        }
        QStringList during;
        runMainWindow([&](TFr_dial_win& w) {
            during = qtTexts();
            click(&w, "bt_cancel");
        });
        EXPECT_EQ(during, row.expected);
        EXPECT_EQ(qtTexts(), english) << "the host's Qt texts are its own again after the run";
    }
}

// The message box of the Qt platform service, with its buttons as the dictionary gives them.
TEST_F(QtTextsTest, MessageBoxButtonsGoThroughTheDictionary) {
    struct Row {
        const char* language;
        const char* dictionary; // an empty one: none
        QStringList buttons;
    };
    const Row rows[] = {
        {"Russian", "", {"Да", "Нет", "Отмена"}},
        {"English", "\"Да\"=\"Yes\"\r\"Нет\"=\"No\"\r\"Отмена\"=\"Cancel\"\r", {"Yes", "No", "Cancel"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        SpringDesign d;
        QtPlatformService qt;
        RunContext context{d, qt};
        if (*row.dictionary != '\0') {
            context.loaded.dictionary.loadFromBytes(utf8ToCp1251(row.dictionary));
        }
        context.owner = &hostWindow;
        QStringList shown;
        // Reads the box once it is shown and answers it with its last button.
        std::function<void()> answer = [&] {
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) {
                    box = b;
                }
            }
            if (box == nullptr) {
                QTimer::singleShot(10, &hostWindow, answer);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                shown << b->text();
            }
            box->buttons().back()->click();
        };
        QTimer::singleShot(0, &hostWindow, answer);
        showMessage(context, "Изменить технические требования?", MessageIcon::Question,
                    MessageButtons::YesNoCancel);
        shown.sort();
        QStringList expected = row.buttons;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
} // namespace spr::forms::test
