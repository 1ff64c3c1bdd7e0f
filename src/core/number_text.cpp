// Number texts built on std::to_chars / std::from_chars, which never look at the C locale.
#include "core/number_text.h"

#include "core/scaled_integer_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace spr {
namespace {

std::string toChars(double value, std::chars_format fmt, int precision) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
    if (res.ec != std::errc{}) {
        return "0";
    }
    return std::string(buf, res.ptr);
}

std::string padLeft(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The usual workbook cell: blanks, a sign, at most 15 digits around one comma or point, and
// nothing after them that could continue a number. Such a text is read exactly as readNumber
// reads it: both the digits and the power of ten are exact doubles, so one division rounds
// correctly. Returns false for anything else.
bool readPlainCell(std::string_view cell, double& value) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = cell.data();
    const char* const end = p + cell.size();
    while (p != end && *p == ' ') {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t digits = 0;
    int count = 0;
    int separatorAt = -1; // digits before the separator
    for (; p != end; ++p) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
        if (d < 10) {
            if (++count > 15) {
                return false;
            }
            digits = digits * 10 + d;
        } else if ((*p == ',' || *p == '.') && separatorAt < 0) {
            separatorAt = count;
        } else if (*p == 'e' || *p == 'E' || *p == ',' || *p == '.') {
            return false;
        } else {
            break;
        }
    }
    const int decimals = separatorAt < 0 ? 0 : count - separatorAt;
    const double whole = static_cast<double>(digits);
    const double magnitude = decimals == 0 ? whole : whole / kPowersOfTen[decimals];
    value = count == 0 ? 0.0 : (negative ? -magnitude : magnitude);
    return true;
}

// The decimal exponent of a number text's first significant digit ("123.4" 2, "0.05" -2,
// "1e-400" -400), from the digits themselves: it tells an overflow from an underflow whatever the
// mantissa looks like. A text of zeros only counts as tiny.
long long leadingDigitExponent(std::string_view t) {
    const std::size_t e = t.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = j < t.size() && t[j] == '-';
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            ++j;
        }
        for (; j < t.size() && t[j] >= '0' && t[j] <= '9'; ++j) {
            exponent = std::min<long long>(exponent * 10 + (t[j] - '0'), 1'000'000'000);
        }
        exponent = negative ? -exponent : exponent;
    }
    std::string_view mantissa = t.substr(0, e);
    if (!mantissa.empty() && (mantissa.front() == '-' || mantissa.front() == '+')) {
        mantissa.remove_prefix(1);
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
    if (const std::size_t nz = whole.find_first_not_of('0'); nz != std::string_view::npos) {
        return exponent + static_cast<long long>(whole.size() - nz) - 1;
    }
    if (const std::size_t nz = fraction.find_first_not_of('0'); nz != std::string_view::npos) {
        return exponent - static_cast<long long>(nz) - 1;
    }
    return -1;
}

} // namespace

std::string formatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        return padLeft(std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF"), width);
    }
    return padLeft(toChars(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals), width);
}

std::string formatShort(double value) {
    if (!std::isfinite(value)) {
        return formatFixed(value, 0, 0);
    }
    const std::string five = formatFixed(value, 0, 5);
    const auto point = five.find('.');
    const std::string_view decimals = std::string_view(five).substr(point + 1);
    int first = 0;
    for (std::size_t i = 0; i < decimals.size(); ++i) {
        if (decimals[i] != '0') {
            first = static_cast<int>(i) + 1;
            break;
        }
    }
    if (first == 0) {
        return formatFixed(value, 0, 0);
    }
    int shown = first + 1;
    if (first < 5 && decimals[static_cast<std::size_t>(first)] == '0') {
        shown = first;
    }
    return formatFixed(value, 0, shown);
}

std::string formatShortScientific(double value) {
    if (!std::isfinite(value)) {
        return formatFixed(value, 10, 0);
    }
    // to_chars gives "2.3e+03"; the exponent is reformatted to a sign and four digits.
    const std::string s = toChars(std::fabs(value), std::chars_format::scientific, 1);
    const auto e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = std::to_string(std::abs(exponent));
    digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, '0');
    return std::string(value < 0 ? "-" : " ") + mantissa + "E" + (exponent < 0 ? "-" : "+") + digits;
}

std::string formatInteger(std::int64_t value, int width) {
    return padLeft(std::to_string(value), width);
}

std::size_t writeGeneralRounded(double value, char decimalSeparator, char* out) {
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
        std::memcpy(out, word.data(), word.size());
        return word.size();
    }
    char buf[kGeneralTextCapacity];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (res.ec != std::errc{}) {
        out[0] = '0';
        return 1;
    }
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = s.find('e');
    const std::string_view mant = s.substr(0, e);
    std::size_t n = 0;
    for (const char c : mant) {
        out[n++] = c == '.' ? decimalSeparator : c;
    }
    if (e != std::string_view::npos) {
        // "e+20" and "e-06" become "E20" and "E-6".
        out[n++] = 'E';
        std::size_t i = e + 1;
        if (s[i] == '-') {
            out[n++] = '-';
        }
        if (s[i] == '-' || s[i] == '+') {
            ++i;
        }
        while (i + 1 < s.size() && s[i] == '0') {
            ++i;
        }
        while (i < s.size()) {
            out[n++] = s[i++];
        }
    }
    return n;
}

