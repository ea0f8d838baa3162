#pragma once
// Texts and numbers as the exchange formats carry them: the package's texts are PC characters
// (code page 437), the formats' are UTF-8; numbers go out in their shortest exact form.
#include <string>
#include <string_view>

namespace kv6::exchange {

// UTF-8 of a text of PC characters.
std::string utf8OfPackageText(std::string_view text);

// PC characters of a UTF-8 text. A character the PC set does not have becomes "?" and sets
// `substituted`; bytes that are not UTF-8 are taken as "?" too.
std::string packageTextOf(std::string_view utf8, bool* substituted = nullptr);

// The shortest text that reads back as the same single-precision value: "280", "0.5", "-3".
std::string decimalText(float value);
std::string decimalText(double value);

// Trailing blanks removed.
std::string trimmedRight(std::string_view text);

}  // namespace kv6::exchange
