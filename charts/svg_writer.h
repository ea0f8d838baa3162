#pragma once
// The writer the charts are written with: markup appended to one text in document order, laid
// out as pugixml lays a tree out when it saves it indented (two spaces a level, "<name a="v" />"
// for an empty element, an element holding only text on one line). Element names, class names
// and numbers are written directly; every text from the user's files (names, descriptions,
// codes, dates as texts) is escaped by pugixml; a debug build checks that what is written
// directly holds nothing that would need escaping. Also the numbers of the drawings and the
// style sheet the charts share.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "exchange/document_text.h"

namespace kv6::charts {

inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// A coordinate or size: at most two decimals, no trailing zeros ("12", "12.5", "-3.25").
std::string num(double value);
// The same digits written at `at`, which has room for kNumRoom characters; returns their end.
inline constexpr std::size_t kNumRoom = 48;
char* writeNum(char* at, double value);
// A whole number's digits at `at`, which has room for 16; returns their end.
char* writeInt(char* at, int value);

using exchange::needsEscaping;

// A text from the user's files (or made from one), which pugixml escapes.
struct Text {
  std::string_view text;
};

// An attribute's value: a fixed literal or a value made of numbers and fixed literals (holding
// none of the characters that need escaping), a number, or a text.
class AttributeValue {
 public:
  AttributeValue(const char* fixed) : kind_(Kind::fixed), fixed_(fixed) {}
  AttributeValue(std::string_view fixed) : kind_(Kind::fixed), fixed_(fixed) {}
  AttributeValue(const std::string& fixed) : kind_(Kind::fixed), fixed_(fixed) {}
  AttributeValue(double number) : kind_(Kind::number), number_(number) {}
  AttributeValue(int whole) : kind_(Kind::whole), whole_(whole) {}
  AttributeValue(Text text) : kind_(Kind::text), fixed_(text.text) {}

 private:
  friend class Markup;
  enum class Kind { fixed, number, whole, text };
  Kind kind_;
  std::string_view fixed_;
  double number_ = 0;
  int whole_ = 0;
};

struct Attribute {
  std::string_view name;
  AttributeValue value;
};

// Numbers and fixed literals joined into one attribute value ("M12,3 H15", "1,2 3,4"). Short
// values stay in the object itself.
class NumberText {
 public:
  NumberText& operator<<(double value) {
    char* end = writeNum(room(kNumRoom), value);
    size_ = static_cast<std::size_t>(end - data());
    return *this;
  }
  template <std::size_t N>
  NumberText& operator<<(const char (&fixed)[N]) {
    std::copy(fixed, fixed + N - 1, room(N - 1));
    size_ += N - 1;
    return *this;
  }
  NumberText& operator<<(char fixed) {
    *room(1) = fixed;
    ++size_;
    return *this;
  }
  std::string_view text() const { return {data(), size_}; }

 private:
  const char* data() const { return long_.empty() ? short_ : long_.data(); }
  char* data() { return long_.empty() ? short_ : long_.data(); }
  // Room for n more characters after the value.
  char* room(std::size_t n) { return long_.empty() && size_ + n <= sizeof short_ ? short_ + size_ : spill(n); }
  char* spill(std::size_t n);

  char short_[192];
  std::string long_;  // the value once it outgrows short_ (sized to its capacity)
  std::size_t size_ = 0;
};

// Numbers and fixed literals joined into one attribute value as NumberText joins them, written
// straight into the document (see Markup::numbers): the literals are the joiners (",", " H"),
// which hold nothing to escape.
class NumberWriter {
 public:
  explicit NumberWriter(exchange::DocumentText& doc) : doc_(doc) {}
  NumberWriter& operator<<(double value) {
    doc_.wrote(writeNum(doc_.room(kNumRoom), value));
    return *this;
  }
  template <std::size_t N>
  NumberWriter& operator<<(const char (&fixed)[N]) {
    char* at = doc_.room(N - 1);
    std::memcpy(at, fixed, N - 1);
    doc_.wrote(at + N - 1);
    return *this;
  }
  NumberWriter& operator<<(char fixed) {
    char* at = doc_.room(1);
    *at = fixed;
    doc_.wrote(at + 1);
    return *this;
  }

 private:
  exchange::DocumentText& doc_;
};

// One document, written from its start to its end. An element is opened with its attributes,
// then gets either child elements or a text, then is closed; names are literals that outlive
// the writer.
class Markup {
 public:
  // `flags`: pugixml's format flags the layout follows (format_no_empty_element_tags writes
  // "<name></name>" for an empty element). The document goes to `sink` as it is written, or,
  // without one, into a text of the writer's own that take() gives.
  explicit Markup(unsigned flags) : Markup(flags, own_) {}
  Markup(unsigned flags, exchange::DocumentSink& sink);
  Markup(const Markup&) = delete;
  Markup& operator=(const Markup&) = delete;

