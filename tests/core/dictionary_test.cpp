// The interface dictionary's reader rules and its lookup.
#include "core/cp1251.h"
#include "core/dictionary.h"

#include <gtest/gtest.h>

namespace spr {
namespace {

Dictionary fromUtf8(const std::string& text) {
    Dictionary d;
    d.loadFromBytes(utf8ToCp1251(text));
    return d;
}

TEST(Dictionary, EachKeyTranslatesToItsValueOtherTextsToThemselves) {
    const auto d = fromUtf8("\"OK\"=\"Принять\"\r\"Справка\"=\"Help\"");
    ASSERT_EQ(d.keys().size(), 2U);
    EXPECT_EQ(d.translate("OK"), "Принять");
    EXPECT_EQ(d.translate("Справка"), "Help");
    EXPECT_EQ(d.translate("Отмена"), "Отмена");
}

TEST(Dictionary, LineEnds) {
    // CR and CR LF end lines; a lone LF is removed and does not.
    const auto cr = fromUtf8("\"a\"=\"1\"\r\"b\"=\"2\"\r");
    EXPECT_EQ(cr.keys().size(), 2U);
    const auto crlf = fromUtf8("\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n");
    EXPECT_EQ(crlf.translate("b"), "2");
    EXPECT_EQ(crlf.keys().size(), 3U); // the LF after the last CR is one more, empty line
    const auto lf = fromUtf8("\"a\"=\"1\"\n\"b\"=\"2\"\n");
    ASSERT_EQ(lf.keys().size(), 1U);
    EXPECT_EQ(lf.keys()[0], "a");
    EXPECT_EQ(lf.values()[0], "1\"\"b\"=\"2");
}

TEST(Dictionary, LineWithoutSeparatorGivesAnEmptyKey) {
    const auto d = fromUtf8("xyHint text!\r\"OK\"=\"Да\"");
    EXPECT_EQ(d.keys()[0], "");
    EXPECT_EQ(d.values()[0], "Hint text");
    EXPECT_EQ(d.translate(""), "Hint text");
    const auto empty = fromUtf8("\r");
    EXPECT_EQ(empty.keys().size(), 1U);
    EXPECT_EQ(empty.values()[0], "");
}

TEST(Dictionary, KeysMatchWithoutCaseWithinTheirScript) {
    const auto d = fromUtf8("\"ПРУЖИНА ЁЛКА\"=\"spring\"\r\"CAT\"=\"кот\"\r\"cat\"=\"second\"\r"
                            "\"ҐАНОК ЇЖАК ЎЗОР\"=\"porch\"");
    EXPECT_EQ(d.translate("пружина ёлка"), "spring");
    EXPECT_EQ(d.translate("ґанок їжак ўзор"), "porch"); // the other Cyrillic letters of the code page
    EXPECT_EQ(d.translate("Cat"), "кот");               // the first equal key wins
    EXPECT_EQ(d.translate("САТ"), "САТ");               // Cyrillic letters shaped like C, A, T
}

TEST(Dictionary, LineBreaksTravelAsDoubleBars) {
    const auto d = fromUtf8("\"Количество||пружин в пакете\"=\"Number||of springs\"");
    EXPECT_EQ(d.translate("Количество\r\nпружин в пакете"), "Number\r\nof springs");
    const Dictionary none;
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(none.translate("a||b"), "a\r\nb");
}

TEST(Dictionary, MissingFileTurnsTranslationOff) {
    Dictionary d = fromUtf8("\"OK\"=\"Да\"");
    d.load("/nonexistent/spring.dic");
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(d.translate("OK"), "OK");
}

} // namespace
} // namespace spr
