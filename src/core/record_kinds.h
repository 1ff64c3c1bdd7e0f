// The kinds the spring record and the state keep as numbers or names (calculation kind, drawing
// kind, image kind, assembly scheme, the method, how the module was entered), as enum classes with
// their one conversion each, so that a switch over a kind has to name every kind; and the rules on
// execution types that several rooms share.
#pragma once

#include "core/spring_record.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace spr {

// Which calculation window the spring comes from: none yet, the design or the verification.
enum class CalcKind : std::int32_t { None = 0, Design = 1, Verification = 2 };
enum class DrawingKind : std::int32_t { Detail = 0, Assembly = 1 };
enum class ImageKind : std::int32_t { View = 0, Section = 1, CrossSection = 2 };
// The index in the scheme list: "последовательная 1", "последовательная 2", "параллельная".
enum class AssemblyScheme : std::int32_t { Series1 = 0, Series2 = 1, Parallel = 2 };

// The method that computed the spring, kept in the record by name.
enum class Method { Gost, Nati };

// How the host entered the module: not yet, on an edited spring macro, or for a new spring.
enum class EntryMode : std::int32_t { None = 0, Edit = 1, New = 2 };

// The record's number of a kind.
template <typename Kind> constexpr std::int32_t recordValue(Kind kind) {
    return static_cast<std::int32_t>(kind);
}

// The kind a record number stands for; nothing for a number no window writes.
std::optional<CalcKind> calcKindOf(std::int32_t value);
std::optional<DrawingKind> drawingKindOf(std::int32_t value);
std::optional<ImageKind> imageKindOf(std::int32_t value);
std::optional<AssemblyScheme> assemblySchemeOf(std::int32_t value);

// The record's calculation kind, and the kind stored into it.
inline std::optional<CalcKind> calcKindOf(const spring_t& r) {
    return calcKindOf(r.calcKind);
}
inline void setCalcKind(spring_t& r, CalcKind kind) {
    r.calcKind = recordValue(kind);
}

// The method a name stands for (GOST, NATI), the name of a method, and the record's method (its
// name's bytes up to the first zero); nothing for any other name.
std::optional<Method> methodOf(std::string_view name);
std::string_view methodName(Method method);
std::optional<Method> methodOf(const spring_t& r);
void setMethod(spring_t& r, Method method);

// The image kind the record asks a drawing to show: an unknown number shows the view.
ImageKind imageKindFromRecord(std::int32_t value);

// A package of springs stacked one on another (schemes 0 and 1, counted by seriesCount), as
// against springs side by side (scheme 2, counted by parallelCount).
inline bool isParallel(const spring_t& r) {
    return assemblySchemeOf(r.assemblyScheme) == AssemblyScheme::Parallel;
}

// Execution types 2 and 4 have bearing flats: their section has six corners instead of four, their
// reference table is the second workbook, and the GOST method takes their reduced thickness.
constexpr bool hasBearingFlats(std::int32_t executionType) {
    return executionType == 2 || executionType == 4;
}

// Execution types 1 and 3 have none: the disc bears on its plain edges. Other numbers are neither.
constexpr bool hasPlainEdges(std::int32_t executionType) {
    return executionType == 1 || executionType == 3;
}

} // namespace spr
