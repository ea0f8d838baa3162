// Script playback and the key reader.
#include <gtest/gtest.h>

#include <deque>

#include "common/demo_playback.h"
#include "common/frame.h"
#include "common/keyboard.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// The viewer's keyboard: counts polls; a key can be set to arrive at a given poll.
class ViewerKeys : public KeySource {
 public:
  // Only the front of pending_ is looked at, so keys must be queued in ascending order of poll.
  // The poll number counts from the construction of this object, not from the start of a pause.
  void arriveAtPoll(int poll, Key k) { pending_.push_back({poll, k}); }
  void press(Key k) { waiting_.push_back(k); }
  std::optional<Key> poll() override {
    ++polls;
    if (!waiting_.empty()) return take();
    // With >= a key whose poll was spent on a key from waiting_ is still delivered at the next
    // free poll.
    if (!pending_.empty() && polls >= pending_.front().first) {
      Key k = pending_.front().second;
      pending_.pop_front();
      return k;
    }
    return std::nullopt;
  }
  Key wait() override {
    ++waits;
    // Throwing instead of blocking makes a test fail when the code waits for a key that was not
    // supplied. Keys queued with arriveAtPoll are not considered here; they come out through
    // poll() only.
    if (waiting_.empty()) throw NoMoreKeys();
    return take();
  }
  int polls = 0;
  int waits = 0;

 private:
  // The caller must have checked that waiting_ is not empty.
  Key take() {
    Key k = waiting_.front();
    waiting_.pop_front();
    return k;
  }
  std::deque<Key> waiting_;
  std::deque<std::pair<int, Key>> pending_;
};

// A demo-mode program on a machine that shares the harness's display, disk and clock but reads
// keys from ViewerKeys. Tests must look at this machine's screen, not at the one inside the
// harness.
struct DemoFixture {
  explicit DemoFixture(std::string_view script, std::string_view speed = "500")
      : machine(h.display, viewer, h.disk, h.clock, h.devices),
        ctx{h.session, machine, h.script},
        rt(ctx, ProgramId::KV6C) {
    h.session.demoScript = "SCRIPT1.FIL";
    h.session.demoColour = "Y";
    h.session.demoSpeed = std::string(speed);
    h.script.open = true;
    h.script.name = "SCRIPT1.FIL";
    h.script.content = std::string(script);
    // Runs last, when the session and the script are already filled in.
    startProgram(rt);
  }
  // Ask for no more keys than the script holds: reading past its end throws HandOverSignal.
  std::vector<Key> keys(int n) {
    std::vector<Key> out;
    for (int i = 0; i < n; ++i) out.push_back(readScriptKey(rt));
    return out;
  }
  // The order of these members matters: machine refers to h and viewer, ctx to machine, and rt to
  // ctx, so each must be constructed after what it uses.
  test::Harness h;
  ViewerKeys viewer;
  Machine machine;
  Context ctx;
  Runtime rt;
};

constexpr Key kNone = kNoKey;
Key ch(char c) { return Key::chr(static_cast<uint8_t>(c)); }

struct KeyCase {
  std::string_view name;
  std::string_view script;
  std::vector<Key> keys;
};

