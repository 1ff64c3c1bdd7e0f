// Layout checks of the spring record and its byte-level copies.
#include "core/spring_record.h"

#include "core/cp1251.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace spr {

// Fixes the record's layout at compile time, then copies records as raw bytes and reads or writes
// their text fields. The copies are plain memcpy and depend on the checks that come first:
// trivially copyable, 400 bytes, each member in its place, little-endian. No copy looks at the
// values, so callers get whatever numbers the bytes held.
static_assert(std::is_standard_layout_v<spring_t> && std::is_trivially_copyable_v<spring_t>);
static_assert(sizeof(spring_t) == kSpringRecordSize, "the spring record is exactly 400 bytes");

// The size check alone would miss two members of one width changing places: swapping outerDiameter
// and innerDiameter still gives 400 bytes, but breaks offsets 40 and 48.
#define SPR_AT(member, off, width)                                                                           \
    static_assert(offsetof(spring_t, member) == (off), #member " moved");                                    \
    static_assert(sizeof(spring_t::member) == (width), #member " changed width")
SPR_AT(unused0, 0, 8);
SPR_AT(originX, 8, 8);
SPR_AT(originY, 16, 8);
SPR_AT(unused24, 24, 8);
SPR_AT(viewMark, 32, 4);
SPR_AT(unused36, 36, 4);
SPR_AT(outerDiameter, 40, 8);
SPR_AT(innerDiameter, 48, 8);
SPR_AT(springClass, 56, 4);
SPR_AT(unused60, 60, 4);
SPR_AT(executionType, 64, 4);
SPR_AT(accuracyGroup, 68, 4);
SPR_AT(unused72, 72, 4);
SPR_AT(seriesCount, 76, 4);
SPR_AT(calcKind, 80, 4);
SPR_AT(inputFlag, 84, 4);
SPR_AT(parallelCount, 88, 4);
SPR_AT(unused92, 92, 4);
SPR_AT(workingForce, 96, 8);
SPR_AT(preloadForce, 104, 8);
SPR_AT(thickness, 112, 8);
SPR_AT(unused120, 120, 8);
SPR_AT(outerBearingWidth, 128, 8);
SPR_AT(innerBearingWidth, 136, 8);
SPR_AT(freeHeight, 144, 8);
SPR_AT(springRate, 152, 8);
SPR_AT(preloadRatio, 160, 8);
SPR_AT(workingRatio, 168, 8);
SPR_AT(workingTravel, 176, 8);
SPR_AT(potentialEnergy, 184, 8);
SPR_AT(unused192, 192, 8);
SPR_AT(designStress, 200, 8);
SPR_AT(unused208, 208, 8);
SPR_AT(ownMaxForce, 216, 8);
SPR_AT(density, 224, 8);
SPR_AT(viewScale, 232, 8);
SPR_AT(maxForce, 240, 8);
SPR_AT(elasticModulus, 248, 8);
SPR_AT(preloadDeflection, 256, 8);
SPR_AT(workingDeflection, 264, 8);
SPR_AT(maxTravel, 272, 8);
SPR_AT(materialFigure, 280, 8);
SPR_AT(poissonRatio, 288, 8);
SPR_AT(reservedSlot, 296, 16);
SPR_AT(unused312, 312, 4);
SPR_AT(assemblyScheme, 316, 4);
SPR_AT(materialIndex, 320, 4);
SPR_AT(methodName, 324, 21);
SPR_AT(materialName, 345, 21);
// The two texts end at 324 + 21 + 21 = 366; these two bytes bring imageKind to 368, a multiple of
// four.
SPR_AT(unused366, 366, 2);
SPR_AT(imageKind, 368, 4);
SPR_AT(drawingKind, 372, 4);
SPR_AT(mass, 376, 8);
SPR_AT(stressEdge1, 384, 4);
SPR_AT(stressEdge2, 388, 4);
SPR_AT(stressEdge3, 392, 4);
SPR_AT(selectedRowNumber, 396, 4);
#undef SPR_AT

// The record is stored little-endian; this build copies it as the machine holds it.
static_assert(std::endian::native == std::endian::little, "big-endian hosts need byte swapping here");

// An exact, case-sensitive search of kRecordFields; the unused gaps and reservedSlot are not in
// that table and give null. The pointer is into the table, so the caller does not free it.
const RecordField* findRecordField(std::string_view name) {
    for (const auto& f : kRecordFields) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

void copyRecordIn(spring_t& record, std::span<const std::uint8_t, kSpringRecordSize> bytes) {
    std::memcpy(&record, bytes.data(), kSpringRecordSize);
}

void copyRecordOut(const spring_t& record, std::span<std::uint8_t, kSpringRecordSize> bytes) {
    std::memcpy(bytes.data(), &record, kSpringRecordSize);
}

std::array<std::uint8_t, kSpringRecordSize> recordBytes(const spring_t& record) {
    std::array<std::uint8_t, kSpringRecordSize> out{};
    copyRecordOut(record, out);
    return out;
}

void setRecordText(char (&field)[21], std::string_view utf8) {
    // Converted before the cut, so the limit counts one byte per character: 25 Cyrillic letters
    // are 50 bytes in UTF-8 but 25 here, and the first 20 stay.
    std::string bytes = utf8ToCp1251(utf8);
    if (bytes.size() > kRecordTextCapacity) {
        bytes.resize(kRecordTextCapacity);
    }
    // Clearing all 21 bytes removes the tail of a longer earlier text and leaves the closing zero.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.data(), bytes.size());
}

std::string recordText(const char (&field)[21]) {
    // The search stops at the field's end, so a field filled from outside without a zero byte
    // gives all 21 bytes.
    const auto* end = std::find(field, field + sizeof field, '\0');
    return cp1251ToUtf8(std::string_view(field, static_cast<std::size_t>(end - field)));
}

} // namespace spr
