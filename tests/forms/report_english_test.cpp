// The report window with the English dictionary that ships beside the module: every text it shows,
// its toolbar, its zoom list, its messages and the report on its pages, without a Russian word.
#include "core/paths.h"
#include "forms/report_view.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "report/report_variables.h"
#include "springs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <filesystem>

namespace spr::forms::test {
namespace {

// The test loads the shipped dictionary, opens the report window once for each calculation kind
// and collects every checked text that still holds a Cyrillic letter. Steel grades are cut out
// first, because their own letters would match the pattern. The dictionary has to be loaded before
// the scheme text is translated, the template chosen and the window opened, since all three take
// the loaded state. A last loop sends the message texts straight through translateText, without
// raising the messages.
const QRegularExpression kCyrillic(QStringLiteral("[\u0400-\u04FF]"));

// The steel grades are names and stay as written.
QString withoutGrades(QString text) {
    for (const char* grade : {"60С2Н2А", "60С2ХА", "65С2ВА", "70С2ХА", "60С2А", "51ХФА"}) {
        // The parameter is a copy, so the text reported on a failure keeps its grade: "60С2А"
        // alone becomes empty and passes, while a Russian word beside it remains and is caught.
        text.remove(QString::fromUtf8(grade));
    }
    return text;
}

class ReportEnglishTest : public FormsTest {};

TEST_F(ReportEnglishTest, EveryTextOfTheWindowItsMessagesAndTheReportAreEnglish) {
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    run.loaded.dictionary.load(libraryFile("spring.dic"));
    for (const bool verification : {false, true}) {
        SCOPED_TRACE(verification);
        design.paramBlock = springA();
        design.paramBlock.calcKind = verification ? 2 : 1;
        run.loaded.libraryDir = run.libraryDirectory;
        design.schemeText = run.loaded.translate("последовательная 1");
        const auto path = chooseReportTemplate(design, run.loaded);
        ASSERT_TRUE(path.has_value());
        // The path may carry the platform's own separators, so it is brought to forward slashes
        // before the folder is looked for.
        EXPECT_TRUE(QDir::fromNativeSeparators(QString::fromStdString(*path))
                        .contains(QStringLiteral("/Forms/Report/en/")));
        QStringList russian;
        // The script has to be registered before openReportWindow, which runs it; `russian` is
        // filled by the time it is compared below.
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& d) {
            auto& v = dynamic_cast<TfrReportView&>(d);
            auto check = [&](const QString& where, const QString& text) {
                if (withoutGrades(text).contains(kCyrillic)) {
                    russian << where + ": " + text;
                }
            };
            check(QStringLiteral("title"), v.windowTitle());
            auto* bar = v.findChild<QToolBar*>(QStringLiteral("TBToolbar1"));
            check(QStringLiteral("toolbar"), bar->windowTitle());
            for (QAction* a : bar->actions()) {
                check(a->objectName(), a->text());
                check(a->objectName(), a->toolTip());
                check(a->objectName(), a->statusTip());
            }
            auto* zoom = v.findChild<QComboBox*>(QStringLiteral("cmbScale"));
            for (int i = 0; i < zoom->count(); ++i) {
                check(QStringLiteral("cmbScale"), zoom->itemText(i));
            }
            for (QPushButton* b : v.findChildren<QPushButton*>()) {
                check(b->objectName(), b->text());
            }
            // Without a page the loops below would check nothing and pass.
            EXPECT_GT(v.pageCount(), 0);
            for (const auto& page : v.preparedReport().pages) {
                for (const auto& band : page.bands) {
                    for (const auto& item : band.items) {
                        // Items of other kinds hold no text, so get_if passes over them.
                        if (const auto* t = std::get_if<report::TextItem>(&item)) {
                            check(QStringLiteral("report"), QString::fromStdString(t->text));
                        }
                    }
                }
            }
            click(&v, "btnCancel");
        });
        openReportWindow(run, *path);
        // Joining the finds makes one failure list every untranslated text with its place.
        EXPECT_EQ(russian.join(QStringLiteral(" | ")).toStdString(), "");
    }
    // The window's messages, as they are shown.
    for (const char* text :
         {"Для этого расчета нет шаблона отчета.", "Шаблон отчета не прочитан.",
          "Исходные данные не сохранены.", "Отчет не сохранен.", "Отчет не открыт.", "Отчет не напечатан.",
          "Сохранить исходные данные", "Сохранить результаты расчета", "Отчет", "ТЕЛВОРА"}) {
        EXPECT_FALSE(translateText(run.loaded, text).contains(kCyrillic)) << text;
    }
}

} // namespace
} // namespace spr::forms::test