namespace {

// The eight decimal digits of `n` (below 10^8) as byte values 0 to 9, the most significant in the
// lowest byte: halves of four digits, then pairs, then digits, each split by one multiplication for
// all lanes at once.
std::uint64_t eightDigits(std::uint32_t n) {
    std::uint64_t v = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
    std::uint64_t q = ((v * 5243) >> 19) & 0x0000007F0000007FULL; // x / 100 for x below 10^4
    v = q | ((v - q * 100) << 16);
    q = ((v * 103) >> 10) & 0x000F000F000F000FULL; // x / 10 for x below 100
    return q | ((v - q * 10) << 8);
}

// writeDigits for `digits` below 10^8 and at most 7 places, with no branch on the digits: the text
// of the eight digits is cut into its whole part and its decimals by shifts. A workbook's sizes
// have every length and every number of trailing zeros at random, which branches would guess wrong.
std::size_t writeEightDigits(bool negative, std::uint32_t digits, int places, char decimalSeparator,
                             char* out) {
    const std::uint64_t v = eightDigits(digits);
    const std::uint64_t text = v + 0x3030303030303030ULL;
    const auto p = static_cast<unsigned>(places);
    const unsigned leadingZeros = v == 0 ? 8U : static_cast<unsigned>(std::countr_zero(v)) / 8U;
    const unsigned trailingZeros = v == 0 ? 8U : static_cast<unsigned>(std::countl_zero(v)) / 8U;
    const unsigned wholeDigits = 8U - p;
    const unsigned skipped = std::min(leadingZeros, wholeDigits - 1U); // the whole part keeps one digit
    const unsigned wholeLength = wholeDigits - skipped;
    const unsigned decimals = p - std::min(trailingZeros, p);
    char* at = out;
    *at = '-';
    at += negative && digits != 0 ? 1 : 0;
    const std::uint64_t whole = text >> (8U * skipped);
    std::memcpy(at, &whole, 8);
    at += wholeLength;
    // Written even when there are no decimals; the length leaves them out.
    const std::uint64_t fraction = p == 0 ? 0 : text >> (8U * wholeDigits);
    *at = decimalSeparator;
    std::memcpy(at + 1, &fraction, 8);
    return static_cast<std::size_t>(at - out) + (decimals != 0 ? decimals + 1U : 0U);
}

} // namespace

