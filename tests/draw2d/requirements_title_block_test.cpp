// The sheet's texts in the stand-in host's document: the technical requirements from their template,
// their area on each sheet, the title block's cells, and the spring's attribute type.
#include "core/cp1251.h"
#include "rules/scale_window_rules.h"
#include "sheet_fixture.h"

#include <array>
#include <filesystem>
#include <sys/stat.h>

namespace spr::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(SheetTest, RequirementsTemplateCases) {
    // Each line tries one rule. A repeated line is written once, a line without a placeholder is
    // dropped, and so is one whose placeholder is unknown, here $X$. The marker $?;$ expands to
    // nothing but keeps its line. A placeholder used twice in one line is filled both times, and
    // the last line counts even without a line break.
    writeTemplate("1. Твердость $HRC$ HRC.\r\n"
                  "2. E = $E$ МПа, E' = $E$\r\n"
                  "2. E = $E$ МПа, E' = $E$\r\n"
                  "Строка без подстановки\r\n"
                  "3. * Размеры для справок.$?;$\r\n"
                  "4. Цена $X$\r\n"
                  "5. В пакете $n$ шт.\r\n"
                  "6. Напряжение $G3$ МПа");
    design.documentCreated = 1;
    // With no series springs and four parallel ones, $n$ has to give 4. The number is padded,
    // hence the two blanks before it in the expected line.
    design.paramBlock.seriesCount = 0;
    design.paramBlock.parallelCount = 4;
    EXPECT_EQ(writeTechnicalRequirements(design, data), "");
    ASSERT_TRUE(doc().requirements.has_value());
    EXPECT_EQ(utf8(doc().requirements->lines),
              (std::vector<std::string>{"1. Твердость 42...50 HRC.", "2. E = 206000.00 МПа, E' = 206000.00",
                                        "3. * Размеры для справок.", "5. В пакете  4 шт.",
                                        "6. Напряжение  1520.25 МПа"}));
    const VlAreaItem& a = doc().requirements->area;
    // The area is 150 wide and 65 high, the same as in the a4_portrait row of RequirementsArea.
    EXPECT_EQ((std::array{a.x1, a.y1, a.x2, a.y2}), (std::array{30.0, 65.0, 180.0, 130.0}));
}

TEST_F(SheetTest, ShippedTemplateFillsEveryPlaceholder) {
    // Uses the template from the source tree, so a placeholder added there without support in the
    // code makes this test fail.
    fs::copy_file(fs::path(SPR_SOURCE_DIR) / "data/Base/spr_tlv.ttt", dir / "Base" / "spr_tlv.ttt");
    EXPECT_EQ(writeTechnicalRequirements(design, data), "");
    ASSERT_TRUE(doc().requirements.has_value());
    const auto lines = utf8(doc().requirements->lines);
    ASSERT_GE(lines.size(), 5U);
    std::string all;
    for (const auto& l : lines) {
        // A dollar sign left in the output would mean a placeholder that was not replaced.
        EXPECT_EQ(l.find('$'), std::string::npos) << l;
        all += l + "\n";
    }
    // The count is searched with its blanks, because a bare 1 would also be found inside other
    // numbers such as 1520.25.
    for (const char* value : {"42...50", "206000.00", "1520.25", " 1 "}) {
        EXPECT_NE(all.find(value), std::string::npos) << value;
    }
}

