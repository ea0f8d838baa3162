// Keys decoded from the bytes real terminals send.
#include "platform/key_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kv6 {
namespace {

// Names the kind of key as well as its number, so a failure shows the difference between an
// extended key and a character whose values happen to be equal.
std::string describe(const Key& k) {
  return k.extended() ? "ext " + std::to_string(k.scan) : "chr " + std::to_string(k.ch);
}

// All keys a burst of bytes gives once the ESC delay has passed: bytes that came in one write
// of the terminal, or (oneWrite false) bytes typed ahead while the package was busy.
std::vector<Key> decode(std::string_view bytes, int escDelay = 25, bool oneWrite = true) {
  KeyParser p(escDelay);
  p.feed(bytes, 1000, oneWrite);
  std::vector<Key> keys;
  while (auto k = p.next(1000 + escDelay)) keys.push_back(*k);
  EXPECT_TRUE(p.empty()) << "bytes left over";
  return keys;
}

// One sequence and the single key it must give. The terminal name only labels failures, so the
// same bytes may appear under several names.
struct SequenceCase {
  const char* terminal;
  std::string bytes;
  Key key;
};

// Captured from xterm (TERM=xterm, normal and application cursor modes) and from a tmux 3.3
// pane (what tmux passes to the program inside), plus rxvt and the Linux console.
const SequenceCase kSequences[] = {
    {"tmux", "\x1bOP", Key::ext(scan::F1)},        {"tmux", "\x1bOQ", Key::ext(scan::F2)},
    {"tmux", "\x1bOR", Key::ext(scan::F3)},        {"tmux", "\x1bOS", Key::ext(scan::F4)},
    {"tmux", "\x1b[15~", Key::ext(scan::F5)},      {"tmux", "\x1b[17~", Key::ext(scan::F6)},
    {"tmux", "\x1b[18~", Key::ext(scan::F7)},      {"tmux", "\x1b[19~", Key::ext(scan::F8)},
    {"tmux", "\x1b[20~", Key::ext(scan::F9)},      {"tmux", "\x1b[21~", Key::ext(scan::F10)},
    {"tmux", "\x1b[A", Key::ext(scan::Up)},        {"tmux", "\x1b[B", Key::ext(scan::Down)},
    {"tmux", "\x1b[D", Key::ext(scan::Left)},      {"tmux", "\x1b[C", Key::ext(scan::Right)},
    {"tmux", "\x1b[1~", Key::ext(scan::Home)},     {"tmux", "\x1b[4~", Key::ext(scan::End)},
    {"tmux", "\x1b[5~", Key::ext(scan::PgUp)},     {"tmux", "\x1b[6~", Key::ext(scan::PgDn)},
    {"tmux", "\x1b[Z", Key::ext(scan::ShiftTab)},  {"tmux", "\x1b[2~", Key::ext(scan::Insert)},
    {"tmux", "\x1b[3~", Key::ext(scan::Delete)},   {"tmux", "\x1b[1;5A", Key::ext(scan::Up)},
    {"tmux", "\x1b[1;2P", Key::ext(scan::F1)},
    {"xterm", "\x1bOP", Key::ext(scan::F1)},       {"xterm", "\x1b[21~", Key::ext(scan::F10)},
    {"xterm", "\x1b[H", Key::ext(scan::Home)},     {"xterm", "\x1b[F", Key::ext(scan::End)},
    {"xterm app", "\x1bOH", Key::ext(scan::Home)}, {"xterm app", "\x1bOF", Key::ext(scan::End)},
    {"xterm app", "\x1bOA", Key::ext(scan::Up)},   {"xterm app", "\x1bOB", Key::ext(scan::Down)},
    {"xterm app", "\x1bOC", Key::ext(scan::Right)}, {"xterm app", "\x1bOD", Key::ext(scan::Left)},
    {"xterm", "\x1b[15;5~", Key::ext(scan::F5)},   {"xterm", "\x1b[1;3H", Key::ext(scan::Home)},
    {"xterm", "\x1b[27;5;13~", Key::chr(10)},      {"kitty", "\x1b[13;5u", Key::chr(10)},
    {"rxvt", "\x1b[11~", Key::ext(scan::F1)},      {"rxvt", "\x1b[14~", Key::ext(scan::F4)},
    {"rxvt", "\x1b[7~", Key::ext(scan::Home)},     {"rxvt", "\x1b[8~", Key::ext(scan::End)},
    {"linux", "\x1b[[A", Key::ext(scan::F1)},      {"linux", "\x1b[[E", Key::ext(scan::F5)},
    {"any", "\r", Key::chr(13)},                   {"any", "\n", Key::chr(10)},
    {"any", "\t", Key::chr(9)},                    {"any", "\x7f", Key::chr(8)},
    {"any", "\x08", Key::chr(8)},                  {"any", "a", Key::chr('a')},
    {"any", "\x01", Key::chr(1)},                  {"any", " ", Key::chr(' ')},
};

// Modifiers on cursor and function keys are lost: "\x1b[1;5A" gives the same Up as "\x1b[A". Enter
// is different, as both forms with modifier 5 give 10 while a plain "\r" gives 13.
TEST(KeyParser, SequencesOfRealTerminals) {
  for (const SequenceCase& c : kSequences) {
    auto keys = decode(c.bytes);
    // The count must hold before keys[0] is read. A wrong count ends the whole test, while a wrong
    // key is reported and the loop goes on.
    ASSERT_EQ(keys.size(), 1u) << c.terminal << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(keys[0], c.key) << c.terminal << " " << testing::PrintToString(c.bytes) << " gave "
                              << describe(keys[0]);
  }
}

TEST(KeyParser, LoneEscResolvesAfterTheDelay) {
  KeyParser p(25);
  p.feed("\x1b", 100);
  EXPECT_FALSE(p.next(100));
  // The ESC came at 100 and is due at 125, so at 110 there are 15 ms left.
  EXPECT_EQ(p.waitMs(110), 15);
  EXPECT_FALSE(p.next(124));
  // The limit is inclusive: 124 is still too early, 125 gives the key.
  EXPECT_EQ(p.next(125), Key::chr(27));
  // With nothing pending there is no time to wait for, which is reported as -1 and not as 0.
  EXPECT_EQ(p.waitMs(125), -1);
}

TEST(KeyParser, SequenceSplitAcrossReadsIsOneKey) {
  KeyParser p(25);
  p.feed("\x1b", 0);
  EXPECT_FALSE(p.next(10));
  p.feed("[", 10);
  EXPECT_FALSE(p.next(20));
  p.feed("1", 20);
  p.feed("5~", 30);
  // At 30 the ESC is older than the 25 ms delay, yet the sequence is complete by then and gives
  // F5. No call to next fell between 25 and 30, where the sequence was still unfinished.
  EXPECT_EQ(p.next(30), Key::ext(scan::F5));
  EXPECT_TRUE(p.empty());
}

TEST(KeyParser, EscapeSequenceCutShortGivesEscThenItsCharacters) {
  // The user pressed ESC then typed "[" (read together, typed ahead): two keys, not a
  // sequence start. (In one write of the terminal the two are Alt+[, dropped: see Bursts.)
  KeyParser p(25);
  p.feed("\x1b[", 0, false);
  EXPECT_FALSE(p.next(5));
  EXPECT_EQ(p.next(25), Key::chr(27));
  EXPECT_EQ(p.next(25), Key::chr('['));
}

TEST(KeyParser, EscDelayComesFromTheParserSetting) {
  KeyParser p(100);
  p.feed("\x1b", 0);
  // 99 ms is far beyond the 25 used elsewhere, so a parser that ignored its constructor argument
  // would fail here.
  EXPECT_FALSE(p.next(99));
  EXPECT_EQ(p.next(100), Key::chr(27));
}

struct BurstCase {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyParser, Bursts) {
  const BurstCase cases[] = {
      {"keys back to back", "\x1b[A\x1bOPab\r",
       {Key::ext(scan::Up), Key::ext(scan::F1), Key::chr('a'), Key::chr('b'), Key::chr(13)}},
      {"ESC ESC", "\x1b\x1b", {Key::chr(27), Key::chr(27)}},
      // An Alt key is not ESC: taken for ESC, it would end a form and lose its entries.
      {"Alt+x dropped", "\x1bx", {}},
      {"Alt+Shift+x dropped", "\x1bX", {}},
      {"Alt+Backspace dropped", "\x1b\x7f", {}},
      {"Alt+space dropped", "\x1b ", {}},
      {"Alt+[ by itself dropped", "\x1b[", {}},
      {"Alt+O by itself dropped", "\x1bO", {}},
      {"Alt keys between others", "a\x1bxb", {Key::chr('a'), Key::chr('b')}},
      {"ESC before Enter", "\x1b\r", {Key::chr(27), Key::chr(13)}},
      {"Alt+F5 of rxvt", "\x1b\x1b[15~", {Key::ext(scan::F5)}},
      {"Alt+Up of PuTTY", "\x1b\x1b[A", {Key::ext(scan::Up)}},
      {"Alt+F1 of rxvt", "\x1b\x1bOP", {Key::ext(scan::F1)}},
      {"Alt+1 is F1", "\x1b" "1", {Key::ext(scan::F1)}},
      {"Alt+9 is F9", "\x1b" "9", {Key::ext(scan::F9)}},
      {"Alt+0 is F10", "\x1b" "0", {Key::ext(scan::F10)}},
      {"unknown CSI dropped whole", "\x1b[24~x", {Key::chr('x')}},
      {"bracketed paste markers dropped", "\x1b[200~hi\x1b[201~", {Key::chr('h'), Key::chr('i')}},
      {"unknown SS3 dropped", "\x1bOjz", {Key::chr('z')}},
      {"NUL dropped", std::string("a\0b", 3), {Key::chr('a'), Key::chr('b')}},
      {"UTF-8 e acute", "\xC3\xA9", {Key::chr(0x82)}},
      {"UTF-8 full block", "\xE2\x96\x88", {Key::chr(0xDB)}},
      {"UTF-8 pound and u umlaut", "\xC2\xA3\xC3\xBC", {Key::chr(0x9C), Key::chr(0x81)}},
      {"UTF-8 not on the PC dropped", "\xE2\x82\xAC" "e", {Key::chr('e')}},
      {"emoji dropped", "\xF0\x9F\x98\x80" "e", {Key::chr('e')}},
      {"stray continuation byte dropped", "\x80z", {Key::chr('z')}},
      {"broken UTF-8 lead dropped", "\xC3z", {Key::chr('z')}},
  };
  for (const BurstCase& c : cases) {
    auto keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), c.keys.size()) << c.what;
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(keys[i], c.keys[i]) << c.what << " key " << i << " gave " << describe(keys[i]);
  }
}

