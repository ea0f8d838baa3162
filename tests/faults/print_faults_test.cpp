// Printing a report into a file on a troubled disk: each write of the report fails in turn (the
// creation of the file and every line written to it). The user sees the disk message, RETURN
// lets the printing go on, and the report in the file is exactly the one an untroubled run
// prints: no line lost, none written twice.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "package/programs.h"
#include "common/output_profile.h"
#include "common/report_definition.h"
#include "platform/ending.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"
#include "platform/terminal_restore.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

// Keys that come only when the program waits for one, as from a person who reads the screen
// before pressing a key: between the lines of a report the printing finds no key waiting.
class KeysWhenAsked : public KeySource {
 public:
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(Key::chr(static_cast<uint8_t>(c)));
  }
  // The signal the terminal reports at the n-th non-waiting read (a closed window, SIGTERM or
  // Ctrl+C while the report prints); none when `signal` is 0.
  void signalAtPoll(int n, int signal) {
    signalAtPoll_ = n;
    signal_ = signal;
  }
  int polls() const { return polls_; }
  // Runs when the signal comes.
  std::function<void()> atSignal;
  std::optional<Key> poll() override {
    if (++polls_ == signalAtPoll_ && signal_ != 0) {
      if (atSignal) atSignal();
      askToEnd(signal_);
    }
    return std::nullopt;
  }
  Key wait() override {
    if (keys_.empty()) throw NoMoreKeys();
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

 private:
  std::deque<Key> keys_;
  int polls_ = 0;
  int signalAtPoll_ = 0;
  int signal_ = 0;
};

// How a run was ended by a signal: the ending action throws it instead of ending the process.
struct EndedBySignal {
  int signal;
};

// The package headless on a temporary drive, with those keys.
struct Rig {
  test::TempFolder folder;
  FolderDisk disk{folder.path()};
  KeysWhenAsked keys;
  HeadlessDisplay display;
  FixedClock clock;
  SpoolDevices devices{disk};
  Machine machine{display, keys, disk, clock, devices};
  SessionState session;
  ScriptChannel script;
  Context ctx{session, machine, script};
  std::string running;
  int endedBy = 0;  // the signal that ended the run, 0 when none did

  void install(const std::string& dataFile, const std::string& asPath) {
    std::FILE* in = std::fopen((test::dataFolder() / dataFile).c_str(), "rb");
    ASSERT_NE(in, nullptr) << dataFile;
    std::string bytes;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
    std::fclose(in);
    ASSERT_EQ(disk.writeFile(asPath, bytes), 0) << asPath;
  }
  std::string readFile(std::string_view path) {
    std::string bytes;
    disk.readFile(path, bytes);
    return bytes;
  }
  std::string row(int r) const { return machine.screen.rowText(r); }
  bool run() {
    try {
      runPrograms(packagePrograms(), "KV6C", ctx, &running);
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    } catch (const EndedBySignal& e) {
      endedBy = e.signal;
      return false;
    }
  }
};

const std::string kText46 = "ERROR-046  DISK ERROR HAS OCCURRED. RESOLVE ERROR AND PRESS RETURN.";
const std::string kText38 =
    "ERROR-038  DISK IS WRITE PROTECTED. REMOVE WRITE PROTECT TAB AND PRESS RETURN.";
const char kReport[] = "B:HOUSE.TXT";

