// The help file format, its errors, and the help file the module ships.
#include "support/help_file.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace spr {
namespace {

TEST(HelpFile, ReadsTopicsWithTitlesParagraphsHeadingsItemsAndLinks) {
    // The sample packs the line rules into one file: a comment may stand before the first topic, a
    // blank line ends a paragraph, an indented line carries on the item above it, and one line
    // ends in "\r\n" to show that the carriage return does not stay in the text.
    const HelpFileLoad load = parseHelpFile("// comment\n"
                                            "@topic A\n"
                                            "@title Первый\n"
                                            "Строка один\n"
                                            "и два.\n"
                                            "\n"
                                            "## Поля\n"
                                            "- пункт\n"
                                            "  продолжение\n"
                                            "- второй\r\n"
                                            "@see B\n"
                                            "@topic B\n"
                                            "Текст\n",
                                            "t.hlp");
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_EQ(load.file.topics.size(), 2U);
    const HelpTopic* a = load.file.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "Первый");
    // The four blocks are the paragraph, the heading and two items. Lines of one block are joined
    // by a single space, so "Строка один" and "и два." become one text.
    ASSERT_EQ(a->blocks.size(), 4U);
    EXPECT_EQ(a->blocks[0].text, "Строка один и два.");
    EXPECT_EQ(a->blocks[1].kind, HelpBlock::Kind::Heading);
    EXPECT_EQ(a->blocks[2].kind, HelpBlock::Kind::Item);
    EXPECT_EQ(a->blocks[2].text, "пункт продолжение");
    EXPECT_EQ(a->blocks[3].text, "второй");
    // Topic A names B before B is defined, so a link may point forward; only a topic found nowhere
    // in the file is an error.
    EXPECT_EQ(a->seeAlso, std::vector<std::string>{"B"});
    EXPECT_EQ(load.file.find("C"), nullptr);
}

TEST(HelpFile, ReportsBrokenFilesWithTheLine) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;
    };
    // The first four errors carry the number of the line that caused them. The dangling link has
    // none: whether Z exists is known only when the whole text has been read.
    const Row rows[] = {
        {"text first", "Текст\n@topic A\n", "t.hlp, line 1: text before the first @topic"},
        {"twice", "@topic A\n@topic A\n", "t.hlp, line 2: topic A is defined twice"},
        {"no id", "@topic\n", "t.hlp, line 1: @topic needs one identifier"},
        {"unknown", "@topic A\n@titel X\n", "t.hlp, line 2: unknown directive @titel"},
        {"dangling link", "@topic A\n@see Z\n", "t.hlp: topic A refers to the unknown topic Z"},
    };
    for (const Row& row : rows) {
        const HelpFileLoad load = parseHelpFile(row.text, "t.hlp");
        EXPECT_EQ(load.error, row.error) << row.name;
        // One error empties the result, including topics that were read correctly before it: in
        // "twice" the first topic A is dropped too.
        EXPECT_TRUE(load.file.topics.empty()) << row.name;
    }
    EXPECT_NE(readHelpFile("/nonexistent/spring.hlp").error.find("/nonexistent/spring.hlp"),
              std::string::npos);
}