  // "<?xml version="1.0"?>" or "<!DOCTYPE html>", on the first line.
  void declaration();
  void doctype(std::string_view name);

  Markup& open(std::string_view name);
  Markup& open(std::string_view name, std::initializer_list<Attribute> attributes);
  Markup& attribute(std::string_view name, const AttributeValue& value);
  // An attribute with a literal name, written with the name's length known (the many
  // attributes of a chart's shapes): a number, a whole number, or a fixed value (a class name,
  // numbers and literals joined), which holds nothing to escape. A text goes to attribute()
  // as Text{...}.
  template <std::size_t N>
  Markup& number(const char (&name)[N], double value) {
    assert(startTagOpen_ && "attributes stand in the start tag");
    char* p = writeNum(attributeStart(room(N + 3 + kNumRoom), name), value);
    *p = '"';
    doc_.wrote(p + 1);
    return *this;
  }
  template <std::size_t N>
  Markup& whole(const char (&name)[N], int value) {
    assert(startTagOpen_ && "attributes stand in the start tag");
    char* p = writeInt(attributeStart(room(N + 3 + 16), name), value);
    *p = '"';
    doc_.wrote(p + 1);
    return *this;
  }
  // An attribute of numbers and joiners that `write` gives a NumberWriter, written as it goes
  // (a path, a list of points).
  template <std::size_t N, class Write>
  Markup& numbers(const char (&name)[N], Write&& write) {
    assert(startTagOpen_ && "attributes stand in the start tag");
    doc_.wrote(attributeStart(room(N + 2), name));
    NumberWriter value(doc_);
    write(value);
    put('"');
    return *this;
  }
  template <std::size_t N>
  Markup& fixed(const char (&name)[N], std::string_view value) {
    assert(startTagOpen_ && "attributes stand in the start tag");
    assert(!needsEscaping(value) && "a text is given as Text{...}");
    if (value.size() > exchange::DocumentText::kMostRoom / 2) return attribute(name, value);
    char* p = exchange::DocumentText::put(attributeStart(room(N + 3 + value.size()), name), value);
    *p = '"';
    doc_.wrote(p + 1);
    return *this;
  }
  // The element's character data, escaped by pugixml; it has no child elements then. An empty
  // text writes nothing.
  Markup& text(std::string_view text);
  Markup& text(int number);
  // A number already written out (a number picture's figures, a period number of the
  // headings): as it is, since it holds nothing to escape.
  Markup& figures(std::string_view number);
  void close();

  // open, text and close.
  void element(std::string_view name, std::initializer_list<Attribute> attributes = {},
               std::string_view text = {});

  // The end of the document, every element closed: what is still held goes to the sink.
  void finish();
  // The document written into the writer's own text; every element must be closed.
  std::string take();

 private:
  // pugixml's output into a scratch text.
  struct ScratchWriter : pugi::xml_writer {
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
  };
  // Small writes go into the document text's buffer, which joins the document a few kilobytes
  // at a time.
  char* room(std::size_t n) { return doc_.room(n); }
  void put(std::string_view s) { doc_.append(s); }
  void put(char c) {
    char* at = doc_.room(1);
    *at = c;
    doc_.wrote(at + 1);
  }
  // A literal: its length is known, so is its copy.
  template <std::size_t N>
  void put(const char (&fixed)[N]) {
    doc_.wrote(std::copy(fixed, fixed + N - 1, doc_.room(N - 1)));
  }
  // ' name="' at `p`; returns its end.
  template <std::size_t N>
  static char* attributeStart(char* p, const char (&name)[N]) {
    *p = ' ';
    std::memcpy(p + 1, name, N - 1);
    p[N] = '=';
    p[N + 1] = '"';
    return p + N + 2;
  }
  void openLong(std::string_view name);
  void closeLong(std::string_view name);
  void endStartTag();
  void indent();
  void escapedAttribute(std::string_view name, std::string_view value);

  exchange::StringSink own_;  // the text take() gives, when no sink was given
  exchange::DocumentText doc_;
  ScratchWriter scratch_;
  unsigned flags_;
  std::vector<std::string_view> open_;  // the elements open, outermost first
  bool startTagOpen_ = false;           // the last element opened still takes attributes
  bool afterText_ = false;              // the last element opened holds a text
  exchange::ElementTextWriter texts_{doc_};
  pugi::xml_document pieces_;  // the node pugixml escapes attribute values from
  pugi::xml_node attributePiece_;
};

// The style of every chart, for the standalone SVG's <style> and the page's head. It avoids
// the characters '<', '>' and '&', which the XML writer escapes and an HTML style element
// would not decode.
std::string_view chartStyle();

// A text without its leading and trailing blanks (the package's number and date pictures
// are blank-padded).
std::string trimmed(std::string_view text);

}  // namespace kv6::charts