// The sample project HOUSE, a profile printing into HOUSE.TXT and a definition with a few
// columns and the cost summary; the report menu is reached from a cold start of the main menu.
struct PrintRun {
  Rig h;
  bool ended = false;
  template <typename Arm>
  PrintRun(const std::string& afterChoice, Arm arm, int signalAtPoll = 0, int signal = 0,
           std::function<void(FolderDisk&)> atSignal = {}, const char* device = kReport) {
    h.install("CONFIG.KV6", "CONFIG.KV6");
    h.install("MESSAGES.KV6", "MESSAGES.KV6");
    for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR", "HOUSE.KVP", "HOUSE.KVT"})
      h.install(std::string("B/") + f, std::string("B:") + f);
    OutputProfile profile;
    profile.deviceName = device;
    EXPECT_EQ(writeOutputProfile(h.disk, "B:TOFILE.KVO", profile, "2.0", "TEST"), err::ok);
    ReportDefinition d;
    d.title = "House report";
    d.outputProfileName = "TOFILE";
    d.printCostSummary = "Y";
    for (int i : {1, 3, 5, 6, 7, 15}) d.columnItems[i] = "X";
    EXPECT_EQ(writeReportDefinition(h.disk, "B:QUICK.KVS", d, "2.0", "TEST"), err::ok);
    h.disk.resetCounts();
    arm(h.disk);
    h.keys.signalAtPoll(signalAtPoll, signal);
    if (atSignal) h.keys.atSignal = [this, atSignal] { atSignal(h.disk); };
    h.keys.type("x5\r3\rHOUSE\rQUICK\rTOFILE\r");
    h.keys.type(afterChoice);
    ended = h.run();
  }
  bool onReportMenu() const { return h.row(2).find(" REPORT MENU ") != std::string::npos; }
};

void noFault(FolderDisk&) {}

struct CleanPrint {
  std::string report;
  int appends = 0;
  int writes = 0;
  int polls = 0;
};

const CleanPrint& cleanPrint() {
  static const CleanPrint clean = [] {
    PrintRun run("", noFault);
    EXPECT_TRUE(run.onReportMenu()) << run.h.machine.screen.dump();
    return CleanPrint{run.h.readFile(kReport), run.h.disk.count(DiskOp::Append),
                      run.h.disk.count(DiskOp::Write), run.h.keys.polls()};
  }();
  return clean;
}

TEST(PrintFaults, AnUntroubledRunPrintsTheReportIntoItsFile) {
  const CleanPrint& clean = cleanPrint();
  EXPECT_NE(clean.report.find("House report"), std::string::npos);
  EXPECT_NE(clean.report.find("Hand over to owner"), std::string::npos) << "the last task";
  EXPECT_GT(clean.appends, 10) << "a report of 30 tasks is written line by line";
}

// The lines at which a write fails: the first few (the heading), every 25th, the last few (the
// summaries and the end of the report).
std::vector<int> failingLines(int appends) {
  std::vector<int> lines;
  for (int n = 1; n <= appends; ++n)
    if (n <= 5 || n % 25 == 0 || n > appends - 3) lines.push_back(n);
  return lines;
}

TEST(PrintFaults, AFullDiskAtAnyLineShowsMessage46AndReturnPrintsOn) {
  const CleanPrint& clean = cleanPrint();
  for (int nth : failingLines(clean.appends)) {
    for (int error : {err::diskFull, err::permissionDenied, err::diskNotReady}) {
      const std::string where = "line write " + std::to_string(nth) + ", error " + std::to_string(error);
      const std::string& text = error == err::permissionDenied ? kText38 : kText46;

      PrintRun stopped("", [&](FolderDisk& d) { d.failAt(DiskOp::Append, nth, error); });
      EXPECT_FALSE(stopped.ended) << where;
      EXPECT_EQ(stopped.h.row(24).substr(1, text.size()), text) << where;
      EXPECT_EQ(stopped.h.running, "KV6P") << where;

      PrintRun goesOn("\r", [&](FolderDisk& d) { d.failAt(DiskOp::Append, nth, error); });
      EXPECT_TRUE(goesOn.onReportMenu()) << where << ":\n" << goesOn.h.machine.screen.dump();
      EXPECT_EQ(goesOn.h.readFile(kReport), clean.report) << where;
    }
  }
}

TEST(PrintFaults, ADiskThatStaysFullIsTriedAgainAtEveryKeyUntilItIsFixed) {
  const CleanPrint& clean = cleanPrint();
  // The fifth line fails three times running; the fourth try succeeds.
  PrintRun run("\r\r\r", [](FolderDisk& d) {
    for (int k = 0; k < 3; ++k) d.failAt(DiskOp::Append, 5 + k, err::diskFull);
  });
  EXPECT_TRUE(run.onReportMenu()) << run.h.machine.screen.dump();
  EXPECT_EQ(run.h.disk.count(DiskOp::Append), clean.appends + 3);
  EXPECT_EQ(run.h.readFile(kReport), clean.report);
}

