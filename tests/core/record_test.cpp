// The spring record as a file format: byte-exact copies and the two text fields.
#include "core/spring_design.h"

#include <cstring>
#include <gtest/gtest.h>

namespace spr {
namespace {

// Fills a record with a pattern that betrays shifted or overwritten bytes: 37 is odd, so any 256
// bytes in a row all differ (byte 0 is 11, byte 1 is 48, byte 7 is 270 & 0xFF = 14). The copy
// tests compare against it, the layout tests check the field table and the offsets, and the last
// tests check the state a new design starts from.
std::array<std::uint8_t, kSpringRecordSize> patternBytes() {
    std::array<std::uint8_t, kSpringRecordSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    }
    return bytes;
}

TEST(SpringRecord, RoundTripIsByteIdentical) {
    const auto in = patternBytes();
    spring_t record{};
    copyRecordIn(record, in);
    EXPECT_EQ(recordBytes(record), in);
}

// Counts how many fields or gaps claim each byte. The gaps are listed by hand, so a new field
// placed in one of them must also be taken out of the list.
TEST(SpringRecord, FieldTableCoversEveryNamedByteOnce) {
    // Named fields plus the unused gaps and the reserved slot tile the 400 bytes exactly.
    std::array<int, kSpringRecordSize> owners{};
    const auto width = [](FieldType t) -> std::size_t {
        switch (t) {
        case FieldType::F64:
            return 8;
        case FieldType::F32:
        case FieldType::I32:
            return 4;
        case FieldType::Text21:
            return 21;
        }
        // A field type the switch does not know gets no width, so its bytes stay unclaimed and the
        // final loop reports them.
        return 0;
    };
    for (const auto& f : kRecordFields) {
        for (std::size_t i = 0; i < width(f.type); ++i) {
            // at() throws when a field runs past the end of the record, instead of counting
            // outside the array.
            ++owners.at(f.offset + i);
        }
    }
    const std::pair<std::size_t, std::size_t> gaps[] = {{0, 8},   {24, 8},   {36, 4},  {60, 4},
                                                        {72, 4},  {92, 4},   {120, 8}, {192, 8},
                                                        {208, 8}, {296, 16}, {312, 4}, {366, 2}};
    for (const auto& [off, len] : gaps) {
        for (std::size_t i = 0; i < len; ++i) {
            ++owners.at(off + i);
        }
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
        // A count of 0 is a byte nobody describes, and 2 or more is an overlap.
        EXPECT_EQ(owners[i], 1) << "byte " << i;
    }
}

// The bytes are checked in little-endian order: 0x01020304 at offset 396 starts with 0x04 and ends
// with 0x01 at 399, the last byte of the record.
TEST(SpringRecord, MemberWritesLandAtDocumentedOffsets) {
    spring_t r{};
    r.outerDiameter = 40.0;
    r.selectedRowNumber = 0x01020304;
    r.stressEdge3 = -1.5F;
    const auto b = recordBytes(r);
    double d = 0;
    // Copied out with memcpy because a byte array may not be read through a double pointer.
    std::memcpy(&d, b.data() + 40, 8);
    EXPECT_EQ(d, 40.0);
    EXPECT_EQ(b[396], 0x04);
    EXPECT_EQ(b[399], 0x01);
    float f = 0;
    std::memcpy(&f, b.data() + 392, 4);
    EXPECT_EQ(f, -1.5F);
}

// The field takes bytes 345 to 365: twenty characters and a closing zero at 365. The cut falls
// right after a space, which must stay in the text that is read back.
TEST(SpringRecord, LongMaterialNameIsCutToItsTwentyCharacterField) {
    auto bytes = patternBytes();
    spring_t r{};
    copyRecordIn(r, bytes);
    setRecordText(r.materialName, "Сталь 60С2А высшего качества"); // 28 characters
    const auto out = recordBytes(r);
    EXPECT_EQ(recordText(r.materialName), "Сталь 60С2А высшего ");
    EXPECT_EQ(out[345 + 20], 0);
    EXPECT_EQ(static_cast<unsigned char>(out[345]), 0xD1); // С in code page 1251
    for (std::size_t i = 0; i < kSpringRecordSize; ++i) {
        // The pattern put in beforehand makes a write past either end of the field visible, since
        // 345 + 21 = 366 is the first byte after it.
        if (i < 345 || i >= 366) {
            EXPECT_EQ(out[i], bytes[i]) << "byte " << i << " outside the field changed";
        }
    }
}

TEST(SpringRecord, TextIsReadUpToTheFirstZero) {
    spring_t r{};
    // Twelve bytes are NATI, the zero and GARBAGE, without the literal's own terminator. What
    // follows the first zero must not be read.
    std::memcpy(r.methodName, "NATI\0GARBAGE", 12);
    EXPECT_EQ(recordText(r.methodName), "NATI");
    // With no zero to stop at, the field's width has to end the reading, or it would run on into
    // the next field.
    std::memset(r.methodName, 'A', 21); // no terminator at all: 21 characters
    EXPECT_EQ(recordText(r.methodName), std::string(21, 'A'));
}

TEST(SpringDesignState, StartsZeroed) {
    const SpringDesign d;
    // Comparing whole records covers the unnamed gaps as well as the fields.
    EXPECT_EQ(recordBytes(d.paramBlock), (std::array<std::uint8_t, kSpringRecordSize>{}));
}

TEST(SpringDesignState, DefaultsAreWhatTheDesignWindowOpensOn) {
    SpringDesign d;
    setDesignDefaults(d);
    const spring_t& r = d.paramBlock;
    EXPECT_EQ(recordText(r.methodName), "GOST");
    EXPECT_EQ(r.springClass, 1);
    EXPECT_EQ(r.executionType, 1);
    EXPECT_EQ(r.accuracyGroup, 1);
    EXPECT_EQ(r.outerDiameter, 10);
    EXPECT_EQ(r.innerDiameter, 4);
    EXPECT_EQ(r.preloadForce, 100);
    EXPECT_EQ(r.workingForce, 120);
    EXPECT_EQ(r.maxForce, 200);
    // Exact equality works here only while the ratios are stored as doubles: 0.4 held in a float
    // widens to a different number.
    EXPECT_EQ(r.preloadRatio, 0.4);
    EXPECT_EQ(r.workingRatio, 0.6);
    EXPECT_EQ(r.workingTravel, 1);
    EXPECT_EQ(r.viewScale, 1);
    EXPECT_EQ(r.potentialEnergy, 14);
    EXPECT_EQ(r.designStress, 1570);
    EXPECT_EQ(r.maxTravel, 0);
}

} // namespace
} // namespace spr
