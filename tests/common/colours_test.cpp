// Display kinds, colour roles and the symbol characters.
#include <gtest/gtest.h>

#include "common/colours.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

TEST(DisplayKind, FourCodesGiveTheTwoFlags) {
  struct Case {
    std::string_view mode;
    bool known, useColour, usePages;
  };
  // The match is exact: a single upper-case letter, so "c" and "CD" are as unknown as "X". The two
  // flags vary independently: "N" gives pages without colour and "D" gives colour without pages.
  for (const Case& c : {Case{"M", true, false, false}, Case{"N", true, false, true},
                        Case{"C", true, true, true}, Case{"D", true, true, false},
                        // Anything else is no display kind and counts as the default "M".
                        Case{"", false, false, false}, Case{"c", false, false, false},
                        Case{"CD", false, false, false}, Case{"X", false, false, false}}) {
    SCOPED_TRACE(std::string(c.mode));
    EXPECT_EQ(isDisplayKind(c.mode), c.known);
    DisplayKind kind = displayKind(c.mode);
    EXPECT_EQ(kind.useColour, c.useColour);
    EXPECT_EQ(kind.usePages, c.usePages);
  }
}

TEST(ColourRoles, EachRoleHasItsColourAndMonochromeForm) {
  struct Case {
    ColourRole role;
    std::string_view name;
    uint8_t colourAttr, monoAttr;
  };
  // makeAttr takes the foreground first, then the background. Accent and Note look alike in colour
  // and differ only in monochrome, 7 against 15. Hidden has equal foreground and background in
  // both forms, so text written in it cannot be seen. The 16 added to Message's monochrome
  // foreground asks for blinking.
  const Case cases[] = {
      {ColourRole::Screen, "screen", makeAttr(0, 3), makeAttr(7, 0)},
      {ColourRole::Title, "title", makeAttr(0, 7), makeAttr(7, 0)},
      {ColourRole::Accent, "accent", makeAttr(1, 7), makeAttr(7, 0)},
      {ColourRole::Note, "note", makeAttr(1, 7), makeAttr(15, 0)},
      {ColourRole::Prompt, "prompt", makeAttr(0, 6), makeAttr(15, 0)},
      {ColourRole::Message, "message", makeAttr(14, 0), makeAttr(15 + 16, 0)},
      {ColourRole::Status, "status", makeAttr(0, 7), makeAttr(15, 0)},
      {ColourRole::Hidden, "hidden", makeAttr(3, 3), makeAttr(0, 0)},
      {ColourRole::Symbol, "symbol", makeAttr(15, 0), makeAttr(15, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(roleAttr(c.role, true), c.colourAttr);
    EXPECT_EQ(roleAttr(c.role, false), c.monoAttr);
  }
}

TEST(ColourRoles, SettingARoleColoursWhatIsWrittenNext) {
  test::Harness h;
  TextScreen& s = h.machine.screen;
  // Starting from 5 lets the test tell a border left alone from one that a role has set to 0.
  s.setBorder(5);
  setColour(s, ColourRole::Prompt, true);
  s.writeAt(3, 3, "P");
  EXPECT_EQ(s.attrAt(3, 3), makeAttr(0, 6));
  EXPECT_EQ(s.border(), 5) << "only the screen role sets the border";
  setColour(s, ColourRole::Screen, true);
  EXPECT_EQ(s.border(), 0);
  setColour(s, ColourRole::Message, false);
  s.writeAt(24, 2, "M");
  EXPECT_EQ(s.attrAt(24, 2) & 0x80, 0x80) << "monochrome messages blink";
}

TEST(Symbols, DefaultsAndAnyCodeShownAsItself) {
  SessionState session;
  setDefaultSymbols(session);
  std::string defaults;
  // Symbol numbers run from 1 to 9. symbolCodes is indexed by the number itself, while
  // kSymbolCharacters starts at 0 and needs the number less one.
  for (int n = 1; n <= 9; ++n) defaults.push_back(static_cast<char>(symbolChar(session, n)));
  EXPECT_EQ(defaults, "=-.:<>XS*");
  EXPECT_EQ(kSymbolCharacters[symbol::milestone - 1].label, " Project Milestone Character Value ");
  EXPECT_EQ(defaultSymbolCode(symbol::critical), '=');
  EXPECT_EQ(defaultSymbolCode(symbol::noDependencies), 'S');

  struct Case {
    int16_t code;
    uint8_t shown;
  };
  // Codes above 127 must come back unchanged, and 0 is a code like the others, not a request for
  // the default.
  for (const Case& c : {Case{219, 219}, Case{0, 0}, Case{255, 255}, Case{65, 'A'}}) {
    session.symbolCodes[symbol::finished] = c.code;
    EXPECT_EQ(symbolChar(session, symbol::finished), c.shown) << c.code;
  }
  // 0 and 10 lie just outside the symbol numbers and give a blank.
  EXPECT_EQ(symbolChar(session, 0), ' ');
  EXPECT_EQ(symbolChar(session, 10), ' ');
}

}  // namespace
}  // namespace kv6