// Every topic the windows open is in both shipped files, with a title and real text; the English one
// holds no Russian word (the steel grades are names and stay as written).
TEST(HelpFile, ShippedFilesHoldEveryTopicTheWindowsOpen) {
    for (const char* file : {"spring.hlp", "spring_en.hlp"}) {
        SCOPED_TRACE(file);
        const bool english = std::string_view(file) == "spring_en.hlp";
        const HelpFileLoad load = readHelpFile(std::string(SPR_SOURCE_DIR) + "/data/" + file);
        ASSERT_TRUE(load.ok()) << load.error;
        if (english) {
            for (const HelpTopic& topic : load.file.topics) {
                std::string text = topic.title;
                for (const HelpBlock& b : topic.blocks) {
                    text += " " + b.text;
                }
                for (const char* grade : {"60С2Н2А", "60С2ХА", "65С2ВА", "70С2ХА", "60С2А", "51ХФА"}) {
                    // Searches again from the start after each removal until the grade is gone.
                    // size() counts UTF-8 bytes, as erase does: "51ХФА" is two digits and three
                    // two-byte letters, 8 bytes.
                    for (std::size_t at; (at = text.find(grade)) != std::string::npos;) {
                        text.erase(at, std::string_view(grade).size());
                    }
                }
                // In UTF-8 the letters U+0400 to U+04FF begin with a byte from 0xD0 to 0xD3, and
                // following bytes stay below 0xC0, so one such byte is enough to show a Cyrillic
                // letter. Without the cast a signed char would hold 0xD0 as -48 and the comparison
                // would miss it.
                const bool cyrillic = std::any_of(text.begin(), text.end(), [](char c) {
                    return static_cast<unsigned char>(c) >= 0xD0 && static_cast<unsigned char>(c) <= 0xD3;
                });
                EXPECT_FALSE(cyrillic) << topic.id << ": " << text;
            }
        }
        for (const char* id :
             {"Hlp_SprPlatProjekt", "Hlp_SpringPlat_projekt", "Hlp_SpringPlat_verify", "Hlp_SpringPlat_Klass",
              "Hlp_SpringPlat_Typ", "Hlp_SpringPlat_Group", "Hlp_SpringPlat_Mater", "Hlp_SpringPlat_Select",
              "Hlp_SpringPlatProject_MyVersion", "Hlp_SpringPlatVerify_MyVersion",
              "Hlp_SpringPlatProject_rezult", "Hlp_SpringPlatVerify_rezult", "Hlp_SpringPlat_constr",
              "Hlp_SpringPlat_Din"}) {
            const HelpTopic* topic = load.file.find(id);
            // Stops the whole test at the first missing topic, because the lines below read
            // through the pointer.
            ASSERT_NE(topic, nullptr) << id;
            EXPECT_FALSE(topic->title.empty()) << id;
            std::size_t length = 0;
            for (const HelpBlock& b : topic->blocks) {
                length += b.text.size();
            }
            // The length is in bytes and leaves out the title. A Cyrillic letter takes two bytes,
            // so the limit asks for roughly a hundred letters in the Russian file and about twice
            // as many in the English one.
            EXPECT_GT(length, 200U) << id << " says too little to help";
        }
    }
}

// The listing keeps the rows whose D1 is not below the entered outer diameter and whose D2 is not
// above the entered inner one; the help must not tell the engineer the opposite.
TEST(HelpFile, ShippedFileStatesTheDiameterRuleTheListingApplies) {
    const HelpFileLoad load = readHelpFile(std::string(SPR_SOURCE_DIR) + "/data/spring.hlp");
    ASSERT_TRUE(load.ok()) << load.error;
    // Each row pairs a phrase the topic must contain with one of the opposite meaning that it must
    // not. Both are exact text, so rewording the Russian help means changing the rows as well.
    const struct {
        const char* topic;
        const char* says;
        const char* never;
    } rows[] = {
        {"Hlp_SpringPlat_projekt", "наружным диаметром не меньше введенного", "наибольший допустимый D1"},
        {"Hlp_SpringPlat_projekt", "внутренним диаметром не больше введенного", "наименьший допустимый D2"},
        {"Hlp_SpringPlat_verify", "с наружным диаметром не меньше и внутренним не больше заданных",
         "с наружным диаметром не более и внутренним не менее"},
    };
    for (const auto& row : rows) {
        const HelpTopic* topic = load.file.find(row.topic);
        ASSERT_NE(topic, nullptr) << row.topic;
        std::string text;
        // The newline keeps blocks apart, so a phrase is found only inside one block. Where the
        // source file breaks its lines within a block does not matter, as the parser joins them
        // with spaces.
        for (const HelpBlock& b : topic->blocks) {
            text += b.text + "\n";
        }
        EXPECT_NE(text.find(row.says), std::string::npos) << row.topic << ": " << row.says;
        EXPECT_EQ(text.find(row.never), std::string::npos) << row.topic << ": " << row.never;
    }
}

} // namespace
} // namespace spr
