// The file-error trap and its per-program policies.
#include <gtest/gtest.h>

#include <deque>

#include "common/error_trap.h"
#include "common/frame.h"
#include "common/messages.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

constexpr std::string_view kFile = "B:PLAN.KVC";
constexpr Key kReturn = Key::chr(13);
constexpr Key kEscape = Key::chr(27);

// Wraps the harness keys and records row 24 each time a program waits for a key, so a test can
// see what the message line showed at every wait.
class WatchedKeys : public KeySource {
 public:
  // Must be called before the first wait(), which reads the screen through this pointer. The
  // screen is not owned and has to outlive the waits.
  void watch(const TextScreen* screen) { screen_ = screen; }
  void press(Key k) { keys_.push_back(k); }
  std::optional<Key> poll() override {
    if (keys_.empty()) return std::nullopt;
    return take();
  }
  Key wait() override {
    if (keys_.empty()) throw NoMoreKeys();
    // Recorded before the key is taken, so there is one entry for each key consumed by a wait,
    // ignored keys included. Offset 1 and length 78 pick columns 2 to 79, the message area of row
    // 24.
    messageLines.push_back(screen_->rowText(24).substr(1, 78));
    return take();
  }
  std::vector<std::string> messageLines;

 private:
  Key take() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  const TextScreen* screen_ = nullptr;
  std::deque<Key> keys_;
};

// A harness whose machine reads keys from WatchedKeys.
struct TrapFixture {
  explicit TrapFixture(ProgramId program, bool withMessages = true)
      : machine(h.display, keys, h.disk, h.clock, h.devices),
        ctx{h.session, machine, h.script},
        rt(ctx, program) {
    // The keys are constructed before the machine that uses them, so the screen can only be handed
    // over here, and before anything waits for a key.
    keys.watch(&machine.screen);
    if (withMessages) h.install("MESSAGES.KV6");
    startProgram(rt);
  }
  int write(int location = 7, const TrapOptions& options = {}) {
    // The trap may call this operation more than once, as a retry does, so it must be repeatable.
    // The location is the number that ends up in errorLines.
    return trapped(rt, location, [&] { return h.disk.writeFile(kFile, "DATA"); }, options);
  }
  // No test creates B:NONE.KVC, so a call is a plain way to cause a file-not-found failure, number
  // 53, which needs no dialogue.
  int read(int location = 9) {
    std::string bytes;
    return trapped(rt, location, [&] { return h.disk.readFile("B:NONE.KVC", bytes); });
  }
  std::string row(int r) const { return machine.screen.rowText(r); }
  TextScreen& screen() { return machine.screen; }

  test::Harness h;
  WatchedKeys keys;
  Machine machine;
  Context ctx;
  Runtime rt;
};

// Padded, or cut, to 78 characters to compare equal with a recorded message line.
std::string text(int n) {
  std::string t(builtInMessage(n));
  t.resize(78, ' ');
  return t;
}

TEST(RetryDialogue, WriteProtectedDiskShowsText38UntilReturnThenRepeats) {
  TrapFixture f(ProgramId::KV6C);
  // Makes the count checked below cover only this test's own writes.
  f.h.disk.resetCounts();
  f.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  // In KV6C the dialogue reacts to RETURN and ESC; another key leads to a new wait with the
  // message still showing. Five keys therefore give five recorded lines but a single repeat.
  for (Key k : {Key::chr('x'), Key::ext(scan::F1), Key::chr(' '), Key::ext(scan::Down), kReturn})
    f.keys.press(k);

  EXPECT_EQ(f.write(41), 0);
  EXPECT_EQ(f.h.disk.count(DiskOp::Write), 2) << "tried, then repeated once after RETURN";
  EXPECT_EQ(f.h.readFile(kFile), "DATA");
  ASSERT_EQ(f.keys.messageLines.size(), 5u) << "four ignored keys, then RETURN";
  for (const std::string& line : f.keys.messageLines) EXPECT_EQ(line, text(38));
  // The log is filled from entry 1, with the error number in one array and the location in the
  // other under the same index.
  EXPECT_EQ(f.h.session.errorNumbers[1], 70);
  EXPECT_EQ(f.h.session.errorLines[1], 41);
  EXPECT_EQ(f.rt.traceCount, 1);
  EXPECT_FALSE(f.rt.failureFlag) << "the repeated operation succeeded";
  EXPECT_EQ(f.rt.diskErrorMode, diskmode::normal);
  EXPECT_EQ(f.row(24).substr(1, 78), std::string(78, ' '));
}