// Keys typed while the package was busy reach it together: ESC and the key after it are the
// two keys (the PC had them queued one by one); whole sequences still are one key.
TEST(KeyParser, KeysTypedAheadAreTheKeysTyped) {
  const BurstCase cases[] = {
      {"ESC then a letter", "\x1bx", {Key::chr(27), Key::chr('x')}},
      {"ESC then a digit is not F1", "\x1b" "1", {Key::chr(27), Key::chr('1')}},
      {"ESC then Y", "\x1bY", {Key::chr(27), Key::chr('Y')}},
      {"ESC ESC", "\x1b\x1b", {Key::chr(27), Key::chr(27)}},
      {"ESC then an arrow", "\x1b\x1b[A", {Key::chr(27), Key::ext(scan::Up)}},
      {"a function key", "\x1b[21~", {Key::ext(scan::F10)}},
      {"arrows and text", "\x1b[Aab\x1bOP", {Key::ext(scan::Up), Key::chr('a'), Key::chr('b'),
                                              Key::ext(scan::F1)}},
  };
  for (const BurstCase& c : cases) {
    auto keys = decode(c.bytes, 25, false);
    ASSERT_EQ(keys.size(), c.keys.size()) << c.what;
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(keys[i], c.keys[i]) << c.what << " key " << i << " gave " << describe(keys[i]);
  }
}

