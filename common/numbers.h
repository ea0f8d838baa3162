#pragma once
// Numbers as texts: reading the leading number of a text (`numericValue`), the package's own
// number text (a sign position, then the shortest decimal form), and right-aligned number
// pictures such as "###.##" and "########,".
#include <string>
#include <string_view>

namespace kv6 {

// How many digits a number text carries: a single-precision real (up to 7 significant digits,
// as all reals in memory are) or a double (up to 16, for the print program's cost totals).
enum class Precision { single, double_ };

// The leading number of a text. Blanks (spaces and tabs) anywhere in the text are skipped; then
// an optional sign, digits with an optional decimal point, and an optional exponent ("E" or "D",
// either case, optional sign, digits) are read. Reading stops at the first character that
// cannot continue the number; an exponent letter not followed by a digit is not part of it.
// An empty or non-numeric text gives 0. "04" gives 4, "1 2" gives 12, "-.5x" gives -0.5,
// "12/31" gives 12. A value beyond the range of a double is held at the largest double.
double numericValue(std::string_view text);

// `value` as a single-precision real, held within the float range: NaN gives 0, values beyond
// the largest float give the largest float with their sign. Use this wherever a text's value
// is stored in a `float`, so no infinity ever reaches a table or a file.
float singleOf(double value);

// The package's number text: a sign position (a blank for zero and positive values, "-" for
// negative ones) followed by the shortest decimal form of the value at the given precision.
// Like the classic interpreter's number-to-text conversion: no leading zero before the point
// and no trailing zeros (" .5", "-2.25", " 100", " 0"); up to 7 significant digits for single
// precision (the value rounded to 7 digits when its shortest exact form needs more), up to 16
// for double. Values from 10^7 (10^16 for double) up, or too small to show in 7 (16) digit
// positions after the point, use the scaled form with "E" ("D" for double) and a signed
// two-digit exponent: " 1.234568E+07", " 1E-08". NaN gives " 0"; infinities are held at the
// largest value of the precision.
std::string numberText(double value, Precision precision = Precision::single);

// numberText without the leading blank of a non-negative value ("5", "-5", ".5").
std::string plainNumberText(double value, Precision precision = Precision::single);

// A number right-aligned in a picture. "#" is one digit position; one "." places the decimal
// point; a "," before the point asks for a comma between groups of three digits and counts as
// one more digit position; any other characters before or after the number field are copied
// as they are (so " ########.##" is a blank and an 11-character field, "### " a 3-character
// field and a blank). A negative value's "-" takes one position in the field.
// Rounding: the value is rounded to the picture's decimals, halves away from zero, on its
// decimal form at the given precision (so 2.675 stored as a single prints as 2.68, and 0.5 in
// "###" as "  1"). That form has the precision's significant digits, or more when the whole
// part needs them to reach one place past the picture's decimals, so an amount prints as its
// field or sum holds it: 12345678 as 12345678.00, never cut to seven digits. When there are
// digit positions before the point a whole part of 0 is shown as "0" ("  0.50"). A result that
// rounds to 0 never shows a "-".
// A value too wide for its field is printed in full (with its decimals and commas), preceded
// by "%": 1234 in "###" gives "%1234".
std::string pictureText(std::string_view picture, double value,
                        Precision precision = Precision::single);

// The number text of an amount of money: a sign position, then the value rounded to the cent
// as pictureText rounds it, with no leading zero before the point, no trailing zeros and never
// the scaled form (" 12345678", " 123456.79", " .5", "-3", " 0").
std::string amountText(double value, Precision precision = Precision::single);

}  // namespace kv6
