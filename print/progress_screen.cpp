/*
 * Draws the fixed parts of the print screen, then replaces one status text as the job moves on.
 * drawProgressScreen has to come first, because it selects page 0 and clears it, which would wipe
 * a status already shown. Each call of showStatus is also a point at which the print can be
 * interrupted.
 */
#include "print/progress_screen.h"

#include <string>

#include "common/colours.h"
#include "common/numbers.h"
#include "print/pages.h"

namespace kv6::print {

namespace {

// Keeps the status text on its row: the cells from column 5 to 80.
constexpr std::size_t kStatusRoom = 80 - kStatusColumn + 1 - 2;

// Leaves the title colours set when it writes, so both callers go back to the screen colours after
// it.
void showFreeMemory(PrintRun& run) {
  if (run.session.startDate != kDiagnosticStartDate) return;
  TextScreen& screen = run.rt.screen();
  setColour(run.rt, ColourRole::Title);
  screen.writeAt(1, 10, numberText(static_cast<double>(run.machine.freeMemory)));
}

}  // namespace

void drawProgressScreen(PrintRun& run) {
  Runtime& rt = run.rt;
  TextScreen& screen = rt.screen();
  rt.activePage = 0;
  screen.setActivePage(0);
  screen.setVisiblePage(0);
  setColour(rt, ColourRole::Screen);
  screen.clear();
  screen.setCursorVisible(false);

  setColour(rt, ColourRole::Title);
  screen.writeAt(1, 1, std::string(80, ' '));
  if (rt.useColour)
    screen.color(colour::yellow, colour::black);
  else
    screen.color(colour::brightWhite, colour::black);
  screen.writeAt(1, 2, " PRINT ");
  setColour(rt, ColourRole::Accent);
  screen.writeAt(1, 22, std::string_view(run.session.companyName).substr(0, 34));
  screen.writeAt(1, 56, "ADVANCED VELTRANE 6 ");

  setColour(rt, ColourRole::Title);
  screen.writeAt(25, 1, std::string(79, ' '));
  screen.writeAt(25, 1, kFooterAbortPrint);
  showFreeMemory(run);
  setColour(rt, ColourRole::Screen);
}

void showStatus(PrintRun& run, std::string_view text) {
  Runtime& rt = run.rt;
  TextScreen& screen = rt.screen();
  setColour(rt, ColourRole::Screen);
  screen.writeAt(kStatusRow, kStatusColumn, std::string(74, ' '));
  setColour(rt, ColourRole::Status);
  // At most 74 characters and the two blanks make 76 cells, which from column 5 end at column 80.
  std::string shown = " " + std::string(text.substr(0, kStatusRoom)) + " ";
  screen.writeAt(kStatusRow, kStatusColumn, shown);
  showFreeMemory(run);
  setColour(rt, ColourRole::Screen);
  checkInterruption(run);
}

}  // namespace kv6::print
