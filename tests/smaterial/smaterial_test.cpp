// The stand-in materials module: its catalogue, the picker as a user works it (typing into the search
// box, choosing a row, pressing OK or Cancel) and the answer the module's bridge takes from it.
#include "core/cp1251.h"
#include "rules/own_variant_rules.h"
#include "smaterial/standin.h"
#include "support/materials_bridge.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace spr::smaterial {
namespace {

// Runs `user` on the modal window that the next call opens.
void whenModalOpens(std::function<void(QWidget*)> user) {
    // The zero timer fires only when an event loop runs, and that is the loop of the modal window
    // itself. It must therefore be armed before the blocking call, and `user` must close the
    // window, or that call does not return. The ASSERT leaves only this lambda, not the test
    // around it.
    QTimer::singleShot(0, [user = std::move(user)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        user(modal);
    });
}

// Characters go in at the cursor, so a second call adds to what the first typed: "cr" and then
// "MO" leave "crMO" in the box. sendEvent delivers at once, so the widget has handled each key
// before the next one is sent.
void typeText(QWidget* widget, const QString& text) {
    // QTest::keyClicks cannot type Cyrillic: key events carry the text themselves.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

QTableWidget* tableOf(QWidget* picker) {
    return picker->findChild<QTableWidget*>(kTableName);
}

// Filtering hides rows and does not remove them, so a row number stays the same while the user
// types. The names come in table order, which the expected lists rely on.
QStringList shownNames(QWidget* picker) {
    QStringList names;
    QTableWidget* table = tableOf(picker);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row)) {
            names << table->item(row, 0)->text();
        }
    }
    return names;
}

// `answer` holds the bytes as the module returned them, in code page 1251, so Cyrillic names need
// cp1251ToUtf8 before a comparison. The default of -1 cannot come from the module, whose flag is
// an unsigned byte.
struct Pick {
    std::string answer;
    int chosen = -1;
};

Pick callPicker(const std::string& request, std::function<void(QWidget*)> user) {
    whenModalOpens(std::move(user));
    char* answer = nullptr;
    // Starts at 7, neither of the values the tests expect, so a module that forgot to write the
    // flag would be noticed.
    uint8_t chosen = 7;
    EXP_sMaterial(0, utf8ToCp1251(request).c_str(), 0, &answer, &chosen);
    // The text is copied here, so a Pick does not depend on the module's buffer. A null pointer
    // becomes "<null>" to keep it apart from the empty answer that a cancelled picker must give.
    return Pick{answer != nullptr ? answer : "<null>", chosen};
}

TEST(MaterialsCatalogue, HoldsTheModulesSixSteelsWithTheirValuesAndTheHandbookMaterials) {
    const auto materials = loadCatalogue(cataloguePath());
    ASSERT_EQ(materials.size(), 21U);
    const char* own[] = {"60С2А", "51ХФА", "60С2ХА", "60С2Н2А", "65С2ВА", "70С2ХА"};
    const double moduli[] = {213000, 210000, 220000, 220000, 210000, 220000};
    // The order of the catalogue counts: the first six entries must match the module's own steels
    // index by index, because builtInDesignStress(i) is asked with the same number.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(materials[i].name, own[i]);
        EXPECT_DOUBLE_EQ(materials[i].modulus, moduli[i]);
        EXPECT_DOUBLE_EQ(materials[i].density, 7.85e-6);
        EXPECT_DOUBLE_EQ(materials[i].poisson, 0.3);
        // The module's own table decides what a steel is designed to; the catalogue must not disagree.
        EXPECT_EQ(std::optional<double>(materials[i].designStress), builtInDesignStress(i)) << own[i];
    }
    EXPECT_EQ(materials[9].name, "51CrV4");
    EXPECT_EQ(materials[9].number, "1.8159");
    EXPECT_DOUBLE_EQ(materials[9].designStress, 1200);
    EXPECT_EQ(materials[9].thicknessRange, "0.3...80");
    // A catalogue that cannot be opened comes back empty and does not throw.
    EXPECT_TRUE(loadCatalogue("/nonexistent/sMaterial.csv").empty());
}

