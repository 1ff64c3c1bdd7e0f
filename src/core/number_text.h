// Number texts of the module, written and read the same way whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace spr {

// printf's "%*.*f": rounded to `decimals`, point as separator, right-aligned to at least `width`.
std::string formatFixed(double value, int width, int decimals);

// The short form of the input boxes: as many decimals as the first significant decimal needs, plus
// one more when it is not zero (120, 100.5, 10.05, 3.14, 0.061).
std::string formatShort(double value);

// Ten characters: sign or blank, d.dE, exponent sign, four exponent digits (" 2.3E+0003").
std::string formatShortScientific(double value);

// Plain decimal integer, right-aligned to at least `width`.
std::string formatInteger(std::int64_t value, int width = 0);

// The general text of a workbook number: up to 15 significant digits, no trailing zeros, the given
// decimal separator (the comma of the Russian locale by default), exponent only for extreme sizes.
std::string formatGeneral(double value, char decimalSeparator = ',');

// The same text written into `out`, which holds at least kGeneralTextCapacity characters; returns
// its length. Sizes of a workbook are mostly short exact decimals, which are written straight from
// their digits; every other value takes the 15-digit rounding.
inline constexpr std::size_t kGeneralTextCapacity = 32;
std::size_t writeGeneral(double value, char decimalSeparator, char* out);

// The two roads of writeGeneral, each usable alone. writeGeneralDecimal writes only a value that is
// the double nearest to a decimal of at most 15 digits and 6 places, not below 0.0001 in magnitude,
// and returns 0 for any other; writeGeneralRounded takes every value through the 15-digit rounding.
std::size_t writeGeneralDecimal(double value, char decimalSeparator, char* out);
// The general text of integer / 10^decimals (decimals 0 to 6), which is what writeGeneral writes for
// the double nearest to it: a workbook's integers and hundredths come this way with no search.
std::size_t writeScaledInteger(std::int64_t integer, int decimals, char decimalSeparator, char* out);
std::size_t writeGeneralRounded(double value, char decimalSeparator, char* out);

// Reads a real number: leading blanks, optional sign, digits, optional point and digits, optional
// exponent. Stops at the first character that does not fit; whatever parsed so far is the value,
// an empty or unparsable text is 0.
double readNumber(std::string_view text);

// Reads an integer the same way (sign and digits only); saturates instead of overflowing.
std::int64_t readInteger(std::string_view text);

// A reference-table cell read as a number: the value readNumber gives for the text with points for
// commas, without building that text for the usual short cells.
double readCellNumber(std::string_view cell);

// Converts a text with decimal commas into one with points (workbook texts into module texts).
std::string commasToPoints(std::string_view text);

} // namespace spr