TEST(ScriptKeys, ScriptTextGivesTheseKeys) {
  // A byte of 128 or more counts as the byte less 128, and this happens before commands are
  // recognised: 141 gives 13 (RETURN), 0xde gives 94 (the caret) and 0xa7 gives 39 (the apostrophe
  // that opens a comment). The character after a caret serves as the scan code, so a semicolon,
  // 59, is F1 and H, 72, is Up.
  const KeyCase cases[] = {
      {"plain characters across lines", "AB\r\nC 1\r\n", {ch('A'), ch('B'), ch('C'), ch(' '), ch('1')}},
      {"caret and semicolon give F1", "^;X\r\n", {Key::ext(scan::F1), ch('X')}},
      {"caret H is Up, caret D is F10", "^H^D\r\n", {Key::ext(scan::Up), Key::ext(scan::F10)}},
      {"byte 141 is RETURN, 137 TAB, 136 BACKSPACE, 155 ESC", "\x8d\x89\x88\x9b\r\n",
       {ch(13), ch(9), ch(8), ch(27)}},
      {"Shift+Tab written as caret and byte 143", "^\x8f\r\n", {Key::ext(scan::ShiftTab)}},
      {"a high byte stands for a command too", "\xdeP\xa7skipped\r\nQ\r\n",
       {Key::ext('P'), ch('Q')}},
      {"comment line gives no key", "'SAY HELLO\r\nZ\r\n", {ch('Z')}},
      {"comment after keys", "AB'CD\r\nE\r\n", {ch('A'), ch('B'), ch('E')}},
      {"an empty line is one empty key", "A\r\n\r\nB\r\n", {ch('A'), kNone, ch('B')}},
      {"caret at a line end takes the next line's first character", "^\r\nKL\r\n",
       {Key::ext('K'), ch('L')}},
      {"caret before an empty line", "^\r\n\r\nM\r\n", {kNone, ch('M')}},
      {"pause digit on the next line", "%\r\n2N\r\n", {ch('N')}},
      {"line ends of a lone LF", "A\nB\n", {ch('A'), ch('B')}},
      {"last line without a line end", "A\r\nB", {ch('A'), ch('B')}},
      {"pause of a letter is zero units", "%XA\r\n", {ch('A')}},
      {"byte 128 is code 0", "\x80Y\r\n", {kNone, ch('Y')}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    DemoFixture f(c.script);
    std::vector<Key> got = f.keys(static_cast<int>(c.keys.size()));
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(got[i].ch, c.keys[i].ch) << "key " << i;
      EXPECT_EQ(got[i].scan, c.keys[i].scan) << "key " << i;
    }
    // The pauses in these scripts have non-zero or non-digit units, so nothing may fall back on
    // waiting for the viewer.
    EXPECT_EQ(f.viewer.waits, 0);
  }
}

TEST(ScriptKeys, CaptionIsWrittenAndTheCursorStays) {
  // The four digits are row 10 and column 05. rowText counts from 0, so column 5 is offset 4
  // below. The same call that writes the caption goes on to the next line for its key.
  DemoFixture f("@1005HELLO THERE\r\nK\r\n");
  TextScreen& s = f.machine.screen;
  s.color(14, 1);
  s.locate(7, 33);
  EXPECT_EQ(readScriptKey(f.rt), ch('K')) << "no key from the caption line";
  EXPECT_EQ(s.rowText(10).substr(4, 11), "HELLO THERE");
  EXPECT_EQ(s.attrAt(10, 5), makeAttr(14, 1)) << "in the colours in use";
  EXPECT_EQ(s.cursorRow(), 7);
  EXPECT_EQ(s.cursorCol(), 33);
}

TEST(ScriptKeys, CaptionStopsAtTheRightEdgeOfTheScreen) {
  // 30 characters from column 71 of row 25: ten are written, nothing wraps or scrolls.
  DemoFixture f("@2571" + std::string(30, 'W') + "\r\nK\r\n");
  TextScreen& s = f.machine.screen;
  // Text in row 1 would move if writing at the bottom right corner scrolled the screen.
  s.writeAt(1, 1, "TOP ROW");
  s.writeAt(25, 1, "FOOTER");
  EXPECT_EQ(readScriptKey(f.rt), ch('K'));
  EXPECT_EQ(s.rowText(25).substr(70), std::string(10, 'W'));
  EXPECT_EQ(s.rowText(25).substr(0, 6), "FOOTER");
  EXPECT_EQ(s.rowText(1).substr(0, 7), "TOP ROW") << "the screen did not scroll";
}

TEST(ScriptKeys, CaptionRestOfLineIsSkipped) {
  // The caption comes after two keys on its line, so it is written only during the third read,
  // which then finds C on the next line.
  DemoFixture f("AB@0101X\r\nC\r\n");
  EXPECT_EQ(f.keys(3), (std::vector<Key>{ch('A'), ch('B'), ch('C')}));
  EXPECT_EQ(f.machine.screen.charAt(1, 1), 'X');
}

