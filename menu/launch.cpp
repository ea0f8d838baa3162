#include "menu/launch.h"

#include <string>

#include "common/calendar_file.h"
#include "common/colours.h"
#include "common/error_trap.h"
#include "common/frame.h"
#include "common/keyboard.h"
#include "common/messages.h"
#include "common/resource_file.h"
#include "menu/file_places.h"

namespace kv6::menu {

namespace {

void showNotConverted(Runtime& rt, const std::string& name) {
  TextScreen& screen = rt.screen();
  screen.color(colour::brightWhite, colour::black);
  screen.clear();
  screen.writeAt(10, 10, " ERROR  File  " + name + "  Has Not Been Converted. ");
  screen.writeAt(12, 10, "        Please Load The Resource File Into The Resource ");
  screen.writeAt(13, 10, "        Definition Program And Then Save It In Order ");
  screen.writeAt(14, 10, "        To Convert It. ");
  screen.writeAt(18, 15, " Press Any Key To Return To Menu ");
  readKeyboard(rt);
}

// A file of another kind (its first item is not its type word) is not taken for the project's
// without a word: message 62 names it, and a key goes on with the defaults standing in for it.
// A file read only in part (cut short or damaged) is named the same way with message 72.
void tellNotRead(Runtime& rt, const std::string& path, int message = msg::fileNotRead) {
  showMessageWithNames(rt, message, {path});
  readKey(rt);
  clearMessageLine(rt);
}

}  // namespace

void showStatus(Runtime& rt, std::string_view text) {
  TextScreen& screen = rt.screen();
  setColour(rt, ColourRole::Screen);
  // The 74 blanks cover columns 5 to 78, so a shorter text leaves nothing of a longer one before
  // it: "Reading Resource File" follows "Creating Project Calendar".
  screen.writeAt(12, 5, std::string(74, ' '));
  setColour(rt, ColourRole::Status);
  screen.writeAt(12, 5, " " + std::string(text) + " ");
}

void logFailedEntryReads(Runtime& rt, int failedReads, int location) {
  for (int n = 0; n < failedReads; ++n) {
    recordFailure(rt, err::inputPastEnd, location);
    rt.traceCount = 0;
  }
}

void readLaunchCalendar(Runtime& rt, CalendarInput& input) {
  const std::string path = calendarPath(rt.session().calendarFile, rt.session());
  std::string bytes;
  if (trapped(rt, place::launchCalendar,
              [&] { return rt.machine().disk.readFile(path, bytes); }) != 0)
    handOverMissingFile(rt, path);
  // The defaults stand in for a file of another kind, as on the calendar screen and in the print
  // program: no work days at all would give a calendar of no dates.
  input = defaultCalendar();
  bool readInPart = false;
  if (!parseCalendarFile(bytes, input, sessionBell(rt.machine(), rt.session()), &readInPart))
    tellNotRead(rt, path);
  else if (readInPart)
    tellNotRead(rt, path, msg::fileReadInPart);
}

void readLaunchResources(Runtime& rt) {
  SessionState& s = rt.session();
  const std::string path = resourcePath(s.resourceFile, s);
  clearResourceTable(s);
  std::string bytes;
  if (trapped(rt, place::launchResources,
              [&] { return rt.machine().disk.readFile(path, bytes); }) != 0)
    handOverMissingFile(rt, path);
  ResourceFileRead read =
      parseResourceFile(bytes, s, ResourceReading::launch, sessionBell(rt.machine(), s));
  logFailedEntryReads(rt, read.failedReads, place::launchResourceEntry);
  if (read.wrongFile) tellNotRead(rt, path);  // the list stays empty
  if (read.unconverted) {
    s.missingFile = s.resourceFile;
    showNotConverted(rt, s.resourceFile);
    handOver("KV6C");
  }
  if (read.readInPart) tellNotRead(rt, path, msg::fileReadInPart);
}

void launchScheduler(Runtime& rt) {
  SessionState& s = rt.session();
  drawFrame(rt);
  showActivePage(rt);
  if (projectCalendarNeedsBuild(s)) {
    showStatus(rt, "Reading Calendar File");
    CalendarInput input;
    readLaunchCalendar(rt, input);
    showStatus(rt, "Creating Project Calendar");
    // A week with too few work days fills only part of the table; the periods it leaves must
    // not keep the dates of the calendar built before (another project's), so start empty.
    s.projectCalendar.fill(0);
    // Needs both the `input` just read and the emptied table; it works on the session alone,
    // without the screen or the disk.
    rebuildProjectCalendar(s, input);
  }
  showStatus(rt, "Reading Resource File");
  readLaunchResources(rt);
  handOver("KV6S");
}

}  // namespace kv6::menu