TEST(RetryDialogue, EachRepeatThatFailsAgainAsksAgain) {
  TrapFixture f(ProgramId::KV6R);
  f.h.disk.failAt(DiskOp::Write, 1, err::diskNotReady);
  f.h.disk.failAt(DiskOp::Write, 2, err::diskNotReady);
  f.keys.press(kReturn);
  // Two failures need two RETURNs: try, fail, RETURN, fail, RETURN, succeed. Each failed try is
  // logged separately, which is why traceCount ends at 2.
  f.keys.press(kReturn);
  EXPECT_EQ(f.write(), 0);
  ASSERT_EQ(f.keys.messageLines.size(), 2u);
  EXPECT_EQ(f.keys.messageLines[0], text(46));
  EXPECT_EQ(f.h.session.errorNumbers[2], 71);
  EXPECT_EQ(f.rt.traceCount, 2);
}

TEST(RetryDialogue, EscapeGivesTheOperationUp) {
  TrapFixture f(ProgramId::KV6C);
  // A persistent failure keeps the operation from succeeding, so only ESC can end the dialogue.
  // RETURN causes one repeat, q is ignored, and ESC returns the error to the caller.
  f.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied, /*persistent=*/true);
  f.keys.press(kReturn);
  f.keys.press(Key::chr('q'));
  f.keys.press(kEscape);
  EXPECT_EQ(f.write(), err::permissionDenied);
  EXPECT_TRUE(f.rt.failureFlag);
  EXPECT_FALSE(f.h.hasFile(kFile));
  EXPECT_EQ(f.rt.traceCount, 2) << "the first try and the one repeat";
  EXPECT_EQ(f.row(24).substr(1, 78), std::string(78, ' ')) << "message line cleared";
}

TEST(RetryDialogue, KeysComeFromTheKeyboardEvenInDemoMode) {
  TrapFixture f(ProgramId::KV6C);
  // A key read through the script would move its position and fill lineBuffer; the checks at the
  // end show both untouched.
  f.h.session.demoScript = "SCRIPT1.FIL";
  f.h.script.open = true;
  f.h.script.content = "\x8d\x8d\r\n";  // two RETURNs the dialogue must not take
  f.h.disk.failAt(DiskOp::Write, 1, err::diskFull);
  f.keys.press(kReturn);
  EXPECT_EQ(f.write(), 0);
  EXPECT_EQ(f.h.script.position, 0u);
  EXPECT_TRUE(f.rt.lineBuffer.empty());
}

TEST(RetryDialogue, ShowsNoRangeDigitsAndUsesTheBuiltInTexts) {
  TrapFixture f(ProgramId::KV6C, /*withMessages=*/false);  // the message file cannot be read
  f.h.disk.failAt(DiskOp::Write, 1, err::deviceIO);
  f.keys.press(kReturn);
  EXPECT_EQ(f.write(), 0);
  ASSERT_EQ(f.keys.messageLines.size(), 1u);
  EXPECT_EQ(f.keys.messageLines[0], text(46));
}

