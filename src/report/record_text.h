// The record as the module's files see it: its two text fields as the code-page-1251 bytes the files
// carry (without a round trip through UTF-8), the method that decides a layout, the 32-bit stresses.
#pragma once

#include "core/record_kinds.h"
#include "core/spring_record.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace spr {

// The characters before the first zero byte, at most the whole field (a record from elsewhere may
// fill all 21 bytes).
inline std::string_view fieldBytes(const char (&field)[21]) {
    const void* zero = std::memchr(field, 0, sizeof field);
    const std::size_t n =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : sizeof field;
    return {field, n};
}

// Stores at most 20 bytes, zero-padded; a zero byte inside the text ends it.
inline void setFieldBytes(char (&field)[21], std::string_view bytes) {
    std::memset(field, 0, sizeof field);
    const std::size_t n = bytes.size() < kRecordTextCapacity ? bytes.size() : kRecordTextCapacity;
    if (n > 0) { // an empty view may hold no pointer at all
        std::memcpy(field, bytes.data(), n);
    }
}

// The method that decides a file's layout: NATI; any other name gives the GOST layout.
inline bool isNatiMethod(const spring_t& record) {
    return methodOf(record) == Method::Nati;
}

// A value read from a file for one of the record's 32-bit stresses; beyond the float range it becomes
// an infinity, since converting it would be undefined.
inline float recordFloat(double value) {
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Values a file carries scaled or multiplied may overflow though their members do not: the first of
// `derived` that is not finite, as the reason for writing nothing to `path`.
inline std::optional<std::string>
refusedDerived(std::initializer_list<std::pair<const char*, double>> derived, const std::string& path) {
    for (const auto& [member, value] : derived) {
        if (!std::isfinite(value)) {
            return "file '" + path + "': member '" + member +
                   "' is too large for the file; nothing is written";
        }
    }
    return std::nullopt;
}

} // namespace spr