// A unit is demoSpeed polls and the polls every unit has whatever the speed.
TEST(ScriptPause, PollsDemoSpeedTimesPerUnitAndTheAddedPolls) {
  constexpr int added = kPollsAddedPerUnit;
  struct Case {
    std::string_view script;
    std::string_view speed;
    int polls;
  };
  for (const Case& c : {Case{"%3X\r\n", "500", 3 * (500 + added)},
                        Case{"%1X\r\n", "1500", 1500 + added},
                        Case{"%9X\r\n", "1000", 9 * (1000 + added)}, Case{"%0X\r\n", "500", 0}}) {
    SCOPED_TRACE(std::string(c.script) + " speed " + std::string(c.speed));
    DemoFixture f(c.script, c.speed);
    // A digit of 0 waits for a viewer's key instead of polling. Without a key ready,
    // ViewerKeys::wait would throw, and the expected count of 0 polls would never be checked.
    if (c.script[1] == '0') f.viewer.press(ch('v'));
    EXPECT_EQ(readScriptKey(f.rt), ch('X'));
    EXPECT_EQ(f.viewer.polls, c.polls);
    // The pause sleeps kPollDelayMs for each poll, so the sleep total follows from the poll count;
    // the wait of %0 adds nothing.
    EXPECT_EQ(f.h.clock.slept(), static_cast<long>(c.polls) * kPollDelayMs);
  }
}

TEST(ScriptPause, AnyOtherKeyEndsThePauseAndIsThrownAway) {
  for (Key k : {ch('q'), ch(13), Key::ext(scan::F1), Key::ext(scan::Down)}) {
    DemoFixture f("%5X\r\n");
    // Five units at speed 500 take at least 2500 polls, so poll 700 falls well inside the pause
    // and must be the last one made.
    f.viewer.arriveAtPoll(700, k);
    EXPECT_EQ(readScriptKey(f.rt), ch('X'));
    EXPECT_EQ(f.viewer.polls, 700);
    EXPECT_EQ(f.viewer.poll(), std::nullopt) << "the key was used up";
  }
}

TEST(ScriptPause, ZeroWaitsForTheViewerAndSwallowsTheKey) {
  DemoFixture f("%0Y\r\n");
  // N differs from the script's Y, so the result shows that the viewer's key ended the wait and
  // was not returned as input.
  f.viewer.press(ch('N'));
  EXPECT_EQ(readScriptKey(f.rt), ch('Y'));
  EXPECT_EQ(f.viewer.waits, 1);
}

TEST(ScriptPause, EscapeRestartsTheDemo) {
  DemoFixture f("%5X\r\nMORE\r\n");
  f.viewer.arriveAtPoll(10, ch(27));
  try {
    readScriptKey(f.rt);
    // Without this line a normal return would skip the catch block and let the test pass.
    FAIL() << "no hand-over";
  } catch (const HandOverSignal& signal) {
    EXPECT_EQ(signal.target, "KV6D");
  }
  EXPECT_FALSE(f.h.script.open) << "all files closed";
}

TEST(ScriptPause, F10ReturnsToTheSystemWithTheScreenReset) {
  DemoFixture f("%5X\r\n");
  f.h.session.displayMode = "C";
  // Started again so that the program takes up display kind "C", which has the pages that
  // setActivePage(1) needs.
  startProgram(f.rt);
  f.machine.screen.setActivePage(1);
  f.machine.screen.color(0, 3);
  f.machine.screen.writeAt(3, 3, "SCREEN");
  f.viewer.arriveAtPoll(3, Key::ext(scan::F10));
  EXPECT_THROW(readScriptKey(f.rt), QuitSignal);
  TextScreen& s = f.machine.screen;
  EXPECT_EQ(s.activePage(), 0);
  EXPECT_EQ(s.visiblePage(), 0);
  EXPECT_EQ(s.currentAttr(), makeAttr(7, 0));
  EXPECT_EQ(s.rowText(3), std::string(80, ' '));
}

TEST(ScriptEnd, TheDemonstrationStartsAgain) {
  DemoFixture f("A\r\n");
  EXPECT_EQ(readScriptKey(f.rt), ch('A'));
  try {
    readScriptKey(f.rt);
    FAIL() << "read past the end";
  } catch (const HandOverSignal& signal) {
    EXPECT_EQ(signal.target, "KV6D");
  }
  EXPECT_FALSE(f.h.script.open);
}

