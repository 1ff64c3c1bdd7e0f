// Number texts: the forms of the input boxes, files and workbooks, and the two reading rules.
#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace spr {
namespace {

// One checked text. `actual` is computed while the row is built, so a row records what the
// formatter gave at that moment, under the locale then in force; `name` only labels a failure.
struct Written {
    const char* name;
    std::string actual;
    const char* expected;
};

// Uses non-fatal checks, so one wrong form does not hide the others. `actual` is a std::string, so
// the comparison with `expected` goes by characters and not by pointer.
void expectAll(const std::vector<Written>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

// A function and not a stored table: each call runs the formatters again, which is what lets the
// locale test repeat the same rows after the locale has changed.
std::vector<Written> writtenForms() {
    // The width of the fixed and integer forms is a minimum: 0.5 in 6.2 is padded to "  0.50",
    // while 12345 in width 4 keeps its five digits. The scientific form holds a column for the
    // sign and a four-digit exponent. The general form takes a comma unless told otherwise and
    // drops noise past the 15th digit, so 0.1 + 0.2 gives "0,3".
    return {
        {"short 120", formatShort(120), "120"},
        {"short 100.5", formatShort(100.5), "100.5"},
        {"short 10.05", formatShort(10.05), "10.05"},
        {"short 3.14159", formatShort(3.14159), "3.14"},
        {"short 0.0612", formatShort(0.0612), "0.061"},
        {"short 1.4", formatShort(1.4), "1.4"},
        {"short 0.000015", formatShort(0.000015), "0.000015"},
        {"short -2.5", formatShort(-2.5), "-2.5"},
        {"fixed 12.5 4.2", formatFixed(12.5, 4, 2), "12.50"},
        {"fixed 0.5 6.2", formatFixed(0.5, 6, 2), "  0.50"},
        {"fixed 200000 5.0", formatFixed(200000, 5, 0), "200000"},
        {"fixed -3.14159 8.3", formatFixed(-3.14159, 8, 3), "  -3.142"},
        {"fixed 206000 8.2", formatFixed(206000, 8, 2), "206000.00"},
        {"fixed 2.1 8.2", formatFixed(2.1, 8, 2), "    2.10"},
        {"sci 2345.67", formatShortScientific(2345.67), " 2.3E+0003"},
        {"sci 0.0456", formatShortScientific(0.0456), " 4.6E-0002"},
        {"sci 0.0785", formatShortScientific(0.0785), " 7.9E-0002"},
        {"sci -980", formatShortScientific(-980), "-9.8E+0002"},
        {"sci 0", formatShortScientific(0), " 0.0E+0000"},
        {"int 3 w4", formatInteger(3, 4), "   3"},
        {"int -12", formatInteger(-12), "-12"},
        {"int 12345 w4", formatInteger(12345, 4), "12345"},
        {"general 12.5", formatGeneral(12.5), "12,5"},
        {"general 8", formatGeneral(8), "8"},
        {"general 0.1+0.2", formatGeneral(0.1 + 0.2), "0,3"},
        {"general 1234567.25", formatGeneral(1234567.25), "1234567,25"},
        {"general -0.0001", formatGeneral(-0.0001), "-0,0001"},
        {"general 1e-6", formatGeneral(1e-6), "1E-6"},
        {"general 1e20", formatGeneral(1e20), "1E20"},
        {"general point", formatGeneral(2.25, '.'), "2.25"},
    };
}

TEST(NumberText, WrittenForms) {
    expectAll(writtenForms());
}

TEST(NumberText, WrittenFormsIgnoreACommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the text setlocale returns may be overwritten by the next setlocale
    // call.
    const std::string saved = old ? old : "C";
    // The second locale is tried only when the first is missing. A failed setlocale changes
    // nothing, so the skip below has nothing to restore.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    expectAll(writtenForms());
    EXPECT_EQ(readNumber("2.5"), 2.5);
    // The locale belongs to the whole process, so tests run after this one would inherit the
    // comma. The checks above are non-fatal, which means a mismatch still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

// The longest leading part that forms a number counts and the rest is ignored: "12,5" stops at the
// comma and gives 12, "1e+" gives 1 and "0x10" gives the 0 before the x. With no number at the
// start the result is 0.
TEST(NumberText, Reading) {
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"", 0},
        {"   ", 0},
        {"12.5", 12.5},
        {"  12.5  ", 12.5},
        {"-3", -3},
        {"+4.25", 4.25},
        {"12,5", 12},
        {"1.2.3", 1.2},
        {"2.3E+0003", 2300},
        {"7.9E-0002", 0.079},
        {"1e", 1},
        {"1e+", 1},
        {"abc", 0},
        {".5", 0.5},
        {"5.", 5},
        {"-", 0},
        {"1e999", HUGE_VAL},
        {"0x10", 0},
        // Out of range either way: the digits, not the look of the exponent, say which way.
        {"-1e999", -HUGE_VAL},
        {"1e-999", 0},
    };
    // This is 1e-401, below the smallest double though it has no exponent, so it must read as 0.
    // The next text is 1e400 times 1e-1, or 1e399: its exponent is negative, yet it must overflow
    // to infinity.
    const std::string tinyByZeros = "0." + std::string(400, '0') + "1";
    const std::string hugeByDigits = "1" + std::string(400, '0') + "e-1";
    EXPECT_EQ(readNumber(tinyByZeros), 0.0);
    EXPECT_EQ(readNumber(hugeByDigits), HUGE_VAL);
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(readNumber(row.text), row.value) << '"' << row.text << '"';
    }
}

