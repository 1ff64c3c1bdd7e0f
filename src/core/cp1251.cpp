// Code page 1251 conversions by table: the C library's locale is never consulted.
#include "core/cp1251.h"

#include <algorithm>
#include <array>
#include <utility>

namespace spr {
namespace {

// Characters of the bytes 0x80..0xFF; 0xFFFD marks the one byte the code page leaves unassigned.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The reverse table, sorted by character, built once.
const std::array<std::pair<char16_t, unsigned char>, 127>& reverseTable() {
    // A function-local static is initialised on the first call, and the language makes that safe
    // between threads. The size 127 is the 128 entries of kHigh less its single 0xFFFD; a change
    // to the number of unassigned bytes has to change it too, or the fill below runs past the end
    // or leaves a zero entry.
    static const auto table = [] {
        std::array<std::pair<char16_t, unsigned char>, 127> t{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] != 0xFFFD) {
                // The index is the byte less 0x80: 0x0410 stands at index 64 and so gets byte
                // 0xC0.
                t[n++] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
            }
        }
        // The binary search in utf8ToCp1251 relies on this order.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

} // namespace

// The caller must pass a pos below text.size(), since the first byte is read without a check. Each
// call moves pos forward by at least one byte, which is what ends the callers' loops.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // numbers.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte with no lead, or a byte from 0xF8 up, is skipped alone, so decoding
        // resumes at the very next byte.
        ++pos;
        return 0xFFFD;
    }
    // pos + extra is the index of the sequence's last byte. When that lies past the end, the whole
    // remainder is consumed and yields a single U+FFFD.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        pos = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // pos stops on the offending byte, not behind it, so that byte is decoded afresh: 0xD0
            // 0x41 gives U+FFFD and then 'A'.
            pos += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: for 0xD0 0x90 the lead leaves 0x10, and 0x10
        // shifted by six with 0x10 added is 0x0410.
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Picks the shortest form by the size of cp: 0x0416 takes two bytes, 0xC0 | 0x10 = 0xD0 and 0x80 |
// 0x16 = 0x96.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto& rev = reverseTable();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, pos);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // lower_bound gives the first entry not below cp, which may be a different character,
        // hence the equality test after it. U+FFFD is not in the table, so malformed input ends as
        // '?' by the same road.
        const auto it = std::lower_bound(rev.begin(), rev.end(), cp,
                                         [](const auto& entry, char32_t c) { return entry.first < c; });
        out.push_back(it != rev.end() && it->first == cp ? static_cast<char>(it->second) : '?');
    }
    return out;
}

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    // Cyrillic letters take two bytes each; a few signs such as U+20AC take three, and the string
    // then grows by itself if needed.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kHigh[b - 0x80]});
    }
    return out;
}

} // namespace spr