namespace digit_groups {
namespace {

constexpr Table makeTable() {
    Table t;
    for (std::uint32_t n = 0; n < 10000; ++n) {
        const std::uint32_t d[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
        t.text[n] = ('0' + d[0]) | (('0' + d[1]) << 8) | (('0' + d[2]) << 16) | (('0' + d[3]) << 24);
        t.leadingZeros[n] = static_cast<std::uint8_t>(n >= 1000 ? 0 : (n >= 100 ? 1 : (n >= 10 ? 2 : 3)));
    }
    return t;
}

} // namespace

constinit const Table kTable = makeTable();

} // namespace digit_groups

// `digits` / 10^places in the general form: no trailing zeros in the decimals, a leading zero
// before the separator, the sign when asked for. Written straight into `out` from its last
// character back, two digits at a time.
std::size_t writeDigits(bool negative, std::uint64_t digits, int places, char decimalSeparator, char* out) {
    if (digits < 100000000U && places >= 0 && places <= 7) {
        return writeEightDigits(negative, static_cast<std::uint32_t>(digits), places, decimalSeparator, out);
    }
    while (places > 0 && digits % 10 == 0) {
        digits /= 10;
        --places;
    }
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr std::uint64_t kTens[] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};
    // Digits of the number from its bit length: 1233 / 4096 is just above log10(2).
    const int bits = 64 - std::countl_zero(digits | 1);
    int count = (bits * 1233) >> 12;
    count += count < 20 && digits >= kTens[count] ? 1 : 0;
    count = count == 0 ? 1 : count;
    const int shown = count > places ? count : places + 1; // 0,05 shows three digits
    const std::size_t length =
        static_cast<std::size_t>(shown) + (places > 0 ? 1U : 0U) + (negative && digits != 0 ? 1U : 0U);
    char* p = out + length;
    std::uint64_t rest = digits;
    int written = 0;
    // The decimals, then the separator.
    if (places > 0) {
        for (; written + 2 <= places; written += 2) {
            const auto pair = static_cast<std::size_t>(rest % 100) * 2;
            rest /= 100;
            p -= 2;
            p[0] = kPairs[pair];
            p[1] = kPairs[pair + 1];
        }
        if (written < places) {
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        *--p = decimalSeparator;
    }
    // The whole part, at least its one digit.
    while (rest >= 100) {
        const auto pair = static_cast<std::size_t>(rest % 100) * 2;
        rest /= 100;
        p -= 2;
        p[0] = kPairs[pair];
        p[1] = kPairs[pair + 1];
    }
    if (rest >= 10) {
        const auto pair = static_cast<std::size_t>(rest) * 2;
        p -= 2;
        p[0] = kPairs[pair];
        p[1] = kPairs[pair + 1];
    } else {
        *--p = static_cast<char>('0' + rest);
    }
    if (p != out) {
        *--p = '-';
    }
    return length;
}

std::size_t writeGeneralDecimal(double value, char decimalSeparator, char* out) {
    constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    constexpr std::uint64_t kIntPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    constexpr std::uint64_t kDigitLimit = 1000000000000000ULL; // 15 digits
    const double magnitude = std::fabs(value);
    // Below 0.0001 the 15-digit text takes an exponent; at 1e15 and above it needs 16 digits.
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) {
        return 0;
    }
    auto integer = static_cast<std::uint64_t>(magnitude); // the whole part, exactly
    std::uint64_t digits = integer;
    int places = 0;
    const double fractionPart = magnitude - static_cast<double>(integer); // exact
    if (fractionPart != 0.0) {
        // Only the scaling to six places rounds; the check below catches a scaling that picked
        // the wrong neighbour.
        auto fraction = static_cast<std::uint64_t>(fractionPart * 1e6 + 0.5);
        places = 6;
        if (fraction == 1000000) {
            ++integer;
            fraction = 0;
            places = 0;
        } else if (fraction == 0) {
            places = 0;
        } else {
            if (fraction % 10000 == 0) {
                fraction /= 10000;
                places -= 4;
            }
            if (fraction % 100 == 0) {
                fraction /= 100;
                places -= 2;
            }
            if (fraction % 10 == 0) {
                fraction /= 10;
                places -= 1;
            }
        }
        const auto p = static_cast<std::size_t>(places);
        if (integer >= kDigitLimit / kIntPowers[p]) {
            return 0;
        }
        digits = integer * kIntPowers[p] + fraction;
        // The double nearest to digits / 10^places is the value itself, so the 15-digit rounding
        // of the value gives these digits back; this is also how a cell text is read back.
        if (static_cast<double>(digits) / kPowers[p] != magnitude) {
            return 0;
        }
    }
    return writeDigits(value < 0, digits, places, decimalSeparator, out);
}

std::size_t writeScaledInteger(std::int64_t integer, int decimals, char decimalSeparator, char* out) {
    const bool negative = integer < 0;
    // The magnitude of INT64_MIN does not fit its own type.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(integer + 1)) + 1 : static_cast<std::uint64_t>(integer);
    const int places = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
    if ((places == 0 || places == 2) && magnitude < 100000000U) {
        return writeScaledIntegerInline(integer, places, decimalSeparator, out);
    }
    // The least integer that is not below 0.0001 at that many places.
    constexpr std::uint64_t kSmallest[] = {1, 1, 1, 1, 1, 10, 100};
    // Past 15 digits, or below 0.0001, the text is not the plain decimal.
    if (magnitude >= 1000000000000000ULL || (magnitude != 0 && magnitude < kSmallest[places])) {
        constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
        const double value = static_cast<double>(integer) / kPowers[places];
        return writeGeneral(value, decimalSeparator, out);
    }
    if (magnitude == 0) {
        out[0] = '0';
        return 1;
    }
    return writeDigits(negative, magnitude, places, decimalSeparator, out);
}

std::size_t writeGeneral(double value, char decimalSeparator, char* out) {
    const std::size_t n = writeGeneralDecimal(value, decimalSeparator, out);
    return n != 0 ? n : writeGeneralRounded(value, decimalSeparator, out);
}

std::string formatGeneral(double value, char decimalSeparator) {
    char buf[kGeneralTextCapacity];
    return std::string(buf, writeGeneral(value, decimalSeparator, buf));
}

double readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    std::string accepted;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            accepted.push_back('-');
        }
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        accepted.push_back(text[i++]);
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        accepted.push_back('.');
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            accepted.push_back(text[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exp.push_back(text[j++]);
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                exp.push_back(text[j++]);
            }
            accepted += exp;
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(accepted.data(), accepted.data() + accepted.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow; give the limit the text meant.
        const bool negative = accepted.front() == '-';
        const bool tiny = leadingDigitExponent(accepted) < 0;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -value : value;
    }
    return value;
}

std::int64_t readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    while (i < text.size() && isDigit(text[i])) {
        const int d = text[i++] - '0';
        value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
    }
    return negative ? -value : value;
}

double readCellNumber(std::string_view cell) {
    double value = 0.0;
    if (readPlainCell(cell, value)) {
        return value;
    }
    return readNumber(commasToPoints(cell));
}

std::string commasToPoints(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == ',') {
            c = '.';
        }
    }
    return out;
}

} // namespace spr
