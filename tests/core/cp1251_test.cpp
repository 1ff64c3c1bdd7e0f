// Code page 1251 both ways.
#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace spr {
namespace {

TEST(Cp1251, CyrillicTextWithPunctuationRoundTrips) {
    const std::string text = "Пружина тарельчатая ЁёЖж «№ 5» — €…‰";
    const std::string bytes = utf8ToCp1251(text);
    // One byte per character, though most of these take two or three in UTF-8. The first two words
    // and their spaces fill 7 + 1 + 11 + 1 = 20 bytes, so Ё lands at index 20.
    EXPECT_EQ(bytes.size(), 36U);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCF);  // П
    EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 0xA8); // Ё
    EXPECT_EQ(static_cast<unsigned char>(bytes[21]), 0xB8); // ё
    EXPECT_EQ(cp1251ToUtf8(bytes), text);
}

TEST(Cp1251, EveryAssignedByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        // 0x98 is the one byte that code page 1251 leaves unassigned.
        if (b != 0x98) {
            all.push_back(static_cast<char>(b));
        }
    }
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251, CharactersWithoutAByteBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1251("α≠中😀"), "????");
    // 0xC3 announces a two-byte sequence, but the text ends there.
    EXPECT_EQ(utf8ToCp1251("a\xC3"), "a?"); // truncated sequence
    // The literal is split because \xFFb would be read as one hex escape.
    EXPECT_EQ(utf8ToCp1251("\xFF"
                           "b"),
              "?b"); // not a lead byte
}

} // namespace
} // namespace spr
