// The record's two text fields as the code-page-1251 bytes the files carry, without a round trip
// through UTF-8.
#pragma once

#include "core/spring_record.h"

#include <cstring>
#include <string_view>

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

} // namespace spr