TEST(MaterialsPicker, APickedMaterialIsAnsweredAsTheBridgeTakesIt) {
    // The request is a name and seven pairs of value and flag. Density is the first pair, modulus
    // the second, Poisson's ratio the fourth and design stress the seventh. The density reads
    // 0.000 because 7.85e-6 does not survive three decimals, so the picker has to find the row by
    // name.
    const Pick pick = callPicker(
        "60С2А#0.000#1#213000.000#1#0.000#0#0.300#1#0.000#0#0.000#0#1570.000#1#", [](QWidget* picker) {
            EXPECT_EQ(picker->objectName(), kPickerName);
            EXPECT_EQ(tableOf(picker)->currentRow(), 0) << "the requested name is current";
            auto* search = picker->findChild<QLineEdit*>(kSearchName);
            typeText(search, "cr");
            // The search matches anywhere in the name and ignores case, so "cr" finds both
            // "51CrV4" and "NiCr20Co18Ti".
            EXPECT_EQ(
                shownNames(picker),
                (QStringList{"51CrV4", "X10CrNi18-8", "X7CrNiAl17-7", "X5CrNiMo17-12-2", "X5CrNi18-10",
                             "X22CrMoV12-1", "X39CrMo17-1", "NiCr20Co18Ti", "NiCr15Fe7TiAl", "NiCr19NbMo"}));
            // The box now holds "crMO". X5CrNiMo17-12-2 drops out because its Cr and Mo do not
            // stand side by side.
            typeText(search, "MO");
            EXPECT_EQ(shownNames(picker), (QStringList{"X22CrMoV12-1", "X39CrMo17-1"}));
            QTableWidget* table = tableOf(picker);
            // Row 14 is the place of X22CrMoV12-1 in the whole table, not among the two rows
            // shown. visualItemRect answers in viewport coordinates, which is why the click goes
            // to the viewport and not to the table.
            const QRect cell = table->visualItemRect(table->item(14, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseClick(picker->findChild<QPushButton*>(kOkName), Qt::LeftButton);
        });
    EXPECT_EQ(pick.chosen, 1);
    // The answer differs in form from the request: a decimal comma, no padding zeros, and an
    // exponent where needed. The density thus arrives as 7,7e-06 and keeps the digits that three
    // decimals would lose.
    EXPECT_EQ(pick.answer, "X22CrMoV12-1#7,7e-06#1#216000#1#0#0#0,3#1#0#0#0#0#1200#1#");
    SpringDesign d;
    // The picker's real text goes straight into the bridge's parser, so a change of format on
    // either side alone fails here.
    ASSERT_TRUE(applyMaterialAnswer(d, pick.chosen == 1, pick.answer));
    EXPECT_EQ(recordText(d.paramBlock.materialName), "X22CrMoV12-1");
    EXPECT_DOUBLE_EQ(d.paramBlock.density, 7.7e-6);
    EXPECT_DOUBLE_EQ(d.paramBlock.elasticModulus, 216000);
    EXPECT_DOUBLE_EQ(d.paramBlock.poissonRatio, 0.3);
    EXPECT_DOUBLE_EQ(d.paramBlock.designStress, 1200);
    EXPECT_EQ(d.sMateril.flags[6], 1);
}

TEST(MaterialsPicker, EnterAfterACyrillicSearchChoosesTheOnlyMatch) {
    const Pick pick =
        callPicker("_#0.000#1#0.000#1#0.000#0#0.000#1#0.000#0#0.000#0#0.000#1#", [](QWidget* picker) {
            auto* search = picker->findChild<QLineEdit*>(kSearchName);
            typeText(search, "хфа");
            EXPECT_EQ(shownNames(picker), QStringList{"51ХФА"});
            // No row was clicked: Enter in the search box accepts the one row left by the filter.
            QTest::keyClick(search, Qt::Key_Return);
        });
    EXPECT_EQ(pick.chosen, 1);
    EXPECT_EQ(cp1251ToUtf8(pick.answer), "51ХФА#7,85e-06#1#210000#1#0#0#0,3#1#0#0#0#0#1570#1#");
}

// A grade typed on the other keyboard layout: Latin and Cyrillic letters of one shape are one letter.
TEST(MaterialsPicker, LettersOfTheSameShapeFindTheGradeOnEitherKeyboard) {
    // A match is still one unbroken run of letters: "60C2A" finds 60С2А but neither 60С2ХА nor
    // 60С2Н2А, and "nicr" leaves out the names that have Cr before Ni.
    const struct {
        QString typed;
        QStringList shown;
    } cases[] = {
        {"60C2A", {"60С2А"}},                                      // Latin C and A
        {"60c2xa", {"60С2ХА"}},                                    // Latin, lower case
        {"Х10СrNi", {"X10CrNi18-8"}},                              // Cyrillic Х and С in a Latin name
        {"65С2ВА", {"65С2ВА"}},                                    // the grade as written
        {"nicr", {"NiCr20Co18Ti", "NiCr15Fe7TiAl", "NiCr19NbMo"}}, // plain Latin still as before
    };
    for (const auto& c : cases) {
        callPicker("_#", [&](QWidget* picker) {
            auto* search = picker->findChild<QLineEdit*>(kSearchName);
            typeText(search, c.typed);
            EXPECT_EQ(shownNames(picker), c.shown) << c.typed.toStdString();
            // Esc ends this picker so that callPicker returns, and the next row starts with a new
            // window and an empty search box.
            QTest::keyClick(search, Qt::Key_Escape);
        });
    }
}

// The picker shows what a person reads, and all of it on a 1280-pixel screen.
TEST(MaterialsPicker, ShowsDensityInKilogramsPerCubicMetreAndFitsAnOrdinaryScreen) {
    callPicker("_#", [](QWidget* picker) {
        QTableWidget* table = tableOf(picker);
        EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Плотность,\nкг/м^3");
        // The catalogue keeps 7.85e-6 for this steel; the table shows it multiplied by 1e9, the
        // number of cubic millimetres in a cubic metre, which gives 7850.
        EXPECT_EQ(table->item(0, 3)->text(), "7850");
        EXPECT_EQ(table->item(17, 3)->text(), "8800"); // CuBe2
        EXPECT_LE(picker->frameGeometry().width(), 1280);
        int columns = 0;
        for (int column = 0; column < table->columnCount(); ++column) {
            columns += table->columnWidth(column);
        }
        // The viewport is the area left for cells inside the table's frame and beside a vertical
        // scroll bar, so the sum of the widths is held against that and not against the table's
        // own width.
        EXPECT_LE(columns, table->viewport()->width()) << "every column whole, no sideways scrolling";
        QTest::keyClick(picker->findChild<QLineEdit*>(kSearchName), Qt::Key_Escape);
    });
}

TEST(MaterialsPicker, NoMatchDisablesOk) {
    callPicker("_#", [](QWidget* picker) {
        typeText(picker->findChild<QLineEdit*>(kSearchName), "unobtainium");
        EXPECT_TRUE(shownNames(picker).isEmpty());
        // With every row hidden there is nothing to accept, so OK must be off; Cancel still has to
        // work, as it is what closes the window here.
        EXPECT_FALSE(picker->findChild<QPushButton*>(kOkName)->isEnabled());
        QTest::mouseClick(picker->findChild<QPushButton*>(kCancelName), Qt::LeftButton);
    });
}

TEST(MaterialsPicker, CancelAnswersNothing) {
    const Pick pick = callPicker("_#", [](QWidget* picker) {
        typeText(picker->findChild<QLineEdit*>(kSearchName), "unobtainium");
        QTest::mouseClick(picker->findChild<QPushButton*>(kCancelName), Qt::LeftButton);
    });
    EXPECT_EQ(pick.chosen, 0);
    // An empty string and not "<null>": the module must set the answer pointer even when nothing
    // was chosen.
    EXPECT_EQ(pick.answer, "");
}

TEST(MaterialsPicker, EscCancels) {
    const Pick pick = callPicker("51CrV4#", [](QWidget* picker) {
        // A request cut off after the name is enough to make its row current. Esc must still
        // report 0, although a row is selected at that moment.
        EXPECT_EQ(tableOf(picker)->currentRow(), 9);
        QTest::keyClick(picker->findChild<QLineEdit*>(kSearchName), Qt::Key_Escape);
    });
    EXPECT_EQ(pick.chosen, 0);
}

TEST(MaterialsPicker, TheBridgeTakesThePickOfTheModuleBesideTheLibrary) {
    SpringDesign d;
    LoadedData data;
    // The other picker tests call EXP_sMaterial directly; this one goes through pickMaterial,
    // which finds the module by this directory. The path is given with its closing slash.
    data.libraryDir = SPR_RUNTIME_DIR "/";
    setRecordText(d.paramBlock.materialName, "60С2А");
    whenModalOpens([](QWidget* picker) {
        typeText(picker->findChild<QLineEdit*>(kSearchName), "CuBe");
        QTest::keyClick(picker->findChild<QLineEdit*>(kSearchName), Qt::Key_Return);
    });
    pickMaterial(d, data, 0);
    EXPECT_EQ(recordText(d.paramBlock.materialName), "CuBe2");
    EXPECT_DOUBLE_EQ(d.paramBlock.density, 8.8e-6);
    EXPECT_DOUBLE_EQ(d.paramBlock.elasticModulus, 135000);
    EXPECT_DOUBLE_EQ(d.paramBlock.designStress, 1270);
}

TEST(MaterialsAbout, ShowsTheModulesNameAndVersion) {
    // Armed before ExpAboutProgramm, which blocks until OK is clicked. The call passes the file
    // name with its extension, while the label must show the name without it.
    whenModalOpens([](QWidget* about) {
        EXPECT_EQ(about->objectName(), kAboutName);
        EXPECT_EQ(about->findChild<QLabel*>("lblModule")->text(), "<b>Spr_Tlv</b>");
        EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), QString("Версия ") + SPR_MODULE_VERSION);
        QTest::mouseClick(about->findChild<QPushButton*>(kOkName), Qt::LeftButton);
    });
    ExpAboutProgramm(0, "Spr_Tlv.dll", 0);
}

} // namespace
} // namespace spr::smaterial

int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is being built, so it must be set before that. A
    // platform already chosen in the environment is kept, which lets the tests run on a real
    // screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Widgets need a living QApplication, so it is made before any test runs and lasts until the
    // last has finished.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
