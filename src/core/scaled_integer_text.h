// The general text of a workbook's integers and hundredths, written inline where a load writes
// hundreds of thousands of them. writeScaledInteger (core/number_text.h) writes the same text for
// any scaled integer and takes this road itself.
#pragma once

#include "core/number_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace spr {
namespace digit_groups {

// The four-digit groups 0000 to 9999 as texts, the first digit in the lowest byte, and the leading
// zeros each drops when it stands first (three for 0000, which shows as "0").
struct Table {
    std::array<std::uint32_t, 10000> text{};
    std::array<std::uint8_t, 10000> leadingZeros{};
};
extern const Table kTable;

// A whole number below 10^8 from its two groups; writes eight bytes, returns the text's length.
inline std::size_t writeTwoGroups(std::uint32_t n, char* out) {
    const std::uint32_t high = n / 10000;
    const std::uint32_t low = n - high * 10000;
    const std::uint32_t first = high != 0 ? high : low;
    const unsigned dropped = kTable.leadingZeros[first];
    const std::uint32_t shown = kTable.text[first] >> (8U * dropped);
    const std::size_t length = 4U - dropped;
    std::memcpy(out, &shown, 4);
    std::memcpy(out + length, &kTable.text[low], 4);
    return length + (high != 0 ? 4U : 0U);
}

// n / 100 for n below 10^8, its decimals without trailing zeros; writes at most twelve bytes.
inline std::size_t writeHundredths(std::uint32_t n, char decimalSeparator, char* out) {
    const std::uint32_t whole = n / 100;
    const std::uint32_t cents = n - whole * 100;
    const std::size_t length = writeTwoGroups(whole, out);
    const std::uint32_t fraction =
        static_cast<unsigned char>(decimalSeparator) | ((kTable.text[cents] >> 16) << 8);
    std::memcpy(out + length, &fraction, 4);
    return length + (cents == 0 ? 0U : (cents % 10 == 0 ? 2U : 3U));
}

} // namespace digit_groups

// writeScaledInteger's text; `out` holds kGeneralTextCapacity bytes. The integers and hundredths
// of RK cells, mostly of few digits with their lengths and trailing zeros at random, are written
// from the tables with no branch on their digits.
inline std::size_t writeScaledIntegerInline(std::int64_t integer, int decimals, char decimalSeparator,
                                            char* out) {
    const bool negative = integer < 0;
    if ((decimals == 0 || decimals == 2) && integer > -100000000 && integer < 100000000) {
        const auto magnitude = static_cast<std::uint32_t>(negative ? -integer : integer);
        out[0] = '-';
        char* at = out + (negative ? 1 : 0);
        return static_cast<std::size_t>(at - out) +
               (decimals == 0 ? digit_groups::writeTwoGroups(magnitude, at)
                              : digit_groups::writeHundredths(magnitude, decimalSeparator, at));
    }
    return writeScaledInteger(integer, decimals, decimalSeparator, out);
}

} // namespace spr