TEST(NumberText, ReadingIntegers) {
    EXPECT_EQ(readInteger("  42|"), 42);
    // The fraction is cut toward zero, not rounded down to -8.
    EXPECT_EQ(readInteger("-7.9"), -7);
    EXPECT_EQ(readInteger(""), 0);
    // Too many digits stop at the largest value instead of wrapping round.
    EXPECT_EQ(readInteger("99999999999999999999999"), INT64_MAX);
}

// Holds readCellNumber to the result of the two-step way, commasToPoints and then readNumber, for
// odd texts as well as plain ones. "1,5,3", for example, becomes "1.5.3" and must read as 1.5 by
// both.
TEST(CellNumbers, ReadAsTheTextWithPointsReads) {
    std::vector<std::string> texts = {"",
                                      "0",
                                      "-0",
                                      "20,4",
                                      "20.4",
                                      " 7,25",
                                      "+3,5",
                                      "-2940",
                                      "5,",
                                      ",5",
                                      ",",
                                      "-",
                                      "- 5",
                                      "+-5",
                                      "1,5,3",
                                      "1.5,3",
                                      "5e3",
                                      "5,2E-1",
                                      "5e",
                                      "2,9 mm",
                                      "x1",
                                      "1e400",
                                      "inf",
                                      "nan",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0,000000000000001",
                                      "00000000000000012,5"};
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        // The shift of 11 to 55 leaves between 53 and 9 bits, so the integer converts to double
        // exactly; ldexp then divides it by a power of two up to 2^39. This mixes long and short
        // numbers, whole and fractional.
        const double v = std::ldexp(static_cast<double>(random() >> (11 + random() % 45)),
                                    -static_cast<int>(random() % 40));
        char buf[64];
        // The largest value is below 2^53, 16 digits, and at most 11 decimals follow, so the text
        // fits the buffer easily and the error code needs no look.
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                                       static_cast<int>(random() % 12));
        std::string text(buf, res.ptr);
        std::replace(text.begin(), text.end(), '.', ',');
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        const double expected = readNumber(commasToPoints(text));
        const double actual = readCellNumber(text);
        // Comparing bytes tells -0 from 0, which == would not. NaN gets its own branch because its
        // bits may differ between the two readers.
        EXPECT_TRUE(std::memcmp(&expected, &actual, sizeof expected) == 0 ||
                    (std::isnan(expected) && std::isnan(actual)))
            << "'" << text << "': " << actual << " instead of " << expected;
    }
}

