#include "print/pages.h"

#include <cstdio>
#include <string>

#include "common/colours.h"
#include "common/demo_playback.h"
#include "common/frame.h"
#include "common/keyboard.h"
#include "common/numbers.h"
#include "print/export.h"
#include "print/print_values.h"
#include "print/progress_screen.h"
#include "print/task_selection.h"

namespace kv6::print {

namespace {

constexpr std::string_view kInterruptPrompt =
    " -PRINT INTERRUPTED- Press  Y  to Abort Printing Or  N  To Resume Printing. ";
constexpr std::string_view kScreenSheetPrompt = "Press Any Key When Ready...";
constexpr std::string_view kPaperPrompt =
    "Insert New Piece Of Paper and Press Any Key When Ready...";

bool printerLike(const PrintRun& run) {
  const DeviceKind kind = deviceKindOf(run.job.deviceName);
  return kind == DeviceKind::Printer || kind == DeviceKind::Serial;
}

// The colours report lines are drawn in on the screen device; the progress screen's
// otherwise.
void outputColours(PrintRun& run) {
  if (run.onScreen())
    run.rt.screen().color(colour::white, colour::black);
  else
    setColour(run.rt, ColourRole::Screen);
}

// Column of a text centred on the line: ((w - length) x 0.5 + m) rounded.
int centredColumn(const PrintRun& run, std::string_view text) {
  const double w = run.job.lineWidth;
  return static_cast<int>(
      roundNearest((w - static_cast<double>(text.size())) * 0.5 + run.job.leftMargin));
}

std::string clockTime(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                t.second % 100);
  return text;
}

// Prints a heading item at its column; when the text before it already reaches that column
// (a long company name or title on a narrow page) a blank keeps the two apart instead.
void headingItemAt(ReportOutput& out, int column, std::string_view item) {
  const bool reached = out.column() > 0 && out.column() >= column - 1;
  if (!reached)
    out.tab(column);
  else if (item.empty() || item.front() != ' ')
    out.text(" ");
  out.text(item);
}

// A heading line that appears on the first page only (blank on every other page).
void headingItem(PrintRun& run, bool first, std::string_view label, std::string_view value) {
  if (first) {
    run.out.tab(run.job.leftMargin);
    run.out.text(label);
    run.out.tab(run.job.leftMargin + 25);
    run.out.text(value);
  }
  endLine(run);
}

}  // namespace

void checkInterruption(PrintRun& run) {
  const std::optional<Key> key = pollKeyboard(run.rt);
  if (!key || key->ch != keychar::Esc) return;
  interruptionPrompt(run);
}

void interruptionPrompt(PrintRun& run) {
  TextScreen& screen = run.rt.screen();
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  if (run.rt.useColour)
    screen.color(colour::yellow, colour::black);
  else
    screen.color(colour::white, colour::black);
  screen.writeAt(24, 2, kInterruptPrompt);
  for (;;) {
    const Key key = readKeyboard(run.rt);
    if (key.ch == 'N' || key.ch == 'n') {
      outputColours(run);
      screen.writeAt(24, 2, std::string(78, ' '));
      screen.locate(row, col);
      return;
    }
    if (key.ch == 'Y' || key.ch == 'y') abortPrinting(run);
  }
}

void abortPrinting(PrintRun& run) {
  run.out.abandon();
  if (!run.quickPrint()) handOver("KV6R");
  run.session.definitionChanged = 0;
  drawProgressScreen(run);
  handOver("KV6S");
}

void endLine(PrintRun& run) {
  run.out.lineEnd();
  countLine(run);
}

int headingLineCount(const PrintRun& run) {
  int lines = run.job.topMargin + 2 + 1 + 2 + 1 + 1 + 3 + 1;
  if (run.job.sorted) {
    lines += 1;
    for (int k = 2; k <= kSortItems; ++k)
      if (!run.job.sortNames[k].empty()) ++lines;
  }
  if (run.job.newPageItem != 0) ++lines;
  return lines;
}

bool pagesEndByCount(const PrintRun& run) {
  return run.job.usableLines() > headingLineCount(run);
}