// ESC and the letter in two writes of the terminal (ESC, then the letter within the ESC delay)
// are ESC and the letter, not an Alt key.
TEST(KeyParser, EscAndALetterInTwoWritesAreTwoKeys) {
  KeyParser p(25);
  p.feed("\x1b", 0);
  EXPECT_FALSE(p.next(10));
  p.feed("x", 10);
  EXPECT_EQ(p.next(10), Key::chr(27));
  EXPECT_EQ(p.next(10), Key::chr('x'));
  EXPECT_TRUE(p.empty());
  // Alt+1 in one write is F1 even after other keys.
  p.feed("a\x1b" "1", 20);
  EXPECT_EQ(p.next(20), Key::chr('a'));
  EXPECT_EQ(p.next(20), Key::ext(scan::F1));
}

TEST(KeyParser, Utf8SplitAcrossReadsWaitsForItsLastByte) {
  KeyParser p(25);
  p.feed("\xE2\x96", 0);
  EXPECT_FALSE(p.next(5));
  p.feed("\x91", 6);
  // E2 announces three bytes, so the third one completes the character and it is given at once,
  // without waiting for the delay.
  EXPECT_EQ(p.next(6), Key::chr(0xB0));
}

TEST(KeyParser, Utf8CutShortIsDroppedAfterTheDelay) {
  KeyParser p(25);
  p.feed("\xE2\x96", 0);
  EXPECT_FALSE(p.next(24));
  // Nothing comes out at 24 or at 25, but for different reasons: first the bytes are still held,
  // then they are dropped. Only the check of empty tells the two apart.
  EXPECT_FALSE(p.next(25));
  EXPECT_TRUE(p.empty());
  // A later key must not be taken for the missing third byte.
  p.feed("k", 30);
  EXPECT_EQ(p.next(30), Key::chr('k'));
}