TEST(PrintFaults, AFullDiskWhenTheReportFileIsMadeShowsMessage46AndReturnPrints) {
  const CleanPrint& clean = cleanPrint();
  // The last whole-file write of the run makes the empty report file (the transfer file comes
  // before it).
  const int creation = clean.writes;
  ASSERT_GE(creation, 1);
  PrintRun stopped("", [&](FolderDisk& d) { d.failAt(DiskOp::Write, creation, err::diskFull); });
  EXPECT_EQ(stopped.h.row(24).substr(1, kText46.size()), kText46);
  EXPECT_EQ(stopped.h.running, "KV6P");

  PrintRun goesOn("\r", [&](FolderDisk& d) { d.failAt(DiskOp::Write, creation, err::diskFull); });
  EXPECT_TRUE(goesOn.onReportMenu()) << goesOn.h.machine.screen.dump();
  EXPECT_EQ(goesOn.h.readFile(kReport), clean.report);
}

// A folder that holds the report file's name is a disk error like any other (46), not a
// write-protected disk (38).
TEST(PrintFaults, AReportFileNameHeldByAFolderShowsMessage46) {
  PrintRun stopped("", [](FolderDisk& d) {
    std::filesystem::create_directories(d.root() / "B" / "HOUSE.TXT");
  });
  EXPECT_EQ(stopped.h.row(24).substr(1, kText46.size()), kText46);
  EXPECT_EQ(stopped.h.running, "KV6P");
}

// ESC at the disk message goes to the interruption prompt; N there resumes the printing, Y
// gives it up and leaves the report file as it was before the print: not there when it was not
// there, else with its old bytes.
TEST(PrintFaults, EscapeAtTheDiskMessageOffersToAbandonThePrinting) {
  const CleanPrint& clean = cleanPrint();
  const int nth = clean.appends / 2;
  PrintRun resumed("\x1bN", [&](FolderDisk& d) { d.failAt(DiskOp::Append, nth, err::diskFull); });
  EXPECT_TRUE(resumed.onReportMenu()) << resumed.h.machine.screen.dump();
  EXPECT_EQ(resumed.h.readFile(kReport), clean.report);

  for (int line : {1, nth, clean.appends}) {
    const std::string where = "line write " + std::to_string(line);
    PrintRun abandoned("\x1bY",
                       [&](FolderDisk& d) { d.failAt(DiskOp::Append, line, err::diskFull); });
    EXPECT_TRUE(abandoned.onReportMenu()) << where << ":\n" << abandoned.h.machine.screen.dump();
    EXPECT_NE(abandoned.h.disk.exists(kReport), 0) << where << ": no report file was there before";

    const std::string old = "AN OLDER REPORT\r\n";
    PrintRun overOld("\x1bY", [&](FolderDisk& d) {
      ASSERT_EQ(d.writeFile(kReport, old), 0);
      d.failAt(DiskOp::Append, line, err::diskFull);
    });
    EXPECT_TRUE(overOld.onReportMenu()) << where;
    EXPECT_EQ(overOld.h.readFile(kReport), old) << where;
  }
}

// The terminal closed (SIGHUP), SIGTERM or Ctrl+C while the report is printed into its file:
// before the package ends, the file is put back as it was - its old report, or no file when
// there was none - so that no half report is left under its name, and the line shown after the
// ending says so. An ending before the file is touched leaves it alone and says nothing; one
// where the file cannot be put back says that it holds part of the report.
class PrintEndedBySignal : public ::testing::Test {
 protected:
  PrintEndedBySignal() {
    setEndingAction([](int signal) { throw EndedBySignal{signal}; });
    setPartingNote("");
  }
  ~PrintEndedBySignal() override {
    setEndingAction({});
    setPartingNote("");
  }
};