TEST(RetryDialogue, DirectoryListingIsRepeatedOnAHiddenScreen) {
  TrapFixture f(ProgramId::KV6C);
  f.h.session.displayMode = "C";
  // Started again so that display kind "C" takes effect before the listing fails.
  startProgram(f.rt);
  f.screen().writeAt(5, 5, "VISIBLE");
  f.h.disk.failAt(DiskOp::List, 1, err::diskNotReady);
  f.keys.press(kReturn);
  std::vector<std::string> names;
  TrapOptions listing;
  listing.directoryListing = true;
  EXPECT_EQ(trapped(f.rt, 3, [&] { return f.h.disk.list('B', "KVC", names); }, listing), 0);
  EXPECT_EQ(f.row(5), std::string(80, ' '));
  // 3 on 3 is the colour form of the hidden role: the screen has been cleared, and what a listing
  // writes there cannot be seen.
  EXPECT_EQ(f.screen().attrAt(5, 5), makeAttr(3, 3));
}

struct OtherErrorCase {
  ProgramId program;
  int error;
};

TEST(Trap, OtherErrorsSetTheFlagAndReturnAtOnce) {
  // These errors belong neither to the disk nor to the printer class and are not the write-protect
  // error, so all four programs treat them alike: log, set the flag, return the number.
  for (const OtherErrorCase& c :
       {OtherErrorCase{ProgramId::KV6C, err::fileNotFound}, {ProgramId::KV6R, err::badFileName},
        {ProgramId::KV6S, err::fileNotFound}, {ProgramId::KV6P, err::inputPastEnd}}) {
    SCOPED_TRACE(c.error);
    TrapFixture f(c.program);
    f.h.disk.failAt(DiskOp::Write, 1, c.error);
    EXPECT_EQ(f.write(12), c.error);
    EXPECT_TRUE(f.rt.failureFlag);
    EXPECT_TRUE(f.keys.messageLines.empty()) << "no dialogue";
    EXPECT_EQ(f.h.session.errorNumbers[1], c.error);
    EXPECT_EQ(f.h.session.errorLines[1], 12);
    EXPECT_FALSE(f.h.hasFile(kFile)) << "not repeated";
  }
}

TEST(Trap, SuccessLeavesTheFlagAndLogAlone) {
  TrapFixture f(ProgramId::KV6C);
  // Success does not clear the flag, so a caller that wants to judge one operation must clear it
  // beforehand.
  f.rt.failureFlag = true;  // an earlier failure the caller has not looked at yet
  EXPECT_EQ(f.write(), 0);
  EXPECT_TRUE(f.rt.failureFlag);
  EXPECT_EQ(f.rt.traceCount, 0);
}

TEST(Trap, MenuProgramsStopRecordingAfterEntry20) {
  for (ProgramId program : {ProgramId::KV6C, ProgramId::KV6R}) {
    TrapFixture f(program);
    f.h.session.errorNumbers[20] = 0;
    // The failures carry locations 101 to 125. Numbers 21 to 25 still raise traceCount but are not
    // stored, so entry 20 keeps location 120.
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(f.read(100 + i), err::fileNotFound);
    EXPECT_EQ(f.rt.traceCount, 25);
    EXPECT_EQ(f.h.session.errorLines[1], 101);
    EXPECT_EQ(f.h.session.errorLines[20], 120) << "entry 20 keeps the 20th failure";
    EXPECT_EQ(f.h.session.errorNumbers[0], 0) << "nothing written outside 1..20";
  }
}

TEST(Trap, TheCountStartsAtZeroInEachProgramAndOverwritesTheLog) {
  TrapFixture f(ProgramId::KV6C);
  // The log lives in the session and outlasts a program, while the count belongs to the runtime. A
  // new program thus overwrites from entry 1 and leaves older entries above its own count in
  // place.
  f.h.session.errorNumbers[1] = 99;
  f.h.session.errorNumbers[2] = 98;
  f.read(5);
  EXPECT_EQ(f.h.session.errorNumbers[1], 53);
  EXPECT_EQ(f.h.session.errorNumbers[2], 98);
}

struct HandOverCase {
  ProgramId program;
  std::string_view name;
};

