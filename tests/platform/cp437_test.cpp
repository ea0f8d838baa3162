// The PC character set shown as Unicode and read back.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kv6 {
namespace {

// Checks the translation between the 256 PC character codes and Unicode in both directions, and
// the UTF-8 form sent out. A table of sampled codes is compared with cp437ToUnicode. Two loops
// then test rules that must hold for the whole range: no glyph is used twice, codes convert back
// to themselves, and no code yields a control character. The reverse direction, unicodeToCp437, is
// also given look-alikes and characters that have no PC code.
struct GlyphCase {
  int code;
  char32_t unicode;
  const char* what;
};

// Codes the package's screens draw, and a sample of every region of the table.
const GlyphCase kGlyphs[] = {
    {0x00, U' ', "NUL shows blank"},
    {0x01, U'\u263A', "smiley"},
    {0x03, U'\u2665', "heart"},
    {0x07, U'\u2022', "bullet"},
    {0x0F, U'\u263C', "sun"},
    {0x10, U'\u25BA', "triangle right (field start mark)"},
    {0x11, U'\u25C4', "triangle left (field end mark)"},
    {0x18, U'\u2191', "arrow up"},
    {0x19, U'\u2193', "arrow down"},
    {0x1A, U'\u2192', "arrow right"},
    {0x1B, U'\u2190', "arrow left"},
    {0x1F, U'\u25BC', "triangle down"},
    {0x20, U' ', "space"},
    {0x41, U'A', "letter"},
    {0x7E, U'~', "tilde"},
    {0x7F, U'\u2302', "house"},
    {0x80, U'\u00C7', "C cedilla"},
    {0x81, U'\u00FC', "u umlaut"},
    {0x82, U'\u00E9', "e acute"},
    {0x9B, U'\u00A2', "cent"},
    {0x9E, U'\u20A7', "peseta"},
    {0xA8, U'\u00BF', "inverted question mark"},
    {0xB0, U'\u2591', "light shade"},
    {0xB1, U'\u2592', "medium shade"},
    {0xB2, U'\u2593', "dark shade"},
    {0xB3, U'\u2502', "box vertical"},
    {0xBA, U'\u2551', "double vertical"},
    {0xC4, U'\u2500', "box horizontal"},
    {0xC5, U'\u253C', "box cross"},
    {0xC9, U'\u2554', "double top left"},
    {0xCD, U'\u2550', "double horizontal"},
    {0xDA, U'\u250C', "box top left"},
    {0xDB, U'\u2588', "full block"},
    {0xDC, U'\u2584', "lower half block"},
    {0xDF, U'\u2580', "upper half block"},
    {0xE0, U'\u03B1', "alpha"},
    {0xE1, U'\u00DF', "sharp s"},
    {0xE3, U'\u03C0', "pi"},
    {0xEC, U'\u221E', "infinity"},
    {0xF1, U'\u00B1', "plus-minus"},
    {0xF8, U'\u00B0', "degree"},
    {0xFB, U'\u221A', "square root"},
    {0xFE, U'\u25A0', "black square"},
    {0xFF, U'\u00A0', "no-break space"},
};

TEST(Cp437, CodesShowTheirPcCharacters) {
  for (const GlyphCase& c : kGlyphs)
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(c.code)), c.unicode)
        << "code " << c.code << " (" << c.what << ")";
}

TEST(Cp437, EveryCodeReadsBackFromWhatItShows) {
  std::set<char32_t> shown;
  // Starts at 1 because codes 0 and 32 both show a blank. With 0 included, the insert would fail
  // at 32, and 0 would read back as 32.
  for (int code = 1; code < 256; ++code) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(shown.insert(u).second) << "code " << code << " shows a character already used";
    auto back = unicodeToCp437(u);
    // Must be an ASSERT: the optional is dereferenced on the next line.
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code) << "code " << code;
  }
}

TEST(Cp437, NoCodeShowsAControlCharacter) {
  // A control character would move the terminal's cursor instead of showing a glyph.
  for (int code = 0; code < 256; ++code) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(code));
    // Covers the control characters below 0x20, DEL at 0x7F and the second control block 0x80 to
    // 0x9F. The bound stops short of 0xA0 because code 0xFF shows exactly that character.
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "code " << code;
  }
}

// Of the two codes that show a blank, the reverse lookup must choose 32, so a typed space is never
// stored as code 0.
TEST(Cp437, BlankIsSpaceNotNul) { EXPECT_EQ(unicodeToCp437(U' '), 32); }

struct TypedCase {
  char32_t unicode;
  int code;  // -1: not in the PC character set
};

TEST(Cp437, TypedCharactersAndLookAlikes) {
  const TypedCase cases[] = {
      {U'\u00E9', 0x82}, {U'\u00F1', 0xA4}, {U'\u00C4', 0x8E}, {U'\u00A3', 0x9C},
      {U'\u03B2', 0xE1},  // beta typed gives the PC's sharp s / beta
      {U'\u03BC', 0xE6},  // Greek mu and the micro sign share 0xE6
      {U'\u00B5', 0xE6},  {U'\u2126', 0xEA}, {U'\u20AC', -1},  // euro: not on the PC
      {U'\u00E3', -1},    {U'\U0001F600', -1},
  };
  for (const TypedCase& c : cases) {
    auto code = unicodeToCp437(c.unicode);
    // A row with -1 wants an empty result, not some substitute code such as a question mark.
    if (c.code < 0) {
      EXPECT_FALSE(code.has_value()) << "U+" << std::hex << static_cast<unsigned>(c.unicode);
    } else {
      ASSERT_TRUE(code.has_value()) << "U+" << std::hex << static_cast<unsigned>(c.unicode);
      EXPECT_EQ(*code, c.code) << "U+" << std::hex << static_cast<unsigned>(c.unicode);
    }
  }
}

TEST(Cp437, Utf8OfShownCharacters) {
  const std::pair<int, const char*> cases[] = {
      {0x41, "A"}, {0x82, "\xC3\xA9"}, {0xDB, "\xE2\x96\x88"}, {0x10, "\xE2\x96\xBA"},
      {0x00, " "}, {0xFF, "\xC2\xA0"},
  };
  // Code 0 must come out as a real space: a NUL byte in the output would not take up a column.
  for (const auto& [code, utf8] : cases) EXPECT_EQ(cp437ToUtf8(static_cast<uint8_t>(code)), utf8) << code;
  std::string wide;
  // The four-byte form is tested on appendUtf8 directly. U+1F600 has no PC code, as the table of
  // typed characters shows, so cp437ToUtf8 can never produce it.
  appendUtf8(wide, U'\U0001F600');
  EXPECT_EQ(wide, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace kv6