TEST(ScriptHandOver, TheNextProgramStartsOnTheNextLine) {
  // When A has been read, "BC" is still held in the first runtime's line buffer. The script
  // position lives in the shared context, so the new runtime starts with an empty buffer at "DEF".
  DemoFixture f("ABC\r\nDEF\r\n");
  EXPECT_EQ(readScriptKey(f.rt), ch('A'));
  Runtime next(f.ctx, ProgramId::KV6S);  // a hand-over: the old runtime is gone
  startProgram(next);
  EXPECT_EQ(readScriptKey(next), ch('D'));
  EXPECT_EQ(readScriptKey(next), ch('E'));
}

// Two real programs handing over through the dispatcher, each reading keys with readKey.
class ReadingProgram : public Program {
 public:
  // An empty next marks the last program of the chain. The log belongs to the test and must
  // outlive the programs, which the dispatcher creates and drops.
  ReadingProgram(Context& ctx, ProgramId id, std::string next, std::string* log)
      : Program(ctx), id_(id), next_(std::move(next)), log_(log) {}
  void run() override {
    // The runtime is local to run(), so the unread rest of the current script line is lost when
    // the program hands over.
    Runtime rt(context(), id_);
    startProgram(rt);
    for (int i = 0; i < 2; ++i) log_->push_back(static_cast<char>(readKey(rt).ch));
    log_->push_back('|');
    if (next_.empty()) quitToSystem();
    handOver(next_);
  }

 private:
  ProgramId id_;
  std::string next_;
  std::string* log_;
};

TEST(ScriptHandOver, ProgramsReadOnFromTheNextLineThroughTheDispatcher) {
  // XX and YY are the unread ends of lines and vanish at each hand-over. KV6S starts on the
  // comment line, passes over it and reads CD from the line after.
  DemoFixture f("ABXX\r\n'COMMENT\r\nCDYY\r\nEF\r\n");
  std::string log;
  ProgramRegistry registry;
  registry.add("KV6C", [&](Context& c) {
    return std::make_unique<ReadingProgram>(c, ProgramId::KV6C, "KV6S", &log);
  });
  registry.add("KV6S", [&](Context& c) {
    return std::make_unique<ReadingProgram>(c, ProgramId::KV6S, "KV6R", &log);
  });
  registry.add("KV6R", [&](Context& c) {
    return std::make_unique<ReadingProgram>(c, ProgramId::KV6R, "", &log);
  });
  EXPECT_EQ(runPrograms(registry, "KV6C", f.ctx), "KV6R");
  EXPECT_EQ(log, "AB|CD|EF|");
}

TEST(KeyReader, KeyboardOutsideDemoScriptInDemo) {
  DemoFixture f("S\r\n");
  // Queued before the script is read: if readKey went to the keyboard in demo mode, it would
  // return k here.
  f.viewer.press(ch('k'));
  EXPECT_EQ(readKey(f.rt), ch('S')) << "demo mode: the script";
  EXPECT_EQ(readKeyboard(f.rt), ch('k')) << "always the keyboard";
  // An empty demoScript is enough to switch readKey to the keyboard, even though the script file
  // is still open.
  f.h.session.demoScript.clear();
  f.viewer.press(ch('m'));
  EXPECT_EQ(readKey(f.rt), ch('m'));
  EXPECT_EQ(pollKeyboard(f.rt), std::nullopt);
  f.viewer.press(ch('p'));
  EXPECT_EQ(pollKeyboard(f.rt), ch('p'));
}

TEST(KeyReader, DemoSpeedValue) {
  SessionState s;
  // An empty speed counts as 0, and a leading blank does not spoil the number.
  for (auto [text, value] : {std::pair{"500", 500}, {"5500", 5500}, {"", 0}, {" 1000", 1000}}) {
    s.demoSpeed = text;
    EXPECT_EQ(demoSpeedValue(s), value) << text;
  }
}

}  // namespace
}  // namespace kv6