TEST(Trap, SchedulerAndPrinterHandOverAtThe21stFailure) {
  for (const HandOverCase& c :
       {HandOverCase{ProgramId::KV6S, "KV6S"}, HandOverCase{ProgramId::KV6P, "KV6P"}}) {
    SCOPED_TRACE(std::string(c.name));
    TrapFixture f(c.program);
    // Filled beforehand to show that this hand-over empties the name. handOverMissingFile goes to
    // the same KV6E but leaves the file's name there.
    f.h.session.missingFile = "OLD.KVP";
    f.h.script.open = true;
    f.h.script.content = "X\r\n";
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(f.read(i), err::fileNotFound);
    EXPECT_TRUE(f.h.script.open) << "20 failures: the program goes on";
    try {
      f.read(21);
      FAIL() << "no hand-over";
    } catch (const HandOverSignal& signal) {
      EXPECT_EQ(signal.target, "KV6E");
    }
    EXPECT_EQ(f.h.session.missingFile, "");
    EXPECT_FALSE(f.h.script.open) << "all files closed";
    // The 21st failure hands over without disturbing the twenty stored ones.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(f.h.session.errorLines[i], i);
  }
}

TEST(Trap, SchedulerShowsSaveMessagesWithoutRepeatingAndResetsTheCount) {
  struct Case {
    int error;
    int message;
  };
  for (const Case& c : {Case{err::permissionDenied, 38}, Case{err::diskFull, 35},
                        Case{err::deviceIO, 35}, Case{err::diskMedia, 35}}) {
    SCOPED_TRACE(c.error);
    TrapFixture f(ProgramId::KV6S, /*withMessages=*/false);
    // Takes entry 1, so the write failure below is logged in entry 2. The count then has to fall
    // from 2 to 0, not merely step back by one.
    f.read(1);
    f.h.disk.resetCounts();
    f.h.disk.failAt(DiskOp::Write, 1, c.error);
    EXPECT_EQ(f.write(60), c.error);
    EXPECT_EQ(f.h.disk.count(DiskOp::Write), 1) << "no repeat";
    EXPECT_TRUE(f.keys.messageLines.empty()) << "no wait for a key";
    EXPECT_EQ(f.row(24).substr(1, 78), text(c.message));
    EXPECT_TRUE(f.rt.saveFailed);
    EXPECT_EQ(f.rt.traceCount, 0);
    EXPECT_EQ(f.h.session.errorNumbers[2], c.error);
    EXPECT_EQ(f.h.session.errorLines[2], 60);
    f.read(2);
    EXPECT_EQ(f.h.session.errorNumbers[1], 53) << "the next failure goes to entry 1 again";
  }
}

TEST(Trap, SchedulerDiskErrorsNeverFillTheLog) {
  TrapFixture f(ProgramId::KV6S);
  f.h.disk.failAt(DiskOp::Write, 1, err::diskFull, /*persistent=*/true);
  // Thirty failures exceed the limit of 20. If the count were not reset after each, the 21st would
  // hand over to KV6E instead of returning.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(f.write(), err::diskFull);
  EXPECT_EQ(f.rt.traceCount, 0);
}

TEST(Trap, PrinterPassesOverItsExpectedFailures) {
  TrapFixture f(ProgramId::KV6P);
  TrapOptions expected;
  // Marks a failure the program reckons with, such as removing a file that may not exist. It is
  // logged and returned but does not count towards the limit of 20, which the 30 rounds below
  // would otherwise pass.
  expected.expected = true;
  std::string bytes;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(trapped(f.rt, 77, [&] { return f.h.disk.remove("B:REPORT.TXT"); }, expected),
              err::fileNotFound);
  }
  EXPECT_EQ(f.rt.traceCount, 0);
  EXPECT_EQ(f.h.session.errorNumbers[1], 53) << "logged before the count goes back";
  EXPECT_EQ(f.h.session.errorLines[1], 77);
  EXPECT_TRUE(f.keys.messageLines.empty());
}

