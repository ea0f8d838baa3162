#include "common/numbers.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace kv6 {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the next character at or after `i` that is not a blank.
std::size_t skipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

int significantDigits(Precision precision) { return precision == Precision::single ? 7 : 16; }

// The value as the given precision holds it, within its finite range.
double heldValue(double value, Precision precision) {
  if (std::isnan(value)) return 0.0;
  if (precision == Precision::single) return singleOf(value);
  if (std::isinf(value)) return value < 0 ? -DBL_MAX : DBL_MAX;
  return value;
}

// Decimal digits of |value| (no leading or trailing zeros; "0" for zero) and the decimal
// exponent of the first digit: |value| = d.ddd x 10^exponent. The shortest digits that read
// back as the same value when there are few enough; otherwise the value rounded to the
// precision's significant digits.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// The digits and exponent of a number written by to_chars in scientific form.
Digits digitsOfScientific(std::string_view text) {
  const auto e = text.find('e');
  Digits result;
  for (char c : text.substr(0, e)) {
    if (isDigit(c)) result.digits += c;
  }
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  result.exponent);
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

Digits decimalDigits(double value, Precision precision) {
  const double magnitude = std::fabs(heldValue(value, precision));
  if (magnitude == 0.0) return {"0", 0};
  char buffer[64];
  std::to_chars_result done{};
  const int limit = significantDigits(precision);
  if (precision == Precision::single) {
    const auto single = static_cast<float>(magnitude);
    done = std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::scientific);
  } else {
    done = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  }
  std::string_view text(buffer, static_cast<std::size_t>(done.ptr - buffer));
  auto digitCount = [](std::string_view t) {
    const auto e = t.find('e');
    return static_cast<int>(t.substr(0, e).size()) - (t.find('.') < e ? 1 : 0);
  };
  if (digitCount(text) > limit) {
    if (precision == Precision::single) {
      done = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude),
                           std::chars_format::scientific, limit - 1);
    } else {
      done = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                           std::chars_format::scientific, limit - 1);
    }
    text = std::string_view(buffer, static_cast<std::size_t>(done.ptr - buffer));
  }
  return digitsOfScientific(text);
}

// The digits of |value| for printing it with `decimals` places: the precision's significant
// digits as decimalDigits gives them, or, when the whole part leaves no digit past the last
// decimal within them, as many digits of its exact value as reach one place past the last
// decimal. So a single of 12345678 gives 12345678.000, not the seven digits 1234568E1, while
// a single of 2.675 (held as 2.67499995...) still gives its classic 2.675.
Digits digitsToDecimals(double value, Precision precision, int decimals) {
  const Digits classic = decimalDigits(value, precision);
  const int needed = std::max(classic.exponent, 0) + 1 + decimals + 1;
  if (needed <= significantDigits(precision) || classic.digits == "0") return classic;
  // A single widens to a double exactly, so the double's digits are the single's own.
  const double magnitude = std::fabs(heldValue(value, precision));
  char buffer[400];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                  std::chars_format::scientific, needed - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(done.ptr - buffer));
  return digitsOfScientific(text);
}

// The whole and the fraction digits of a number rounded to `decimals` places, halves away
// from zero, worked on its decimal digits.
struct FixedDigits {
  std::string whole;     // no leading zeros; "0" when the whole part is 0
  std::string fraction;  // exactly `decimals` digits
  bool isZero() const {
    return whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  }
};

FixedDigits roundToDecimals(const Digits& d, int decimals) {
  // Lay the digits out on positions: position 0 is the units digit, -1 the first decimal.
  // Keep positions from max(exponent, 0) down to -decimals, plus one more for rounding.
  const int top = std::max(d.exponent, 0);
  std::string laid;  // digits from position `top` down to -(decimals + 1)
  for (int pos = top; pos >= -(decimals + 1); --pos) {
    const int index = d.exponent - pos;  // index into d.digits
    laid += (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[index] : '0';
  }
  // Any digit beyond the rounding digit cannot change a half-away rounding except through the
  // rounding digit itself, which is laid out.
  const bool roundUp = laid.back() >= '5';
  laid.pop_back();
  if (roundUp) {
    int i = static_cast<int>(laid.size()) - 1;
    while (i >= 0 && laid[i] == '9') laid[i--] = '0';
    if (i >= 0) {
      ++laid[i];
    } else {
      laid.insert(laid.begin(), '1');
    }
  }
  FixedDigits result;
  const std::size_t wholeLength = laid.size() - static_cast<std::size_t>(decimals);
  result.whole = laid.substr(0, wholeLength);
  result.fraction = laid.substr(wholeLength);
  const auto first = result.whole.find_first_not_of('0');
  result.whole = first == std::string::npos ? "0" : result.whole.substr(first);
  return result;
}

std::string withThousands(const std::string& whole) {
  std::string out;
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

}  // namespace

double numericValue(std::string_view text) {
  // Digits alone, with a minus sign or not (most numbers read from files): a value of up to 15
  // digits is exact in a double, so it is the value the full reading below gives.
  if (const bool negative = !text.empty() && text[0] == '-'; text.size() > (negative ? 1u : 0u) && text.size() <= 16) {
    long long whole = 0;
    std::size_t i = negative ? 1 : 0;
    for (; i < text.size() && isDigit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
    if (i == text.size() && text.size() - (negative ? 1 : 0) <= 15) {
      const double value = static_cast<double>(whole);
      return negative ? -value : value;
    }
  }
  std::string number;  // sign, digits and point, exponent, all blanks removed
  std::size_t i = skipBlanks(text, 0);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    i = skipBlanks(text, i + 1);
  }
  bool anyDigit = false;
  bool point = false;
  while (i < text.size()) {
    const char c = text[i];
    if (isDigit(c)) {
      number += c;
      anyDigit = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
    i = skipBlanks(text, i + 1);
  }
  if (!anyDigit) return 0.0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = skipBlanks(text, i + 1);
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponent += text[j];
      j = skipBlanks(text, j + 1);
    }
    if (j < text.size() && isDigit(text[j])) {
      bool significant = false;  // leading zeros of the exponent carry no value
      while (j < text.size() && isDigit(text[j])) {
        significant = significant || text[j] != '0';
        // Beyond six digits the value is out of range whatever follows.
        if (significant && exponent.size() < 8) exponent += text[j];
        j = skipBlanks(text, j + 1);
      }
      if (!significant) exponent += '0';
      number += exponent;
    }
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) value = value < 0 ? -DBL_MAX : DBL_MAX;
  return value;
}