TEST_F(SheetTest, UnreadableTemplateOpensNothing) {
    const std::string problem = writeTechnicalRequirements(design, data);
    EXPECT_NE(problem.find("spr_tlv.ttt"), std::string::npos) << problem;
    EXPECT_FALSE(doc().requirements.has_value());
    // A named pipe in its place is refused at once rather than waited on.
    ASSERT_EQ(::mkfifo((dir / "Base" / "spr_tlv.ttt").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until something opens it for writing. The kind of
    // file therefore has to be checked before the open, or this call would hang the test run.
    const std::string pipe = writeTechnicalRequirements(design, data);
    EXPECT_NE(pipe.find("is a named pipe"), std::string::npos) << pipe;
    EXPECT_FALSE(doc().requirements.has_value());
}

struct AreaCase {
    const char* name;
    // The number of the A format, 1 for A1 to 4 for A4. In the next field 0 is portrait and 1 is
    // landscape.
    std::uint8_t format;
    std::uint8_t orientation;
    // Only the horizontal limits depend on the sheet; the test expects 65 and 130 as the vertical
    // ones for every row.
    double left, right;
};

class RequirementsArea : public SheetTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(RequirementsArea, FollowsTheSheetOfTheCurrentDocument) {
    const AreaCase& c = GetParam();
    writeTemplate("$HRC$\r\n");
    // Zeroed first, so that the fields not set below have a defined value when the host reads the
    // record.
    VlDocumentRecord record{};
    record.sheetCount = 1;
    record.sheetFormat = c.format;
    record.orientation = c.orientation;
    PascalCreateDocument(&record);
    // Says that the module did not create this document, so the sheet has to be taken from the
    // record of the current one.
    design.documentCreated = 0;
    EXPECT_EQ(writeTechnicalRequirements(design, data), "");
    ASSERT_TRUE(doc().requirements.has_value());
    const VlAreaItem& a = doc().requirements->area;
    EXPECT_EQ((std::array{a.x1, a.y1, a.x2, a.y2}), (std::array{c.left, 65.0, c.right, 130.0}));
}

// The widths follow no single rule: 170 for A1, A2 and portrait A3, but 150 for landscape A3 and
// for A4. Landscape A3, for example, runs from 240 to 390. The limits are therefore listed one by
// one and not computed.
INSTANTIATE_TEST_SUITE_P(
    Sheets, RequirementsArea,
    ::testing::Values(AreaCase{"a1_portrait", 1, 0, 410, 580}, AreaCase{"a1_landscape", 1, 1, 656, 826},
                      AreaCase{"a2_portrait", 2, 0, 235, 405}, AreaCase{"a2_landscape", 2, 1, 410, 580},
                      AreaCase{"a3_portrait", 3, 0, 110, 280}, AreaCase{"a3_landscape", 3, 1, 240, 390},
                      AreaCase{"a4_portrait", 4, 0, 30, 180}, AreaCase{"a4_landscape", 4, 1, 110, 260}),
    [](const auto& row) { return std::string(row.param.name); });

struct StampCase {
    const char* name;
    const char* scale; // nullptr: never chosen
    const char* text;
};

class TitleBlockScale : public DrawingTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(TitleBlockScale, CellsOfTheTitleBlock) {
    const StampCase& c = GetParam();
    // A null scale leaves the design as the fixture made it, which tests the default; the title
    // block must then show 1:1.
    if (c.scale != nullptr) {
        applyScaleChoice(design, c.scale);
    }
    fillTitleBlock(design, Dictionary{});
    ASSERT_TRUE(doc().titleBlock.has_value());
    const auto& cells = doc().titleBlock->cells;
    EXPECT_EQ(utf8(cells.at(VL_STAMP_NAME)), std::vector<std::string>{"Пружина тарельчатая"});
    EXPECT_EQ(utf8(cells.at(VL_STAMP_MATERIAL)), std::vector<std::string>{"Сталь 60С2А ГОСТ 14959-79"});
    // The mass keeps its leading blanks, nine characters in all, so the comparison would fail on
    // trimmed text.
    EXPECT_EQ(cells.at(VL_STAMP_MASS), std::vector<std::string>{"  0.01234"});
    EXPECT_EQ(cells.at(VL_STAMP_SCALE), std::vector<std::string>{c.text});
}

INSTANTIATE_TEST_SUITE_P(Scales, TitleBlockScale,
                         ::testing::Values(StampCase{"unset", nullptr, "1:1"},
                                           StampCase{"two_5_to_1", "2.5:1", "2.5:1"},
                                           StampCase{"one_to_100", "1:100", "1:100"},
                                           StampCase{"one_to_2_5", "1:2.5", "1:2.5"},
                                           StampCase{"fifteen_to_1", "15:1", "15:1"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SheetTest, AttributeTypeOfTheSpring) {
    // A value below 10 makes the padding visible: the column holds it with a leading blank, five
    // characters wide. In the name the thickness and the travel are padded in the same way after
    // each x.
    design.paramBlock.outerDiameter = 8;
    createSpringAttributes(design, data);
    ASSERT_FALSE(host::attributeTypes().empty());
    // The newest type is the one just created; the assertion above makes sure that there is a last
    // element.
    const host::AttrType& type = host::attributeTypes().back();
    EXPECT_EQ(cp1251ToUtf8(type.record.name), "Пружина тарельчатая 8.00x20.40x 2.00x 0.90");
    EXPECT_EQ(+type.record.key1, 10);
    EXPECT_EQ(+type.record.key3, 30);
    EXPECT_EQ(+type.record.rowCount, 1);
    ASSERT_EQ(type.columns.size(), 7U);
    EXPECT_EQ(cp1251ToUtf8(type.columns[0].title), "Класс пружины");
    EXPECT_EQ(std::string(type.columns[3].value), " 8.00");
    EXPECT_EQ(cp1251ToUtf8(type.columns[6].title), "Максимальный ход пружины");
    EXPECT_EQ(type.columns[6].type, 7);
    EXPECT_TRUE(fs::exists(dir / "spr_tar.lat"));
}

TEST_F(SheetTest, AnsweringNoKeepsThePresentRequirements) {
    writeTemplate("1. Твердость $HRC$ HRC.\r\n");
    design.documentCreated = 1;
    ASSERT_EQ(writeTechnicalRequirements(design, data), "");
    // Replaces the template after the first text has been written. From now on the old and the new
    // wording show whether a build rewrote the requirements.
    writeTemplate("2. Другое $?;$\r\n");
    choices.drawingKind = DrawingKind::Detail;
    choices.detailPageActive = false;
    // Stands for the answer no. The build must then leave the requirements alone but still fill
    // the title block.
    choices.changeRequirements = false;
    host::queuePlacement({100, 150, std::nullopt});
    runBuild2D(design, data, choices);
    ASSERT_TRUE(doc().requirements.has_value());
    EXPECT_EQ(utf8(doc().requirements->lines), std::vector<std::string>{"1. Твердость 42...50 HRC."});
    EXPECT_TRUE(doc().titleBlock.has_value());

    choices.changeRequirements = true;
    // The first build used up its placement answer, so the second needs one of its own.
    host::queuePlacement({100, 150, std::nullopt});
    runBuild2D(design, data, choices);
    ASSERT_TRUE(doc().requirements.has_value());
    // The trailing blank is what stood before the marker $?;$, which itself expands to nothing.
    EXPECT_EQ(utf8(doc().requirements->lines), std::vector<std::string>{"2. Другое "});
}

} // namespace
} // namespace spr::testing
