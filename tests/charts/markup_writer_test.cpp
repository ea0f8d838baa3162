// The charts' markup writer against pugixml itself: the same small tree, with texts that need
// escaping, written by the writer in document order and saved by pugixml, must come out as
// the same bytes, in the SVG's layout and in the page's.
#include "charts/svg_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace kv6::charts {
namespace {

// Texts as the user's files may hold them: markup characters, quotes, blanks at the ends,
// tabs and line breaks, a control character, non-ASCII letters.
const char* const kAwkward[] = {
    "Walls & <roof> \"A\" 'B'", "  padded  ", "tab\there\nnew line\r", "bell\x07", "Bj\xc3\xb6rk > 3", "]]>",
};

std::string pugixmlSaved(const pugi::xml_document& doc, unsigned flags) {
  std::ostringstream out;
  doc.save(out, "  ", flags, pugi::encoding_utf8);
  return out.str();
}

// The same document both ways: a root with a title, an empty group, a group of shapes with
// numbers, each awkward text as an element's text and as an attribute, and an element whose
// only content is a text below an element with children.
void build(pugi::xml_node root, Markup& m) {
  m.open("svg", {{"class", "chart gantt"}, {"width", 1585.5}, {"height", 40}});
  root = root.append_child("svg");
  root.append_attribute("class") = "chart gantt";
  root.append_attribute("width") = "1585.5";
  root.append_attribute("height") = "40";

  m.element("title", {}, kAwkward[0]);
  root.append_child("title").text() = kAwkward[0];

  m.element("g");
  root.append_child("g");

  m.open("g", {{"class", "bars"}});
  pugi::xml_node g = root.append_child("g");
  g.append_attribute("class") = "bars";
  for (int i = 0; i < static_cast<int>(std::size(kAwkward)); ++i) {
    m.open("rect", {{"x", i * 12.25}, {"y", -i}, {"data-name", Text{kAwkward[i]}}});
    pugi::xml_node r = g.append_child("rect");
    r.append_attribute("x") = num(i * 12.25).c_str();
    r.append_attribute("y") = -i;
    r.append_attribute("data-name") = kAwkward[i];
    m.element("title", {}, kAwkward[i]);
    r.append_child("title").text() = kAwkward[i];
    m.close();
  }
  m.open("text", {{"class", "task-number"}}).text(250).close();
  pugi::xml_node t = g.append_child("text");
  t.append_attribute("class") = "task-number";
  t.text() = 250;
  m.element("text", {{"class", ""}}, "");
  g.append_child("text").append_attribute("class") = "";
  m.close();
  m.close();
}

TEST(MarkupWriter, WritesWhatPugixmlSavesForTheSameTree) {
  struct Case {
    const char* layout;
    unsigned flags;
    bool doctype;
  };
  const Case cases[] = {
      {"svg", pugi::format_indent, false},
      {"page", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    pugi::xml_document doc;
    Markup m(c.flags);
    if (c.doctype) {
      doc.append_child(pugi::node_doctype).set_value("html");
      m.doctype("html");
    } else {
      m.declaration();
    }
    build(doc, m);
    EXPECT_EQ(m.take(), pugixmlSaved(doc, c.flags));
  }
}

// Each text alone, as an element's text and as an attribute value, in both layouts: the writer
// copies a text that needs no escaping as it is and hands any other to pugixml, and either way
// the bytes must be pugixml's own. Texts that need nothing, each character pugixml escapes or
// may treat as its own at the start, the middle and the end, every control character, DEL,
// non-ASCII and invalid UTF-8 bytes, a NUL inside a text, and texts longer than the writer's
// buffer pieces.
TEST(MarkupWriter, EachTextComesOutAsPugixmlWritesIt) {
  std::vector<std::string> texts = {"Excavation", "Bj\xc3\xb6rk", "\xe6\xbc\xa2\xe5\xad\x97 \xe2\x9c\x93",
                                    "\x7f", "\xff\xfe\x80 bad", "  ", "x", "0123", "01234567", "a;b=c/d?e#f%g"};
  for (const char* special : {"&", "<", ">", "\"", "'", "&amp;", "]]>"}) {
    texts.push_back(special);
    texts.push_back(std::string(special) + "Roof");
    texts.push_back("Wall " + std::string(special) + " roof");
    texts.push_back("Walls and roof" + std::string(special));
  }
  for (int ch = 1; ch < 32; ++ch) {
    texts.push_back(std::string(1, static_cast<char>(ch)));
    texts.push_back("Plan " + std::string(1, static_cast<char>(ch)) + " B");
  }
  texts.push_back(std::string("before\0after", 12));
  texts.push_back(std::string(600, 'w'));
  texts.push_back(std::string(5000, 'w'));
  texts.push_back(std::string(700, 'w') + "&");
  texts.push_back(std::string(3000, 'w') + "<" + std::string(3000, 'v'));

  const unsigned layouts[] = {
      pugi::format_indent,
      pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
  };
  for (const unsigned flags : layouts) {
    for (const std::string& t : texts) {
      SCOPED_TRACE(::testing::PrintToString(t.substr(0, 40)) + " of " + std::to_string(t.size()));
      Markup m(flags);
      m.open("svg", {{"aria-label", Text{t}}, {"width", 2}});
      m.element("title", {}, t);
      m.element("text", {{"data-name", Text{t}}}, t);
      m.close();

      pugi::xml_document doc;
      pugi::xml_node svg = doc.append_child("svg");
      svg.append_attribute("aria-label").set_value(t.data(), t.size());
      svg.append_attribute("width") = 2;
      svg.append_child("title").append_child(pugi::node_pcdata).set_value(t.data(), t.size());
      pugi::xml_node text = svg.append_child("text");
      text.append_attribute("data-name").set_value(t.data(), t.size());
      text.append_child(pugi::node_pcdata).set_value(t.data(), t.size());
      EXPECT_EQ(m.take(), pugixmlSaved(doc, flags | pugi::format_no_declaration));
    }
  }
}

// Elements nested deeper than the writer's indent of known length, with names and class names
// of every length from one character to longer than the writer's short copies, each element
// empty, holding a text or holding elements.
TEST(MarkupWriter, NestingAndNamesOfEveryLengthAsPugixmlLaysThemOut) {
  const unsigned layouts[] = {
      pugi::format_indent,
      pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> names;  // outlive the writer, as its literals do
  for (std::size_t n = 1; n <= letters.size(); ++n) names.push_back(letters.substr(0, n));
  for (const unsigned flags : layouts) {
    SCOPED_TRACE(flags);
    Markup m(flags);
    pugi::xml_document doc;
    pugi::xml_node node = doc;
    for (const std::string& name : names) {
      m.open(name, {{"class", name}, {name, 1.5}});
      node = node.append_child(name.c_str());
      node.append_attribute("class") = name.c_str();
      node.append_attribute(name.c_str()) = "1.5";
      m.element(name);
      node.append_child(name.c_str());
      m.element(name, {}, name);
      node.append_child(name.c_str()).text() = name.c_str();
    }
    for (std::size_t i = 0; i < names.size(); ++i) m.close();
    EXPECT_EQ(m.take(), pugixmlSaved(doc, flags | pugi::format_no_declaration));
  }
}

// The attributes with a literal name against pugixml's own attributes: whole numbers of every
// size and sign (pugixml writes an int as the writer must), numbers as num() writes them, and
// fixed values short and longer than the writer's buffer pieces.
TEST(MarkupWriter, LiteralNamedAttributesAsPugixmlWritesThem) {
  const int wholes[] = {0, 7, 42, 999, 1000, 9999, 10000, 123456, -1, -10000, 2147483647, -2147483647 - 1};
  const double numbers[] = {0, 12.5, -3.25, 9999, 10000, 0.005, 1585.55, -0.001, 1e20};
  const std::string longPoints = [] {
    std::string p;
    for (int i = 0; i < 300; ++i) p += std::to_string(i) + "," + std::to_string(i * 3) + " ";
    return p;
  }();
  const std::string_view fixedValues[] = {"", "a", "bar critical finished link", longPoints};
  for (const unsigned flags : {unsigned{pugi::format_indent},
                               unsigned{pugi::format_indent | pugi::format_no_empty_element_tags}}) {
    Markup m(flags);
    pugi::xml_document doc;
    pugi::xml_node g = doc.append_child("g");
    m.open("g");
    for (const int w : wholes) {
      m.open("rect").whole("data-task", w).close();
      g.append_child("rect").append_attribute("data-task") = w;
    }
    for (const double n : numbers) {
      m.open("line").number("x1", n).number("y", n).close();
      pugi::xml_node l = g.append_child("line");
      l.append_attribute("x1") = num(n).c_str();
      l.append_attribute("y") = num(n).c_str();
    }
    for (const std::string_view f : fixedValues) {
      m.open("polygon").fixed("class", f).fixed("points", f).close();
      pugi::xml_node poly = g.append_child("polygon");
      poly.append_attribute("class").set_value(f.data(), f.size());
      poly.append_attribute("points").set_value(f.data(), f.size());
    }
    m.close();
    EXPECT_EQ(m.take(), pugixmlSaved(doc, flags | pugi::format_no_declaration)) << flags;
  }
}

// An attribute written number by number into the document holds what NumberText joins, short
// or longer than the document's buffer (which it then crosses), in both layouts.
TEST(MarkupWriter, NumbersWrittenAsTheyGoAsNumberTextJoinsThem) {
  for (const int count : {0, 1, 7, 6000}) {
    for (const unsigned flags : {unsigned{pugi::format_indent},
                                 unsigned{pugi::format_indent | pugi::format_no_empty_element_tags}}) {
      SCOPED_TRACE(std::to_string(count) + " numbers");
      NumberText joined;
      auto write = [count](auto& out) {
        for (int i = 0; i < count; ++i) {
          const double x = i * 7.125 - 300, y = i / 3.0;
          if (i > 0) out << " H";
          out << x << ',' << y << ' ' << 1e20 * i;
        }
      };
      write(joined);
      Markup m(flags);
      m.open("g");
      m.open("path").fixed("class", "arrow").numbers("d", [&](NumberWriter& d) { write(d); }).whole("data-to", 3);
      m.close();
      m.close();
      pugi::xml_document doc;
      pugi::xml_node path = doc.append_child("g").append_child("path");
      path.append_attribute("class") = "arrow";
      path.append_attribute("d").set_value(joined.text().data(), joined.text().size());
      path.append_attribute("data-to") = 3;
      EXPECT_EQ(m.take(), pugixmlSaved(doc, flags | pugi::format_no_declaration));
    }
  }
}

TEST(MarkupWriter, NumberTextJoinsNumbersAsNumWritesThem) {
  NumberText points;
  std::string wanted;
  for (int i = 0; i < 200; ++i) {  // long enough to leave the object's own room
    const double x = i * 7.125 - 300, y = i / 3.0;
    if (i > 0) points << ' ';
    points << x << ',' << y;
    wanted += (i > 0 ? " " : "") + num(x) + "," + num(y);
  }
  EXPECT_EQ(points.text(), wanted);
}

}  // namespace
}  // namespace kv6::charts
