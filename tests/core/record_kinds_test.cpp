// The record's kind numbers and their enum classes, both ways.
#include "core/record_kinds.h"

#include <gtest/gtest.h>

namespace spr {
namespace {

// Each enum value goes through recordValue and back through its reader, so the two directions
// cannot drift apart. Numbers outside an enum must come back as nullopt, not as an enum holding a
// value it does not name.
TEST(RecordKinds, OnlyTheRecordsNumbersReadAsKinds) {
    for (const DrawingKind k : {DrawingKind::Detail, DrawingKind::Assembly}) {
        EXPECT_EQ(drawingKindOf(recordValue(k)), k);
    }
    for (const ImageKind k : {ImageKind::View, ImageKind::Section, ImageKind::CrossSection}) {
        EXPECT_EQ(imageKindOf(recordValue(k)), k);
    }
    for (const AssemblyScheme k :
         {AssemblyScheme::Series1, AssemblyScheme::Series2, AssemblyScheme::Parallel}) {
        EXPECT_EQ(assemblySchemeOf(recordValue(k)), k);
    }
    // The numbers the record has always held for them.
    EXPECT_EQ(recordValue(ImageKind::Section), 1);
    EXPECT_EQ(recordValue(DrawingKind::Assembly), 1);
    EXPECT_EQ(recordValue(AssemblyScheme::Parallel), 2);
    for (const std::int32_t unknown : {-1, 3, 1000}) {
        EXPECT_EQ(drawingKindOf(unknown), std::nullopt) << unknown;
        EXPECT_EQ(imageKindOf(unknown), std::nullopt) << unknown;
        EXPECT_EQ(assemblySchemeOf(unknown), std::nullopt) << unknown;
        // Unlike imageKindOf, which reports an unknown number as nullopt, this reader always has
        // to give something to draw.
        EXPECT_EQ(imageKindFromRecord(unknown), ImageKind::View) << "an unknown image is drawn as the view";
    }
    // Kept out of the loop above because 2 is a valid scheme, Parallel, while drawing kinds end at
    // 1.
    EXPECT_EQ(drawingKindOf(2), std::nullopt);
}

} // namespace
} // namespace spr
