// The 400-byte spring parameter record: the persisted form of a spring, stored byte for byte with
// every spring macro object in a drawing. Its layout is a file format and must never move.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace spr {

static_assert(sizeof(double) == 8 && sizeof(float) == 4, "IEEE 754 types expected");

// Member names follow the record's documented field names; the unused gaps are kept as bytes so
// that a record handed over by the host goes back out unchanged.
struct spring_t {
    std::uint8_t unused0[8];
    double originX;
    double originY;
    std::uint8_t unused24[8];
    std::int32_t viewMark;
    std::uint8_t unused36[4];
    double outerDiameter;
    double innerDiameter;
    std::int32_t springClass;
    std::uint8_t unused60[4];
    std::int32_t executionType;
    std::int32_t accuracyGroup;
    std::uint8_t unused72[4];
    std::int32_t seriesCount;
    std::int32_t calcKind;
    std::int32_t inputFlag;
    std::int32_t parallelCount;
    std::uint8_t unused92[4];
    double workingForce;
    double preloadForce;
    double thickness;
    std::uint8_t unused120[8];
    double outerBearingWidth;
    double innerBearingWidth;
    double freeHeight;
    double springRate;
    double preloadRatio;
    double workingRatio;
    double workingTravel;
    double potentialEnergy;
    std::uint8_t unused192[8];
    double designStress;
    std::uint8_t unused208[8];
    double ownMaxForce;
    double density;
    double viewScale;
    double maxForce;
    double elasticModulus;
    double preloadDeflection;
    double workingDeflection;
    double maxTravel;
    double materialFigure;
    double poissonRatio;
    std::uint8_t reservedSlot[16];
    std::uint8_t unused312[4];
    std::int32_t assemblyScheme;
    std::int32_t materialIndex;
    char methodName[21];
    char materialName[21];
    std::uint8_t unused366[2];
    std::int32_t imageKind;
    std::int32_t drawingKind;
    double mass;
    float stressEdge1;
    float stressEdge2;
    float stressEdge3;
    std::int32_t selectedRowNumber;
};

inline constexpr std::size_t kSpringRecordSize = 400;
inline constexpr std::size_t kRecordTextCapacity = 20; // characters; a zero byte always follows

enum class FieldType { F64, F32, I32, Text21 };

struct RecordField {
    const char* name;
    std::size_t offset;
    FieldType type;
};

// Every named field of the record, in record order. Offsets come from the struct, so the table and
// the struct cannot drift apart; the static_asserts in spring_record.cpp pin both to the format.
#define SPR_FIELD(member, kind)                                                                              \
    RecordField {                                                                                            \
#member, offsetof(spring_t, member), FieldType::kind                                                 \
    }
inline constexpr std::array kRecordFields = {
    SPR_FIELD(originX, F64),
    SPR_FIELD(originY, F64),
    SPR_FIELD(viewMark, I32),
    SPR_FIELD(outerDiameter, F64),
    SPR_FIELD(innerDiameter, F64),
    SPR_FIELD(springClass, I32),
    SPR_FIELD(executionType, I32),
    SPR_FIELD(accuracyGroup, I32),
    SPR_FIELD(seriesCount, I32),
    SPR_FIELD(calcKind, I32),
    SPR_FIELD(inputFlag, I32),
    SPR_FIELD(parallelCount, I32),
    SPR_FIELD(workingForce, F64),
    SPR_FIELD(preloadForce, F64),
    SPR_FIELD(thickness, F64),
    SPR_FIELD(outerBearingWidth, F64),
    SPR_FIELD(innerBearingWidth, F64),
    SPR_FIELD(freeHeight, F64),
    SPR_FIELD(springRate, F64),
    SPR_FIELD(preloadRatio, F64),
    SPR_FIELD(workingRatio, F64),
    SPR_FIELD(workingTravel, F64),
    SPR_FIELD(potentialEnergy, F64),
    SPR_FIELD(designStress, F64),
    SPR_FIELD(ownMaxForce, F64),
    SPR_FIELD(density, F64),
    SPR_FIELD(viewScale, F64),
    SPR_FIELD(maxForce, F64),
    SPR_FIELD(elasticModulus, F64),
    SPR_FIELD(preloadDeflection, F64),
    SPR_FIELD(workingDeflection, F64),
    SPR_FIELD(maxTravel, F64),
    SPR_FIELD(materialFigure, F64),
    SPR_FIELD(poissonRatio, F64),
    SPR_FIELD(assemblyScheme, I32),
    SPR_FIELD(materialIndex, I32),
    SPR_FIELD(methodName, Text21),
    SPR_FIELD(materialName, Text21),
    SPR_FIELD(imageKind, I32),
    SPR_FIELD(drawingKind, I32),
    SPR_FIELD(mass, F64),
    SPR_FIELD(stressEdge1, F32),
    SPR_FIELD(stressEdge2, F32),
    SPR_FIELD(stressEdge3, F32),
    SPR_FIELD(selectedRowNumber, I32),
};
#undef SPR_FIELD

const RecordField* findRecordField(std::string_view name);

// Whole-record copies, byte for byte, the unused bytes included.
void copyRecordIn(spring_t& record, std::span<const std::uint8_t, kSpringRecordSize> bytes);
void copyRecordOut(const spring_t& record, std::span<std::uint8_t, kSpringRecordSize> bytes);
std::array<std::uint8_t, kSpringRecordSize> recordBytes(const spring_t& record);

// The two text fields: UTF-8 in the engine, code page 1251 in the record.
void setRecordText(char (&field)[21], std::string_view utf8);
std::string recordText(const char (&field)[21]);

} // namespace spr