// Whatever comes, in whatever pieces, typed ahead or not: the parser gives keys and, once the
// ESC delay has passed, holds no byte back. Printable characters outside any ESC come through.
TEST(KeyParser, AnyBytesInAnyPiecesDrainWithoutLeftovers) {
  std::mt19937 random(1);
  const std::string alphabet = std::string("\x1b[O;0159~AZPx \x7f\r\xc3\xa9\xe2\x96", 19);
  for (int round = 0; round < 300; ++round) {
    KeyParser p(25);
    long long now = 0;
    std::string fed;
    for (int piece = 0; piece < 8; ++piece) {
      std::string bytes;
      const int length = static_cast<int>(random() % 6) + 1;
      for (int i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
      now += static_cast<long long>(random() % 40);
      p.feed(bytes, now, random() % 2 == 0);
      fed += bytes;
      while (p.next(now)) {
      }
    }
    while (p.next(now + 25)) {
    }
    EXPECT_TRUE(p.empty()) << testing::PrintToString(fed);
  }
  // Text without ESC, in any pieces, is the same text.
  KeyParser p(25);
  std::string typed;
  const std::string text = "Lumber delivered 12/15/86";
  for (std::size_t at = 0; at < text.size(); at += 3) {
    p.feed(text.substr(at, 3), static_cast<long long>(at), at % 2 == 0);
    while (auto k = p.next(static_cast<long long>(at))) typed.push_back(static_cast<char>(k->ch));
  }
  EXPECT_EQ(typed, text);
}

// Only a whole number from 0 to 1000 is accepted; everything else gives 25. So 1001 is not cut
// down to 1000, and "12ms" is not read as 12.
TEST(KeyParser, EscDelayFromEnvironment) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, 25}, {"", 25}, {"10", 10}, {"0", 0}, {"1000", 1000},
      {"1001", 25},  {"-5", 25}, {"abc", 25}, {"12ms", 25},
  };
  for (const auto& [text, ms] : cases)
    EXPECT_EQ(escDelayFromEnvironment(text), ms) << (text ? text : "(unset)");
}

}  // namespace
}  // namespace kv6
