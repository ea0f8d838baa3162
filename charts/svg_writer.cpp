#include "charts/svg_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kv6::charts {

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* writePair(char* at, unsigned pair) {
  at[0] = kDigitPairs[2 * pair];
  at[1] = kDigitPairs[2 * pair + 1];
  return at + 2;
}

// The digits of a whole number below 10000 (most of a chart's), by pairs.
[[gnu::always_inline]] inline char* writeBelow10000(char* at, unsigned v) {
  if (v < 100) {
    if (v < 10) {
      *at = static_cast<char>('0' + v);
      return at + 1;
    }
    return writePair(at, v);
  }
  if (v < 1000) *at++ = static_cast<char>('0' + v / 100);
  else at = writePair(at, v / 100);
  return writePair(at, v % 100);
}

// The digits of a whole number.
char* writeWhole(char* at, unsigned long long value) {
  if (value < 10000) return writeBelow10000(at, static_cast<unsigned>(value));
  return std::to_chars(at, at + kNumRoom, value).ptr;
}

// A value that is no whole number of hundredths, or too large or not finite for one.
[[gnu::noinline]] char* writeOtherNum(char* at, double value) {
  if (!std::isfinite(value)) {
    *at = '0';
    return at + 1;
  }
  // Two decimals as printf's "%.2f" writes them (the same digits, without its cost); a value too
  // long for the field is left to printf, which cuts it.
  char text[kNumRoom];
  std::string_view s;
  if (auto [end, error] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 2);
      error == std::errc()) {
    s = std::string_view(text, static_cast<std::size_t>(end - text));
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
    s = text;
  }
  while (!s.empty() && s.back() == '0') s.remove_suffix(1);
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  if (s == "-0") s = "0";
  return std::copy(s.begin(), s.end(), at);
}

// A value of whole hundredths: its digits directly. The hundredths that multiplying gave are
// the nearest to the value, so they are printf's too.
[[gnu::noinline]] char* writeCents(char* at, double value) {
  if (const double cents = value * 100; std::fabs(cents) < 1e15) {
    const long long c = static_cast<long long>(cents);
    if (static_cast<double>(c) == cents) {
      char* p = at;
      unsigned long long u = static_cast<unsigned long long>(c);
      if (c < 0) {
        *p++ = '-';
        u = 0 - u;
      }
      const unsigned long long whole = u / 100;
      p = writeWhole(p, whole);
      if (const unsigned f = static_cast<unsigned>(u - whole * 100); f != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + f / 10);
        if (f % 10 != 0) *p++ = static_cast<char>('0' + f % 10);
      }
      return p;
    }
  }
  return writeOtherNum(at, value);
}

}  // namespace

char* writeNum(char* at, double value) {
  // A whole number below 10000 (most of a chart's coordinates and sizes): its digits directly,
  // the rest of the work left out of this path.
  if (value >= 0 && value < 10000) {
    const unsigned v = static_cast<unsigned>(value);
    if (static_cast<double>(v) == value) return writeBelow10000(at, v);
  }
  return writeCents(at, value);
}

char* writeInt(char* at, int value) {
  if (value >= 0 && value < 10000) return writeBelow10000(at, static_cast<unsigned>(value));
  return std::to_chars(at, at + 16, value).ptr;
}

std::string num(double value) {
  char text[kNumRoom];
  return std::string(text, writeNum(text, value));
}

char* NumberText::spill(std::size_t n) {
  if (long_.empty()) {
    long_.resize(2 * (sizeof short_ + n));
    std::copy(short_, short_ + size_, long_.data());
  } else if (long_.size() - size_ < n) {
    long_.resize(2 * (size_ + n));
  }
  return long_.data() + size_;
}

