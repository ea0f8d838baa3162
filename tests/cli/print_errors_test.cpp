// What kv6c print answers for files that are missing, of another kind or hold values the
// package would refuse: a message naming the file (the package's own message text where one
// fits) and the exit status, never a crash, a hang or a written file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/project_file.h"
#include "tests/cli/print_fixture.h"

namespace kv6 {
namespace {

// One spoiled sample and the answer expected for it. Each case gets a SampleFolder of its own, so
// a case needs to undo nothing and may come anywhere in the list.
struct BadCase {
  const char* name;
  // Runs before the test takes its snapshot, so what it removes or rewrites belongs to the state
  // that print must leave alone.
  std::function<void(test::SampleFolder&)> spoil;
  std::string profile;  // --profile, "" for the definition's own
  int status;
  // Looked up with find, so it may start in the middle of the message. Leave it non-empty: an
  // empty string would be found in whatever the command answered.
  std::string message;  // a part of the message
};

// A failed ASSERT leaves only this helper, and the case goes on. A mistyped path is reported here,
// though, and cannot pass for a file that was removed.
void removeFile(test::SampleFolder& f, const char* path) {
  ASSERT_EQ(f.h.disk.remove(path), 0) << path;
}

// Parses the sample's OVERVIEW definition, lets the caller alter it and writes it back under the
// same name. The other fields keep the values the parser read, so the message can be put down to
// the one altered field.
void changeDefinition(test::SampleFolder& f, const std::function<void(ReportDefinition&)>& change) {
  ReportDefinition d;
  ASSERT_TRUE(parseReportDefinition(f.h.readFile("B:OVERVIEW.KVS"), d));
  change(d);
  f.putDefinition("B:OVERVIEW.KVS", d);
}

// Does the same for SCREEN.KVO, the profile that OVERVIEW names. Cases that use it therefore leave
// BadCase::profile empty and still reach the altered file.
void changeProfile(test::SampleFolder& f, const std::function<void(OutputProfile&)>& change) {
  OutputProfile p;
  ASSERT_TRUE(parseOutputProfile(f.h.readFile("B:SCREEN.KVO"), p));
  change(p);
  f.putProfile("B:SCREEN.KVO", p);
}

// The start of the message text only; the full line goes on after OPENED. Cases put the file name
// and a colon before it, so a not-found message about another file does not match.
const std::string kNotFound = "ERROR-032  FILE NOT FOUND OR CANNOT BE OPENED";

std::vector<BadCase> badCases() {
  using test::SampleFolder;
  // The expected status tells three kinds of failure apart: fileMissing for a file that cannot be
  // read, badData for one whose content is refused, usage for a name that does not fit its place.
  // OVERVIEW.KVS given as the profile is a usage error although that file exists, because its
  // extension is not .KVO.
  return {
      {"no calendar file", [](SampleFolder& f) { removeFile(f, "B:CALENDAR.KVC"); }, "",
       cli::status::fileMissing, "B:CALENDAR.KVC: " + kNotFound},
      {"no resource file", [](SampleFolder& f) { removeFile(f, "B:RESOURCE.KVR"); }, "",
       cli::status::fileMissing, "B:RESOURCE.KVR: " + kNotFound},
      {"no task file", [](SampleFolder& f) { removeFile(f, "B:HOUSE.KVT"); }, "",
       cli::status::fileMissing, "B:HOUSE.KVT: " + kNotFound},
      {"no project definition", [](SampleFolder& f) { removeFile(f, "B:HOUSE.KVP"); }, "",
       cli::status::fileMissing, "B:HOUSE.KVP: " + kNotFound},
      {"no report definition", [](SampleFolder& f) { removeFile(f, "B:OVERVIEW.KVS"); }, "",
       cli::status::fileMissing, "B:OVERVIEW.KVS: " + kNotFound},
      {"the definition's profile is missing", [](SampleFolder& f) { removeFile(f, "B:SCREEN.KVO"); },
       "", cli::status::fileMissing, "B:SCREEN.KVO: " + kNotFound},
      {"the profile given is missing", [](SampleFolder&) {}, "NOPE", cli::status::fileMissing,
       "B:NOPE.KVO: " + kNotFound},
      {"no configuration", [](SampleFolder& f) { removeFile(f, "CONFIG.KV6"); }, "",
       cli::status::fileMissing, "CONFIG.KV6: " + kNotFound},
      // The reads: CONFIG.KV6, the project, the calendar, the resource file (the message
      // file fails too, so its text cannot be shown).
      {"a disk that fails every read from the resource file on",
       [](SampleFolder& f) { f.h.disk.failAt(DiskOp::Read, 4, 72, true); }, "",
       cli::status::fileMissing, "B:RESOURCE.KVR: file not found or cannot be opened"},
      {"a calendar of another kind",
       [](SampleFolder& f) { f.h.putFile("B:CALENDAR.KVC", f.h.readFile("B:RESOURCE.KVR")); }, "",
       cli::status::badData, "B:CALENDAR.KVC: not a calendar (its first item is not \"CALENDAR\")"},
      {"a configuration of another kind",
       [](SampleFolder& f) { f.h.putFile("CONFIG.KV6", "\"PROFILE\"\r\n"); }, "",
       cli::status::badData, "CONFIG.KV6: not a configuration file"},
      {"a profile given that is a definition", [](SampleFolder&) {}, "OVERVIEW.KVS",
       cli::status::usage, "should name a .KVO file"},
      {"a definition column mark other than X",
       [](SampleFolder& f) { changeDefinition(f, [](ReportDefinition& d) { d.columnItems[5] = "Q"; }); },
       "", cli::status::badData, "B:OVERVIEW.KVS: 5.      Task Duration \"Q\": ERROR-026"},
      {"a definition sorted by a column that does not exist",
       [](SampleFolder& f) { changeDefinition(f, [](ReportDefinition& d) { d.firstSortItem = "25"; }); },
       "", cli::status::badData,
       "First Sort Item Number \"25\": ERROR-001  ENTRY OUT OF RANGE. HIGHEST NUMBER IS 19."},
      {"a new page on a column that does not exist",
       [](SampleFolder& f) { changeDefinition(f, [](ReportDefinition& d) { d.newPageItem = "40"; }); },
       "", cli::status::badData, "New Page Item Number \"40\": ERROR-001"},
      {"a profile naming an unknown device",
       [](SampleFolder& f) { changeProfile(f, [](OutputProfile& p) { p.deviceName = "PLOTTER"; }); },
       "", cli::status::badData, "B:SCREEN.KVO: Device Name \"PLOTTER\": not a device"},
      {"a profile too narrow",
       [](SampleFolder& f) { changeProfile(f, [](OutputProfile& p) { p.widthInColumns = "40"; }); },
       "", cli::status::badData, "Width In Columns \"40\": ERROR-022  PAGE WIDTH MUST BE FROM 60 TO 999."},
      {"a format code on a printer",
       [](SampleFolder& f) { changeProfile(f, [](OutputProfile& p) { p.formatCode = "T"; }); }, "",
       cli::status::badData, "ERROR-043"},
      {"a project of the old release",
       [](SampleFolder& f) {
         // The quotes are part of the match, so five characters are replaced by five and nothing
         // after them moves. Only the first "2.0" changes. Were there none, find would give npos
         // and replace would throw, so the case could not run on an unchanged project.
         std::string bytes = f.h.readFile("B:HOUSE.KVP");
         bytes.replace(bytes.find("\"2.0\""), 5, "\"1.0\"");
         f.h.putFile("B:HOUSE.KVP", bytes);
       },
       "", cli::status::badData, "ERROR  File  B:HOUSE.KVP  Has Not Been Converted. Please Load"},
  };
}

// Goes through the cases in one test, with SCOPED_TRACE naming the case in a failure. The checks
// are EXPECTs, so one wrong answer does not hide the cases after it.
TEST(PrintErrors, EachBadInputGivesItsMessageAndStatus) {
  for (const BadCase& c : badCases()) {
    SCOPED_TRACE(c.name);
    test::SampleFolder folder;
    c.spoil(folder);
    // Taken after spoil, so a difference later can only come from print. It reads the host files
    // directly and not through h.disk, so it neither meets the read failures a case has set up nor
    // uses up the reads counted before them.
    const auto before = folder.snapshot();
    const cli::PrintOutcome outcome = folder.print("B:HOUSE", "B:OVERVIEW", c.profile);
    EXPECT_EQ(outcome.status, c.status) << outcome.message;
    EXPECT_NE(outcome.message.find(c.message), std::string::npos) << "[" << outcome.message << "]";
    // A failed print hands back no part of a report, even when the fault lies in a file read late.
    EXPECT_TRUE(outcome.bytes.empty());
    EXPECT_EQ(folder.snapshot(), before);
  }
}

// Only the status is checked here. B:HOUSE.KVT does exist in the sample, so usage in place of
// fileMissing shows that the name itself was refused and not looked up in vain.
TEST(PrintErrors, NamesThatAreNotTheProgramsNamesAreUsageErrors) {
  test::SampleFolder folder;
  for (const auto& [project, report] : std::vector<std::pair<std::string, std::string>>{
           {"../HOUSE", "OVERVIEW"},
           {"B:HOUSE.KVT", "OVERVIEW"},
           {"HOUSE", "OVERVIEWTOOLONG"},
           {"", "OVERVIEW"},
           {"HOUSE", "/etc/passwd"}}) {
    SCOPED_TRACE(project + " " + report);
    const cli::PrintOutcome outcome = folder.print(project, report);
    EXPECT_EQ(outcome.status, cli::status::usage) << outcome.message;
  }
}

// Nothing is written into the data files: not the transfer file, not the profile's output
// file (format S would delete it first), not a spool file.
TEST(PrintErrors, PrintingWritesNothingIntoTheFolder) {
  // The format goes into TOFILE alone; PRINTER and SCREEN stay as shipped and are printed again in
  // each round.
  for (const char* format : {"", "S", "T"}) {
    SCOPED_TRACE(format);
    test::SampleFolder folder;
    OutputProfile p;
    p.deviceName = "B:OLD.TXT";
    p.formatCode = format;
    folder.putProfile("B:TOFILE.KVO", p);
    // The profile's output file exists beforehand with known content, so deleting it, emptying it
    // and overwriting it would each show in the snapshot.
    folder.h.putFile("B:OLD.TXT", "what the user had");
    const auto before = folder.snapshot();
    // One profile for each kind of device: a file, the printer and the screen.
    for (const char* profile : {"TOFILE", "PRINTER", "SCREEN"}) {
      const cli::PrintOutcome outcome = folder.print("B:HOUSE", "B:OVERVIEW", profile);
      EXPECT_EQ(outcome.status, cli::status::ok) << profile << ": " << outcome.message;
    }
    // Compared once after the three prints, which is enough: a changed file differs in its bytes,
    // and a new one, such as a spool file, is an extra entry in the map.
    EXPECT_EQ(folder.snapshot(), before);
  }
}

}  // namespace
}  // namespace kv6
