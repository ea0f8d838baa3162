#pragma once
// Texts and numbers as the exchange formats carry them: the package's texts are PC characters
// (code page 437), the formats' are UTF-8; numbers go out in their shortest exact form.
#include <string>
#include <string_view>

namespace kv6::exchange {

// UTF-8 of a text of PC characters; the second form appends it to `out`.
std::string utf8OfPackageText(std::string_view text);
void appendUtf8OfPackageText(std::string& out, std::string_view text);

// PC characters of a UTF-8 text. A character the PC set does not have, a control character
// and a byte sequence that is not UTF-8 (see checkUtf8) each become one "?" and set
// `substituted`.
std::string packageTextOf(std::string_view utf8, bool* substituted = nullptr);

// What a strict reading of UTF-8 met: sequences that are not UTF-8 (a stray byte, a sequence
// cut short, an overlong form such as C0 BC for "<", a surrogate, a code past U+10FFFF).
struct Utf8Check {
  std::size_t bad = 0;       // how many such sequences
  std::size_t firstBad = 0;  // byte offset of the first
};
// Checks `bytes`; when `repaired` is given it receives the bytes with each bad sequence
// replaced by U+FFFD (the replacement character).
Utf8Check checkUtf8(std::string_view bytes, std::string* repaired = nullptr);

// A UTF-8 text fit to show on a terminal: control characters (C0, DEL and C1) and bad
// sequences become "?".
std::string visibleText(std::string_view utf8);

// The shortest text that reads back as the same single-precision value: "280", "0.5", "-3".
std::string decimalText(float value);
std::string decimalText(double value);
// The same characters written at `first` (the writers give out thousands of numbers); returns
// their end. kFloatTextRoom characters are always room enough for a float, kDoubleTextRoom for
// a double.
inline constexpr std::size_t kFloatTextRoom = 64, kDoubleTextRoom = 400;
char* decimalChars(char* first, float value);
char* decimalChars(char* first, double value);

// Trailing blanks removed; the view is of the same characters.
std::string trimmedRight(std::string_view text);
std::string_view trimmedRightView(std::string_view text);

// A value of an XML element without the white space (blanks, tabs, line ends) the schema's
// types let stand around it: " PT8H0M0S\n" is "PT8H0M0S".
std::string_view xmlTrimmed(std::string_view text);
// A number as the schema's decimal, integer and double types write it, white space around it
// allowed: a sign, digits with a decimal point or not, an exponent ("1E2", "+5", "-.5", " 40 ").
// False, `value` unchanged, for any other text ("1,5", "0x10", "12abc", "1 2", "NaN", "").
bool readXmlNumber(std::string_view text, double& value);

}  // namespace kv6::exchange