float singleOf(double value) {
  if (std::isnan(value)) return 0.0f;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

std::string numberText(double value, Precision precision) {
  const double held = heldValue(value, precision);
  const Digits d = decimalDigits(held, precision);
  std::string text = (held < 0 && d.digits != "0") ? "-" : " ";
  const int limit = significantDigits(precision);
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= 0 && d.exponent < limit) {
    // Fixed form with the point, if any, inside or after the digits.
    const int wholeCount = d.exponent + 1;
    for (int k = 0; k < wholeCount; ++k) text += k < count ? d.digits[k] : '0';
    if (count > wholeCount) text += "." + d.digits.substr(wholeCount);
    return text;
  }
  if (d.exponent < 0 && (-d.exponent - 1) + count <= limit) {
    return text + "." + std::string(-d.exponent - 1, '0') + d.digits;
  }
  text += d.digits[0];
  if (count > 1) text += "." + d.digits.substr(1);
  text += precision == Precision::single ? 'E' : 'D';
  text += d.exponent < 0 ? '-' : '+';
  const int power = std::abs(d.exponent);
  if (power < 10) text += '0';
  text += std::to_string(power);
  return text;
}

std::string plainNumberText(double value, Precision precision) {
  std::string text = numberText(value, precision);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string pictureText(std::string_view picture, double value, Precision precision) {
  // Find the number field: the first "#", or a "." followed by "#".
  std::size_t start = 0;
  while (start < picture.size()) {
    if (picture[start] == '#') break;
    if (picture[start] == '.' && start + 1 < picture.size() && picture[start + 1] == '#') break;
    ++start;
  }
  if (start == picture.size()) return std::string(picture);
  int wholePositions = 0;
  int decimals = 0;
  bool point = false;
  bool thousands = false;
  std::size_t end = start;
  for (; end < picture.size(); ++end) {
    const char c = picture[end];
    if (c == '#') {
      (point ? decimals : wholePositions) += 1;
    } else if (c == ',' && !point) {
      thousands = true;
      ++wholePositions;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }

  const double held = heldValue(value, precision);
  const FixedDigits fixed = roundToDecimals(digitsToDecimals(held, precision, decimals), decimals);
  const bool negative = held < 0 && !fixed.isZero();
  std::string whole = thousands ? withThousands(fixed.whole) : fixed.whole;
  const int room = wholePositions - (negative ? 1 : 0);
  bool overflow = static_cast<int>(whole.size()) > room;
  if (overflow && fixed.whole == "0" && room == 0) {
    whole.clear();  // ".##" shows 0.5 as ".50": no room for the leading zero
    overflow = false;
  }
  std::string number = (negative ? "-" : "") + whole;
  if (point) number += "." + fixed.fraction;
  std::string field;
  if (overflow) {
    field = "%" + number;
  } else {
    const std::size_t width = static_cast<std::size_t>(wholePositions) + (point ? 1 : 0) +
                              static_cast<std::size_t>(decimals);
    field = std::string(width - number.size(), ' ') + number;
  }
  return std::string(picture.substr(0, start)) + field + std::string(picture.substr(end));
}

std::string amountText(double value, Precision precision) {
  const double held = heldValue(value, precision);
  FixedDigits fixed = roundToDecimals(digitsToDecimals(held, precision, 2), 2);
  std::string text = held < 0 && !fixed.isZero() ? "-" : " ";
  while (!fixed.fraction.empty() && fixed.fraction.back() == '0') fixed.fraction.pop_back();
  if (fixed.whole != "0" || fixed.fraction.empty()) text += fixed.whole;
  if (!fixed.fraction.empty()) text += "." + fixed.fraction;
  return text;
}

}  // namespace kv6