void countLine(PrintRun& run) {
  checkInterruption(run);
  ++run.frame.linesOnPage;
  if (!pagesEndByCount(run) || run.frame.linesOnPage < run.job.usableLines()) return;
  endPage(run);
  printPageHeading(run);
}

void endPage(PrintRun& run) {
  // The sequence logs the number of the page that ends; the next page then gets its number.
  pageEndSequence(run);
  ++run.frame.pageNumber;
}

void pageEndSequence(PrintRun& run, std::optional<PageEnd> ending) {
  Runtime& rt = run.rt;
  TextScreen& screen = rt.screen();
  const bool single = run.job.singleSheets;
  run.pageLog.push_back(ending.value_or(PageEnd{run.frame.frameNumber, run.frame.pageNumber}));
  screen.color(colour::white, colour::black);
  if (run.onScreen() && single) {
    screen.writeAt(25, 10, kScreenSheetPrompt);
  } else {
    setColour(rt, ColourRole::Title);
    if (printerLike(run) && single) screen.writeAt(15, 10, kPaperPrompt);
    if (printerLike(run)) {
      run.out.raw("\f");
      if (single && run.session.beepOn == 1) run.machine.bell();
    }
  }
  if (single && !run.unattended) {
    // From the script while a demonstration runs. A page is printed in far less time than a
    // key takes, so an ESC meant to stop the printing arrives here: it brings up the
    // interruption prompt (N goes on to the next page, Y aborts).
    const Key key = readKey(rt);
    if (key.ch == keychar::Esc && !run.session.demoMode()) interruptionPrompt(run);
  }
  if (run.onScreen()) {
    screen.color(colour::white, colour::black);
    screen.clear();
  } else {
    setColour(rt, ColourRole::Screen);
    if (printerLike(run))
      screen.writeAt(15, 1, std::string(79, ' '));
    else if (run.plain())
      run.out.raw("\f");
  }
  run.frame.linesOnPage = 0;
}

void printPageHeading(PrintRun& run) {
  const JobSettings& job = run.job;
  const SessionState& s = run.session;
  const bool first = run.frame.frameNumber == 1 && run.frame.pageNumber == 1;
  const int m = job.leftMargin;
  const int w = job.lineWidth;
  ReportOutput& out = run.out;

  for (int i = 0; i < job.topMargin; ++i) endLine(run);
  // The company name, the date and time and the title stand on the first page only; the frame
  // and page numbers on every page, so that each printed page can be told apart.
  if (first) {
    out.tab(centredColumn(run, s.companyName));
    out.text(s.companyName);
  }
  if (!job.widthUnlimited)
    headingItemAt(out, w - 10, "Frame:" + numberItem(run.frame.frameNumber));
  endLine(run);
  if (first) {
    out.tab(m);
    out.text(frameDate(run.machine.clock.now()) + "  " + clockTime(run.jobTime));
    headingItemAt(out, centredColumn(run, job.definition.title), job.definition.title);
  }
  if (!job.widthUnlimited)
    headingItemAt(out, w - 10, " Page:" + numberItem(run.frame.pageNumber));
  endLine(run);
  endLine(run);
  headingItem(run, first, "      Name Of Project:", s.projectName);
  headingItem(run, first, "       Project Leader:", s.projectLeader);
  endLine(run);
  if (job.sorted) {
    headingItem(run, first, "            Sorted By:", job.sortNames[1]);
    for (int k = 2; k <= kSortItems; ++k)
      if (!job.sortNames[k].empty()) headingItem(run, first, "", job.sortNames[k]);
  }
  if (job.newPageItem != 0)
    headingItem(run, first, "New Page On Change In:", itemName(job.newPageItem));
  endLine(run);
  for (int k = 1; k <= 3; ++k) {
    out.text(run.frame.headingLines[k]);
    endLine(run);
  }
  endLine(run);
}

void newPageOnKeyChange(PrintRun& run, const PrintTask& task) {
  std::string key = newPageKey(run.job.newPageItem, task, run.session);
  if (key == run.frame.previousKey) return;
  run.frame.previousKey = std::move(key);
  if (!run.frame.taskPrinted) return;
  endPage(run);
  printPageHeading(run);
}

}  // namespace kv6::print
