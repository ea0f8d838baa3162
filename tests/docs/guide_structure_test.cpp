// The guide and the README hold together as documents: every link to a heading finds it, the
// guide's contents list its sections in order under their numbers, a link named by a section
// number goes to that section, the message reference has every message of the shipped message
// file once, in order, with what to do, and the command-line reference and the install list
// name every command of the front door and its manual page.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/messages.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

struct Heading {
  int level = 0;      // 2 for "##"
  std::string title;  // as written, without the marks
  std::string anchor;
  int line = 0;
};

// The anchor a Markdown viewer gives a heading: lower case, everything but letters, digits,
// blanks, '-' and '_' dropped, blanks made '-'; a repeated one gets "-1", "-2" ...
std::string anchorOf(const std::string& title) {
  std::string a;
  for (unsigned char c : title) {
    if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_')
      a += static_cast<char>(c >= 0x80 ? c : std::tolower(c));
    else if (c == ' ')
      a += '-';
  }
  return a;
}

struct Document {
  std::string name;
  std::vector<std::string> lines;  // every line
  std::string prose;               // the lines outside fenced blocks, joined by '\n'
  std::vector<Heading> headings;
};

Document readDocument(const std::string& name) {
  Document d;
  d.name = name;
  std::istringstream in(readText(fs::path(KV6_SOURCE_DIR) / name));
  std::map<std::string, int> seen;
  bool inFence = false;
  for (std::string line; std::getline(in, line);) {
    d.lines.push_back(line);
    if (startsWith(line, "```")) {
      inFence = !inFence;
      continue;
    }
    if (inFence) continue;
    d.prose += line + "\n";
    std::size_t level = 0;
    while (level < line.size() && line[level] == '#') ++level;
    if (level == 0 || level >= line.size() || line[level] != ' ') continue;
    Heading h;
    h.level = static_cast<int>(level);
    h.title = line.substr(level + 1);
    h.anchor = anchorOf(h.title);
    const int n = seen[h.anchor]++;
    if (n > 0) h.anchor += "-" + std::to_string(n);
    h.line = static_cast<int>(d.lines.size());
    d.headings.push_back(h);
  }
  return d;
}

struct Link {
  std::string text;
  std::string file;    // "" for the same document
  std::string anchor;  // after '#'
};

// The links with an anchor in the prose: [text](#anchor) and [text](file#anchor); the text may
// run over a line break.
std::vector<Link> anchorLinks(const std::string& prose) {
  std::vector<Link> links;
  for (std::size_t at = prose.find("]("); at != std::string::npos; at = prose.find("](", at + 2)) {
    const std::size_t close = prose.find(')', at);
    const std::size_t open = prose.rfind('[', at);
    if (close == std::string::npos || open == std::string::npos) continue;
    const std::string target = prose.substr(at + 2, close - at - 2);
    const std::size_t hash = target.find('#');
    if (hash == std::string::npos || target.find(' ') != std::string::npos) continue;
    std::string text = prose.substr(open + 1, at - open - 1);
    for (char& c : text)
      if (c == '\n') c = ' ';
    links.push_back({text, target.substr(0, hash), target.substr(hash + 1)});
  }
  return links;
}

bool hasAnchor(const Document& d, const std::string& anchor) {
  for (const Heading& h : d.headings)
    if (h.anchor == anchor) return true;
  return false;
}

// The section number a heading starts with ("2.20" of "2.20 Plan against ..."), or "".
std::string sectionNumber(const std::string& title) {
  std::size_t end = 0;
  while (end < title.size() && (std::isdigit(static_cast<unsigned char>(title[end])) || title[end] == '.')) ++end;
  std::string number = title.substr(0, end);
  if (!number.empty() && number.back() == '.') number.pop_back();
  return number;
}