TEST_F(PrintEndedBySignal, TheReportFileIsPutBackAsItWas) {
  const CleanPrint& clean = cleanPrint();
  ASSERT_GT(clean.polls, 10);
  const std::string old = "AN OLDER REPORT\r\n";
  const std::string putBack =
      "kv6c: the report was not finished; B:HOUSE.TXT is as it was before\n";
  const std::string removed = "kv6c: the report was not finished; the new B:HOUSE.TXT is removed\n";
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    for (int poll : {clean.polls / 2, clean.polls - 1}) {
      const std::string where = "signal " + std::to_string(signal) + " at poll " + std::to_string(poll);
      setPartingNote("");
      PrintRun overOld("", [&](FolderDisk& d) { ASSERT_EQ(d.writeFile(kReport, old), 0); }, poll,
                       signal);
      EXPECT_EQ(overOld.h.endedBy, signal) << where << ":\n" << overOld.h.machine.screen.dump();
      EXPECT_EQ(overOld.h.running, "KV6P") << where;
      EXPECT_EQ(overOld.h.readFile(kReport), old) << where;
      EXPECT_EQ(partingNote(), putBack) << where;

      setPartingNote("");
      PrintRun fresh("", noFault, poll, signal);
      EXPECT_EQ(fresh.h.endedBy, signal) << where;
      EXPECT_NE(fresh.h.disk.exists(kReport), 0) << where << ": no report file was there before";
      EXPECT_EQ(partingNote(), removed) << where;
    }
  }
}

// A printer's job goes to its spool file after the jobs before it: a job a signal stops
// leaves the spool file with those jobs only.
TEST_F(PrintEndedBySignal, APrintersSpoolFileKeepsTheJobsBeforeOnly) {
  const CleanPrint& clean = cleanPrint();
  const std::string earlier = "AN EARLIER JOB\r\n\f";
  PrintRun run("", [&](FolderDisk& d) { ASSERT_EQ(d.writeFile("LPT1.PRN", earlier), 0); },
               clean.polls / 2, SIGHUP, {}, "LPT1:");
  EXPECT_EQ(run.h.endedBy, SIGHUP) << run.h.machine.screen.dump();
  EXPECT_EQ(run.h.readFile("LPT1.PRN"), earlier);
  EXPECT_EQ(partingNote(), "kv6c: the report was not finished; LPT1.PRN is as it was before\n");

  PrintRun whole("", [&](FolderDisk& d) { ASSERT_EQ(d.writeFile("LPT1.PRN", earlier), 0); }, 0, 0,
                 {}, "LPT1:");
  EXPECT_TRUE(whole.onReportMenu()) << whole.h.machine.screen.dump();
  const std::string spool = whole.h.readFile("LPT1.PRN");
  EXPECT_EQ(spool.rfind(earlier, 0), 0u) << "the earlier job first";
  EXPECT_NE(spool.find("Hand over to owner"), std::string::npos) << "then the whole report";
}

TEST_F(PrintEndedBySignal, AnEndingBeforeTheFileIsWrittenLeavesItAloneAndSaysNothing) {
  const std::string old = "AN OLDER REPORT\r\n";
  // The first non-waiting read of the print run comes before the report file is made.
  PrintRun early("", [&](FolderDisk& d) { ASSERT_EQ(d.writeFile(kReport, old), 0); }, 1, SIGHUP);
  EXPECT_EQ(early.h.endedBy, SIGHUP);
  EXPECT_EQ(early.h.readFile(kReport), old);
  EXPECT_EQ(partingNote(), "");
}

TEST_F(PrintEndedBySignal, AFileThatCannotBePutBackIsSaidToHoldPartOfTheReport) {
  const CleanPrint& clean = cleanPrint();
  const std::string old = "AN OLDER REPORT\r\n";
  // From the signal on every whole-file write fails: the put-back.
  PrintRun run("", [&](FolderDisk& d) { ASSERT_EQ(d.writeFile(kReport, old), 0); },
               clean.polls / 2, SIGHUP, [](FolderDisk& d) {
                 d.failAt(DiskOp::Write, 1, err::diskFull, true);
               });
  EXPECT_EQ(run.h.endedBy, SIGHUP);
  EXPECT_NE(run.h.readFile(kReport).find("House report"), std::string::npos);
  EXPECT_EQ(partingNote(),
            "kv6c: the report was not finished; B:HOUSE.TXT holds part of it (not put back: disk "
            "error 61)\n");
}

}  // namespace
}  // namespace kv6