// Integers and hundredths as a workbook's RK cells hold them: written from their digits, they must
// read as the text of the double they stand for.
TEST(NumberText, ScaledIntegersWriteWhatTheirValuesWrite) {
    std::mt19937 rnd(1251);
    // The last two are 2^29 - 1 and -2^29, the ends of a signed 30-bit integer.
    std::vector<std::int64_t> integers = {0, 1, -1, 5, 10, 100, 2040, -2040, 99, 101, 536870911, -536870912};
    for (int i = 0; i < 100000; ++i) {
        // Shifting a signed 32-bit value right by 2 to 29 leaves 30 down to 3 bits with the sign
        // kept, so small integers turn up as often as large ones.
        integers.push_back(static_cast<std::int32_t>(rnd()) >> (2 + rnd() % 28));
    }
    // Both sides of the step from 15 to 16 digits, where the general text starts to round, and the
    // two ends of the type; INT64_MIN has no positive counterpart in 64 bits.
    integers.insert(integers.end(),
                    {999999999999999LL, 1000000000000000LL, -1000000000000001LL, INT64_MAX, INT64_MIN});
    const double powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    for (const std::int64_t integer : integers) {
        for (const int decimals : {0, 1, 2, 4, 6}) {
            char fast[kGeneralTextCapacity];
            char slow[kGeneralTextCapacity];
            // `decimals` is also the index into `powers`. 2040 with 2 decimals is 20.4 and must be
            // written "20,4", without the trailing zero.
            const double value = static_cast<double>(integer) / powers[decimals];
            const std::string written(fast, writeScaledInteger(integer, decimals, ',', fast));
            // Fatal on purpose of volume: some 500,000 pairs are compared, and the first mismatch
            // names its integer and scale.
            ASSERT_EQ(written, std::string(slow, writeGeneralRounded(value, ',', slow)))
                << integer << " / 10^" << decimals;
        }
    }
}

TEST(NumberText, CommasBecomePoints) {
    EXPECT_EQ(commasToPoints("12,5"), "12.5");
}

// printf's "%.15g" in the C locale, with the workbook's comma and exponent form ("E-6", "E20"):
// the general text by a road that shares nothing with the module's own.
std::string printfGeneral(double value) {
    // printf would write "-0" for negative zero, which the samples contain; the general text has
    // no sign there.
    if (value == 0.0) {
        return "0";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s(buf);
    std::string out;
    const auto e = s.find('e');
    for (const char c : s.substr(0, e)) {
        out.push_back(c == '.' ? ',' : c);
    }
    if (e != std::string::npos) {
        // atoi drops the plus sign and the leading zeros of printf's exponent: "e-06" becomes
        // "E-6" and "e+20" becomes "E20".
        out += "E" + std::to_string(std::atoi(s.c_str() + e + 1));
    }
    return out;
}

// Exact decimals of every length and number of places, their neighbours one step away, values on
// both sides of the 15-digit and the 0.0001 boundaries, integers beyond 2^53, huge and tiny
// magnitudes and random bit patterns; each with its negative.
std::vector<double> generalSamples() {
    std::vector<double> v;
    std::mt19937_64 rnd(1251);
    const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int digits = 1; digits <= 17; ++digits) {
        const auto top = static_cast<std::uint64_t>(std::pow(10.0, digits));
        // Picks integers of exactly `digits` digits: for 3 that is 100 to 999, which with 2 places
        // become 1.00 to 9.99.
        std::uniform_int_distribution<std::uint64_t> pick(top / 10, top - 1);
        for (int places = 0; places <= 8; ++places) {
            for (int i = 0; i < 1500; ++i) {
                const double x = static_cast<double>(pick(rnd)) / powers[places];
                v.insert(v.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL)});
            }
            // All nines, the double just above, and the round number that follows: for 3 digits
            // and 2 places 9.99, its neighbour and 10, where a carry changes the length.
            const double edge = static_cast<double>(top - 1) / powers[places];
            v.insert(v.end(),
                     {edge, std::nextafter(edge, HUGE_VAL), static_cast<double>(top) / powers[places]});
        }
    }
    for (std::uint64_t k = 0; k < 2000; ++k) {
        // Doubles from 2^53 up to 2^54 are 2 apart, so a step of 2 keeps each integer exact.
        v.push_back(static_cast<double>((1ULL << 53) + 2 * k));
        v.push_back(static_cast<double>(1000000000000000ULL - 1000 + k)); // across 10^15
        v.push_back(static_cast<double>(k) * 1e-7);                       // across 0.0001
        // Doubles near 0.0001 lie about 1.36e-20 apart, so this step visits neighbouring values,
        // some of them twice.
        v.push_back(1e-4 + static_cast<double>(k) * 1e-20);
        v.push_back(0.1 * static_cast<double>(k) + 0.2); // sums that are not the decimal they look like
    }
    v.insert(v.end(), {0.1 + 0.2,
                       1e-4,
                       9.9999e-5,
                       0.00099999,
                       1e15,
                       999999999999999.0,
                       99999999999999.9,
                       999999.9999995,
                       0.9999995,
                       1e16,
                       1.8446744073709552e19,
                       1e300,
                       1e-300,
                       DBL_MAX,
                       DBL_MIN,
                       5e-324,
                       1.5,
                       2.675,
                       1.005,
                       4.35,
                       0.000123456,
                       123456789.123456});
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = bits(rnd);
        double x = 0.0;
        std::memcpy(&x, &b, sizeof x);
        // Random bits can also spell infinities and NaN, which have no decimal text to compare.
        if (std::isfinite(x)) {
            v.push_back(x);
        }
    }
    // The count is taken before the loop because the loop itself makes the vector longer.
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(-v[i]);
    }
    return v;
}