TEST(GuideStructure, EveryLinkToAHeadingFindsIt) {
  const Document guide = readDocument("docs/GUIDE.md");
  const Document readme = readDocument("README.md");
  ASSERT_GT(guide.headings.size(), 20u);
  int checked = 0;
  for (const Document* from : {&guide, &readme}) {
    for (const Link& link : anchorLinks(from->prose)) {
      SCOPED_TRACE(from->name + ": [" + link.text + "](" + link.file + "#" + link.anchor + ")");
      const Document* to = nullptr;
      if (link.file.empty())
        to = from;
      else if (link.file == "docs/GUIDE.md" || (from == &guide && link.file == "GUIDE.md"))
        to = &guide;
      ASSERT_NE(to, nullptr) << "a link into a document this check does not know";
      EXPECT_TRUE(hasAnchor(*to, link.anchor)) << "no heading has this anchor";
      // A link named by a section number ("3.5", "2.20") goes to the section of that number.
      const std::string number = sectionNumber(link.text);
      if (!number.empty() && number == link.text) {
        for (const Heading& h : to->headings) {
          if (h.anchor == link.anchor) {
            EXPECT_EQ(sectionNumber(h.title), number) << h.title;
          }
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 40) << "the contents alone have more links than that";
}

// A section named by its number in the text ("see 2.20", "(2.20)") is a section there is.
TEST(GuideStructure, EverySectionNamedByItsNumberIsThere) {
  const Document guide = readDocument("docs/GUIDE.md");
  std::set<std::string> numbers;
  for (const Heading& h : guide.headings) numbers.insert(sectionNumber(h.title));
  const std::regex named(R"((?:see |\()([1-4]\.[0-9]{1,2})(?=[ ,.;:)]))");
  int checked = 0;
  for (auto it = std::sregex_iterator(guide.prose.begin(), guide.prose.end(), named); it != std::sregex_iterator();
       ++it) {
    EXPECT_TRUE(numbers.count((*it)[1].str())) << "the guide names section " << (*it)[1] << ": there is none";
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

TEST(GuideStructure, TheContentsListEverySectionInOrderUnderItsNumber) {
  const Document guide = readDocument("docs/GUIDE.md");
  // The contents: the numbered list after "## Contents", up to the next heading.
  std::vector<Link> entries;
  std::string contents;
  bool inside = false;
  for (const std::string& line : guide.lines) {
    if (line == "## Contents") {
      inside = true;
      continue;
    }
    if (inside && startsWith(line, "#")) break;
    if (inside) contents += line + "\n";
  }
  entries = anchorLinks(contents);

  // Every heading of a chapter, a section or the appendix, in the order of the document.
  std::vector<const Heading*> sections;
  for (const Heading& h : guide.headings)
    if ((h.level == 2 || h.level == 3) && h.title != "Contents") sections.push_back(&h);
  ASSERT_EQ(entries.size(), sections.size()) << contents;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Heading& h = *sections[i];
    SCOPED_TRACE(h.title);
    EXPECT_EQ(entries[i].anchor, h.anchor);
    // The entry's text is the title without its number ("1. Getting started" is listed as
    // "Getting started"), and the headings' numbers run on without a gap.
    const std::string number = sectionNumber(h.title);
    std::string title = h.title;
    if (!number.empty()) title = title.substr(title.find(' ') + 1);
    if (startsWith(title, "Appendix")) continue;
    EXPECT_EQ(entries[i].text, title);
    ASSERT_FALSE(number.empty()) << "a chapter or section without a number";
  }
  std::map<std::string, int> lastInChapter;  // "2" -> the last section number seen
  int chapter = 0;
  for (const Heading* h : sections) {
    const std::string number = sectionNumber(h->title);
    if (number.empty()) continue;
    SCOPED_TRACE(h->title);
    const std::size_t dot = number.find('.');
    if (dot == std::string::npos) {
      EXPECT_EQ(std::stoi(number), ++chapter);
      continue;
    }
    EXPECT_EQ(number.substr(0, dot), std::to_string(chapter));
    EXPECT_EQ(std::stoi(number.substr(dot + 1)), ++lastInChapter[number.substr(0, dot)]);
  }
}

// The rows of the message reference: "| 18, 19 | ... | ... |" gives {18, 19} and what to do.
struct MessageRow {
  std::vector<int> numbers;
  std::string says;
  std::string whatToDo;
};

std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  bool inCode = false;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '`') inCode = !inCode;
    if (row[i] == '|' && !inCode) {
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      cells.push_back(cell.substr(cell.find_first_not_of(' ') == std::string::npos ? cell.size()
                                                                                  : cell.find_first_not_of(' ')));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

TEST(GuideStructure, TheMessageReferenceHasEveryMessageOnceInOrderWithWhatToDo) {
  const Document guide = readDocument("docs/GUIDE.md");
  std::vector<MessageRow> rows;
  bool inside = false;
  for (const std::string& line : guide.lines) {
    if (startsWith(line, "### ")) inside = line.find(" Messages") != std::string::npos;
    if (!inside || !startsWith(line, "| ")) continue;
    const std::vector<std::string> cells = cellsOf(line);
    if (cells.size() != 3 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
    MessageRow row;
    std::istringstream numbers(cells[0]);
    for (std::string n; std::getline(numbers, n, ',');) row.numbers.push_back(std::stoi(n));
    row.says = cells[1];
    row.whatToDo = cells[2];
    rows.push_back(row);
  }
  const std::size_t shipped = readText(fs::path(KV6_SOURCE_DIR) / "data" / "MESSAGES.KV6").size();
  ASSERT_GT(shipped, 0u);
  const int count = static_cast<int>(shipped / kMessageRecordSize);
  int expected = 1;
  for (const MessageRow& row : rows) {
    for (int n : row.numbers) {
      EXPECT_EQ(n, expected) << "message " << expected << " missing, repeated or out of order";
      expected = n + 1;
    }
    SCOPED_TRACE("message " + std::to_string(row.numbers.front()));
    EXPECT_FALSE(row.says.empty());
    EXPECT_FALSE(row.whatToDo.empty()) << "no word on what to do";
  }
  EXPECT_EQ(expected - 1, count) << "the shipped message file has " << count << " messages";
}

// The text of the section whose heading starts with `start`, up to the next heading of its
// level or above.
std::string sectionText(const Document& d, const std::string& start) {
  std::string text;
  int level = 0;
  for (const std::string& line : d.lines) {
    std::size_t marks = 0;
    while (marks < line.size() && line[marks] == '#') ++marks;
    const bool heading = marks > 0 && marks < line.size() && line[marks] == ' ';
    if (level > 0 && heading && static_cast<int>(marks) <= level) break;
    if (level == 0 && heading && startsWith(line.substr(marks + 1), start)) level = static_cast<int>(marks);
    if (level > 0) text += line + "\n";
  }
  EXPECT_FALSE(text.empty()) << d.name << " has no section " << start;
  return text;
}

TEST(GuideStructure, TheCommandLineReferenceAndTheInstallListNameEveryCommandAndItsPage) {
  const Document guide = readDocument("docs/GUIDE.md");
  const Document readme = readDocument("README.md");
  const std::string commandLine = sectionText(guide, "3.8 ");
  const std::string installing = sectionText(guide, "1.2 ");
  for (const cli::Command* c : cli::commands()) {
    const std::string name(c->name);
    const std::string page = "kv6c-" + std::string(c->page()) + "(1)";
    SCOPED_TRACE(name);
    EXPECT_NE(commandLine.find(name), std::string::npos) << "3.8 does not name the command";
    EXPECT_NE(commandLine.find(page), std::string::npos) << "3.8 does not name " << page;
    EXPECT_NE(installing.find(page), std::string::npos) << "1.2 does not list " << page << " as installed";
    EXPECT_NE(readme.prose.find("kv6c " + name), std::string::npos) << "the README never names it";
  }
}

}  // namespace
}  // namespace kv6
