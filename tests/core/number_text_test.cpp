// Number texts: the forms of the input boxes, files and workbooks, and the two reading rules.
#include "core/number_text.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace spr {
namespace {

struct Written {
    const char* name;
    std::string actual;
    const char* expected;
};

void expectAll(const std::vector<Written>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

std::vector<Written> writtenForms() {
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
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    expectAll(writtenForms());
    EXPECT_EQ(readNumber("2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, Reading) {
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"", 0},         {"   ", 0},          {"12.5", 12.5}, {"  12.5  ", 12.5},  {"-3", -3},
        {"+4.25", 4.25}, {"12,5", 12},        {"1.2.3", 1.2}, {"2.3E+0003", 2300}, {"7.9E-0002", 0.079},
        {"1e", 1},       {"1e+", 1},          {"abc", 0},     {".5", 0.5},         {"5.", 5},
        {"-", 0},        {"1e999", HUGE_VAL}, {"0x10", 0},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(readNumber(row.text), row.value) << '"' << row.text << '"';
    }
}

TEST(NumberText, ReadingIntegers) {
    EXPECT_EQ(readInteger("  42|"), 42);
    EXPECT_EQ(readInteger("-7.9"), -7);
    EXPECT_EQ(readInteger(""), 0);
    EXPECT_EQ(readInteger("99999999999999999999999"), INT64_MAX);
}

TEST(NumberText, CommasBecomePoints) {
    EXPECT_EQ(commasToPoints("12,5"), "12.5");
}

} // namespace
} // namespace spr