namespace {

constexpr std::string_view kSpaces = "                                                                ";

// Copies `s` to `at`; returns its end. The names and class names of the markup are a few
// characters long: they are copied by two overlapping moves of known length, not by a call.
inline char* copyShort(char* at, std::string_view s) {
  const char* from = s.data();
  const std::size_t n = s.size();
  if (n >= 8) {
    if (n <= 16) {
      std::memcpy(at, from, 8);
      std::memcpy(at + n - 8, from + n - 8, 8);
    } else if (n <= 32) {
      std::memcpy(at, from, 16);
      std::memcpy(at + n - 16, from + n - 16, 16);
    } else {
      std::memcpy(at, from, n);
    }
  } else if (n >= 4) {
    std::memcpy(at, from, 4);
    std::memcpy(at + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    at[0] = from[0];
    at[n / 2] = from[n / 2];
    at[n - 1] = from[n - 1];
  }
  return at + n;
}

// The longest element name written with its indent at once.
constexpr std::size_t kShortName = 64;

}  // namespace

Markup::Markup(unsigned flags, exchange::DocumentSink& sink) : doc_(sink), flags_(flags) {
  attributePiece_ = pieces_.append_child("a");
  attributePiece_.append_attribute("a");
}

void Markup::declaration() { put("<?xml version=\"1.0\"?>\n"); }

void Markup::doctype(std::string_view name) {
  put("<!DOCTYPE ");
  put(name);
  put(">\n");
}

void Markup::indent() {
  const std::size_t n = 2 * open_.size();
  if (n <= 32) {
    // The first 32 of the spaces at once (a copy of known length), of which n count.
    char* at = room(32);
    std::copy(kSpaces.data(), kSpaces.data() + 32, at);
    doc_.wrote(at + n);
    return;
  }
  for (std::size_t left = n; left > 0;) {
    const std::size_t part = std::min(left, kSpaces.size());
    put(kSpaces.substr(0, part));
    left -= part;
  }
}

void Markup::endStartTag() {
  if (!startTagOpen_) return;
  put(">\n");
  startTagOpen_ = false;
}

Markup& Markup::open(std::string_view name) {
  assert(!afterText_ && "an element holds either a text or elements");
  const std::size_t n = 2 * open_.size();
  if (n > 32 || name.size() > kShortName) [[unlikely]] {
    openLong(name);
    return *this;
  }
  // The end of the parent's start tag, the indent (the first 32 of the spaces, a copy of known
  // length, of which n count), '<' and the name at once.
  char* p = room(2 + 32 + 1 + kShortName);
  if (startTagOpen_) {
    p[0] = '>';
    p[1] = '\n';
    p += 2;
  }
  std::memcpy(p, kSpaces.data(), 32);
  p += n;
  *p++ = '<';
  doc_.wrote(copyShort(p, name));
  open_.push_back(name);
  startTagOpen_ = true;
  return *this;
}

// Deep in the document or a long name: piece by piece.
[[gnu::noinline]] void Markup::openLong(std::string_view name) {
  endStartTag();
  indent();
  put('<');
  put(name);
  open_.push_back(name);
  startTagOpen_ = true;
}

Markup& Markup::open(std::string_view name, std::initializer_list<Attribute> attributes) {
  open(name);
  for (const Attribute& a : attributes) attribute(a.name, a.value);
  return *this;
}

Markup& Markup::attribute(std::string_view name, const AttributeValue& value) {
  assert(startTagOpen_ && "attributes stand in the start tag");
  using Kind = AttributeValue::Kind;
  if (value.kind_ == Kind::text) {
    escapedAttribute(name, value.fixed_);
    return *this;
  }
  const bool fixed = value.kind_ == Kind::fixed;
  assert(!fixed || !needsEscaping(value.fixed_) || !"a text is given as Text{...}");
  if (fixed && value.fixed_.size() > exchange::DocumentText::kMostRoom / 2) {
    put(' ');
    put(name);
    put("=\"");
    put(value.fixed_);
    put('"');
    return *this;
  }
  // ' name="value"' at once.
  char* p = room(name.size() + 4 + (fixed ? value.fixed_.size() : kNumRoom));
  *p++ = ' ';
  p = copyShort(p, name);
  *p++ = '=';
  *p++ = '"';
  switch (value.kind_) {
    case Kind::number: p = writeNum(p, value.number_); break;
    case Kind::whole: p = writeInt(p, value.whole_); break;
    default: p = copyShort(p, value.fixed_);
  }
  *p++ = '"';
  doc_.wrote(p);
  return *this;
}

// pugixml writes an element that has only this attribute as <a name="value"/> when it does not
// indent: the attribute is what stands between "<a" and "/>".
void Markup::escapedAttribute(std::string_view name, std::string_view value) {
  if (!needsEscaping(value) && value.size() <= exchange::DocumentText::kMostRoom / 2) {
    // What pugixml would write for it: the text as it is.
    char* p = room(name.size() + 4 + value.size());
    *p++ = ' ';
    p = exchange::DocumentText::put(p, name);
    *p++ = '=';
    *p++ = '"';
    p = exchange::DocumentText::put(p, value);
    *p++ = '"';
    doc_.wrote(p);
    return;
  }
  pugi::xml_attribute a = attributePiece_.first_attribute();
  a.set_name(std::string(name).c_str());
  a.set_value(value.data(), value.size());
  scratch_.text.clear();
  attributePiece_.print(scratch_, "", pugi::format_raw, pugi::encoding_utf8);
  put(std::string_view(scratch_.text).substr(2, scratch_.text.size() - 4));
}

Markup& Markup::text(std::string_view text) {
  if (text.empty()) return *this;
  assert(startTagOpen_ && "a text comes before any child element");
  put('>');
  startTagOpen_ = false;
  afterText_ = true;
  texts_.write(text);
  return *this;
}

Markup& Markup::text(int number) {
  assert(startTagOpen_ && "a text comes before any child element");
  put('>');
  startTagOpen_ = false;
  afterText_ = true;
  doc_.wrote(writeInt(room(16), number));
  return *this;
}

Markup& Markup::figures(std::string_view number) {
  if (number.empty()) return *this;
  assert(startTagOpen_ && "a text comes before any child element");
  assert(!needsEscaping(number) && "a text is written with text()");
  put('>');
  startTagOpen_ = false;
  afterText_ = true;
  put(number);
  return *this;
}

void Markup::close() {
  assert(!open_.empty());
  const std::string_view name = open_.back();
  open_.pop_back();
  if (startTagOpen_ && (flags_ & pugi::format_no_empty_element_tags) == 0) {
    startTagOpen_ = false;
    put(" />\n");
    return;
  }
  if (name.size() > kShortName) [[unlikely]] {
    closeLong(name);
    return;
  }
  // What ends the element's content (the start tag's '>', else the indent after its child
  // elements), the end tag and the line's end at once.
  char* p = room(32 + 3 + kShortName + 2);
  if (startTagOpen_) {
    startTagOpen_ = false;
    *p++ = '>';
  } else if (afterText_) {
    afterText_ = false;
  } else if (const std::size_t n = 2 * open_.size(); n <= 32) {
    std::memcpy(p, kSpaces.data(), 32);
    p += n;
  } else {
    indent();
    p = room(3 + kShortName + 2);
  }
  p[0] = '<';
  p[1] = '/';
  p = copyShort(p + 2, name);
  p[0] = '>';
  p[1] = '\n';
  doc_.wrote(p + 2);
}

// An element with a long name: piece by piece.
[[gnu::noinline]] void Markup::closeLong(std::string_view name) {
  if (startTagOpen_) {
    startTagOpen_ = false;
    put("></");
  } else if (afterText_) {
    afterText_ = false;
    put("</");
  } else {
    indent();
    put("</");
  }
  put(name);
  put(">\n");
}

void Markup::element(std::string_view name, std::initializer_list<Attribute> attributes, std::string_view text) {
  open(name, attributes).text(text);
  close();
}

void Markup::finish() {
  assert(open_.empty());
  doc_.finish();
}

std::string Markup::take() {
  finish();
  return own_.take();
}

// Colours from a palette that colour-blind readers tell apart (vermillion, sky blue, blue,
// bluish green), chosen so that they also differ in lightness for grey print; the done part
// is a hatch, float a dashed outline, so neither depends on colour at all.
std::string_view chartStyle() {
  return R"(
svg.chart { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; font-size: 11px; }
svg.chart text { fill: #000; }
svg.chart .title { font-size: 14px; font-weight: bold; }
svg.chart .subtitle { font-size: 10px; fill: #333; }
svg.chart .heading { font-size: 10px; }
svg.chart .heading.month { font-weight: bold; }
svg.chart .heading.number { fill: #444; }
svg.chart .stripe { fill: #f4f4f4; }
svg.chart .grid { stroke: #bbb; stroke-width: 0.6; }
svg.chart .grid.month { stroke: #777; stroke-width: 0.8; }
svg.chart .day-off { fill: #ebebeb; }
svg.chart .day-off.holiday { fill: #d2d2d2; }
svg.chart .task-number { text-anchor: end; fill: #333; }
svg.chart .task-reference { fill: #555; font-size: 10px; }
svg.chart .task-name.critical { font-weight: bold; }
svg.chart .task-name.finished { fill: #555; }
svg.chart .bar { fill: #a3d4f1; stroke: #0072b2; stroke-width: 1; }
svg.chart .bar.critical { fill: #d55e00; stroke: #000; stroke-width: 1.4; }
svg.chart .bar.finished { fill: #b0b0b0; stroke: #444; }
svg.chart .bar.critical.finished { fill: #b0b0b0; stroke: #000; stroke-width: 1.4; }
svg.chart .bar.link { stroke-dasharray: 4 2; }
svg.chart .done { fill: url(#done-hatch); stroke: none; }
svg.chart .float { fill: #fff; stroke: #0072b2; stroke-width: 1; stroke-dasharray: 3 2; }
svg.chart .milestone { fill: #000; stroke: #000; }
svg.chart .milestone.critical { fill: #d55e00; stroke: #000; stroke-width: 1.4; }
svg.chart .milestone.finished { fill: #b0b0b0; }
svg.chart .mark { stroke: #000; stroke-width: 2; }
svg.chart .fixed-start { fill: #000; }
svg.chart .link-label { font-style: italic; font-size: 10px; fill: #0072b2; }
svg.chart .arrow { fill: none; stroke: #555; stroke-width: 0.9; }
svg.chart .arrow.critical { stroke: #d55e00; stroke-width: 1.6; }
svg.chart .arrow-head { fill: #555; }
svg.chart .arrow-head.critical { fill: #d55e00; }
svg.chart .offset { font-size: 9px; fill: #333; }
svg.chart .today { stroke: #009e73; stroke-width: 2; stroke-dasharray: 6 3; }
svg.chart .today-label { fill: #006e50; font-size: 10px; font-weight: bold; }
svg.chart .baseline { fill: #555; stroke: none; }
svg.chart .slip.late { fill: #cc0000; stroke: none; }
svg.chart .slip.early { fill: #009e73; stroke: none; }
svg.chart .pv { fill: none; stroke: #0072b2; stroke-width: 2; }
svg.chart .ev { fill: none; stroke: #d55e00; stroke-width: 2; stroke-dasharray: 5 2; }
svg.chart .usage { fill: #0072b2; }
svg.chart .usage-value { font-size: 9px; text-anchor: middle; }
svg.chart .axis { stroke: #000; stroke-width: 1; }
svg.chart .axis-label { font-size: 9px; text-anchor: end; }
svg.chart .legend text { font-size: 10px; }
)";
}

std::string trimmed(std::string_view text) {
  const std::size_t a = text.find_first_not_of(' ');
  // An empty or all-blank text has to leave here, since substr throws when it starts at npos.
  if (a == std::string_view::npos) return "";
  // Only spaces count as blanks. For "  12 " the first kept position is 2 and the last is 3, so 3
  // - 2 + 1 = 2 characters are copied.
  return std::string(text.substr(a, text.find_last_not_of(' ') - a + 1));
}

}  // namespace kv6::charts