TEST(Trap, PrinterRepeatsAfterAnyKeyAndShowsItsMessages) {
  struct Case {
    int error;
    int message;
  };
  for (const Case& c : {Case{err::permissionDenied, 38}, Case{err::diskNotReady, 46},
                        Case{err::outOfPaper, 36}, Case{err::deviceTimeout, 36},
                        Case{err::deviceFault, 36}}) {
    SCOPED_TRACE(c.error);
    TrapFixture f(ProgramId::KV6P);
    f.h.disk.failAt(DiskOp::Write, 1, c.error);
    // In KV6P a key other than ESC repeats the operation, so x works here although KV6C ignores
    // it.
    f.keys.press(Key::chr('x'));
    EXPECT_EQ(f.write(), 0);
    ASSERT_EQ(f.keys.messageLines.size(), 1u);
    // Eleven characters cover "ERROR-0", the two digits and two blanks, as in "ERROR-038  ".
    EXPECT_EQ(f.keys.messageLines[0].substr(0, 11), "ERROR-0" + std::to_string(c.message) + "  ");
    EXPECT_EQ(f.row(24).substr(1, 78), std::string(78, ' ')) << "cleared after the key";
  }
}

TEST(Trap, PrinterEscapeRunsTheInterruptionPromptOrGivesUp) {
  TrapFixture f(ProgramId::KV6P);
  f.h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  int prompts = 0;
  TrapOptions withPrompt;
  // With onEscape set, ESC calls it, and a normal return from it means the operation is tried
  // again. Without it, ESC ends the operation with its error and sets failureFlag.
  withPrompt.onEscape = [&] { ++prompts; };
  f.keys.press(kEscape);
  EXPECT_EQ(f.write(5, withPrompt), 0) << "the prompt returned (resume): repeated";
  EXPECT_EQ(prompts, 1);

  // Persistent, so that giving up is what ends the call, not a repeat that happens to succeed.
  f.h.disk.failAt(DiskOp::Write, 1, err::outOfPaper, /*persistent=*/true);
  f.keys.press(kEscape);
  EXPECT_EQ(f.write(), err::outOfPaper) << "without a prompt ESC gives up";
  EXPECT_TRUE(f.rt.failureFlag);
}

TEST(Trap, DemoProgramRecordsNothing) {
  TrapFixture f(ProgramId::KV6D);
  f.read();
  EXPECT_EQ(f.rt.traceCount, 0);
  EXPECT_EQ(f.h.session.errorNumbers[1], 0);
}

TEST(Trap, MissingFileHandsOverToTheErrorScreen) {
  TrapFixture f(ProgramId::KV6C);
  f.h.script.open = true;
  // Stands for a half-read script line, which has to go together with the closed script.
  f.rt.lineBuffer = "rest";
  try {
    handOverMissingFile(f.rt, "B:CONFIG.KV6");
    FAIL();
  } catch (const HandOverSignal& signal) {
    EXPECT_EQ(signal.target, "KV6E");
  }
  EXPECT_EQ(f.h.session.missingFile, "B:CONFIG.KV6");
  EXPECT_FALSE(f.h.script.open);
  EXPECT_TRUE(f.rt.lineBuffer.empty());
}

TEST(Trap, ErrorClasses) {
  // The classes overlap: 25 is both a disk and a printer error. 70, permission denied, is in
  // neither, so the trap has to handle it separately to show message 38.
  for (int e : {25, 57, 61, 67, 71, 72}) EXPECT_TRUE(isDiskError(e)) << e;
  for (int e : {0, 24, 27, 53, 62, 64, 70}) EXPECT_FALSE(isDiskError(e)) << e;
  for (int e : {24, 25, 27}) EXPECT_TRUE(isPrinterError(e)) << e;
  for (int e : {57, 70, 53}) EXPECT_FALSE(isPrinterError(e)) << e;
}

}  // namespace
}  // namespace kv6