// Compares three writers on each sample: the decimal road, the rounding and printf. The decimal
// road may decline a value by returning 0; when it does write, its text must equal the rounding's.
TEST(NumberText, GeneralDecimalRoadWritesWhatTheRoundingWrites) {
    std::size_t decimals = 0;
    std::size_t mismatches = 0;
    for (const double x : generalSamples()) {
        char fast[kGeneralTextCapacity];
        char rounded[kGeneralTextCapacity];
        const std::string slow(rounded, writeGeneralRounded(x, ',', rounded));
        const std::size_t n = writeGeneralDecimal(x, ',', fast);
        const std::string reference = printfGeneral(x);
        if (n != 0) {
            ++decimals;
            // The counter rises only when the texts differ, and only the first 20 are printed; the
            // rest still count toward the total checked after the loop.
            if (std::string(fast, n) != slow && ++mismatches <= 20) {
                ADD_FAILURE() << "decimal road " << std::string(fast, n) << ", rounding " << slow;
            }
        }
        if ((formatGeneral(x) != reference || slow != reference) && ++mismatches <= 20) {
            ADD_FAILURE() << "formatGeneral " << formatGeneral(x) << ", rounding " << slow << ", printf "
                          << reference;
        }
    }
    EXPECT_EQ(mismatches, 0U);
    // The road must carry the workbook's usual sizes, or the load loses its speed unseen.
    EXPECT_GT(decimals, 100000U);
    char buf[kGeneralTextCapacity];
    for (const double x : {12.5, 8.0, 0.0001, -61.7, 123456789.123456, 200000.0}) {
        EXPECT_NE(writeGeneralDecimal(x, '.', buf), 0U) << x;
    }
    // Values the road must decline: 0.1 + 0.2 is not the double nearest to 0.3, 9.9999e-5 and
    // 0.0000005 lie below 0.0001, and 1e15 and 1234567890.123456 need 16 digits, one more than
    // 123456789.123456 above.
    for (const double x : {0.1 + 0.2, 9.9999e-5, 1e15, 0.0000005, 1234567890.123456}) {
        EXPECT_EQ(writeGeneralDecimal(x, '.', buf), 0U) << x;
    }
}

} // namespace
} // namespace spr
