/*
 * Sets up the display state at program start, draws the common screen frame and resets the screen
 * on the way out. startProgram must run first, because it settles rt.usePages and rt.activePage,
 * which drawFrame and the page functions rely on. With pages, drawFrame turns to the other page
 * and draws there while the old one stays in view, and showActivePage later brings the result into
 * view.
 */
#include "common/frame.h"

#include <cstdio>

namespace kv6 {

void startProgram(Runtime& rt) {
  applyDisplayKind(rt);
  rt.activePage = 0;
  rt.traceCount = 0;
  rt.functionKeyFlags.fill(false);
  rt.failureFlag = false;
  rt.diskErrorMode = diskmode::normal;
  rt.saveFailed = false;
  rt.lineBuffer.clear();
  TextScreen& screen = rt.screen();
  if (rt.usePages)
    screen.setActivePage(rt.activePage);
  else
    screen.setActivePage(screen.visiblePage());
}

void flipPage(Runtime& rt) {
  if (!rt.usePages) return;
  // From active page 0 the XOR gives 1: drawing goes to page 1 and page 0 is shown. A second call
  // with no showActivePage between swaps them again, so page 1 comes into view.
  rt.activePage ^= 1;
  rt.screen().setActivePage(rt.activePage);
  rt.screen().setVisiblePage(rt.activePage ^ 1);
}

void showActivePage(Runtime& rt) {
  if (!rt.usePages) return;
  rt.screen().setActivePage(rt.activePage);
  rt.screen().setVisiblePage(rt.activePage);
}

std::string frameDate(const DateTime& date) {
  // The remainders bound the width of each number, so even negative date parts need at most 13
  // characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100,
                date.year % 10000);
  return text;
}

void drawFrame(Runtime& rt) {
  TextScreen& screen = rt.screen();
  flipPage(rt);
  screen.setCursorVisible(false);
  setColour(rt, ColourRole::Screen);
  screen.clear();
  rt.functionKeyFlags.fill(false);

  setColour(rt, ColourRole::Title);
  screen.writeAt(kHeaderRow, 1, std::string(80, ' '));
  screen.writeAt(kFooterRow, 1, std::string(79, ' '));

  setColour(rt, ColourRole::Accent);
  screen.writeAt(kHeaderRow, kDateColumn, frameDate(rt.machine().clock.now()));
  std::string_view company = rt.session().companyName;
  screen.writeAt(kHeaderRow, kCompanyColumn, company.substr(0, kCompanyNameWidth));
  screen.writeAt(kHeaderRow, kTitleColumn, kProductTitle);
  screen.writeAt(kFooterRow, 1, kFooterReturn);
  screen.writeAt(kFooterRow, kQuitColumn, kFooterQuit);
}

void resetScreen(TextScreen& screen) {
  screen.setActivePage(0);
  screen.setVisiblePage(0);
  screen.color(colour::white, colour::black);
  screen.setBorder(colour::black);
  screen.clear();
  screen.setCursorVisible(true);
}

void returnToSystem(Runtime& rt) {
  resetScreen(rt.screen());
  quitToSystem();
}

void quitPackage(Runtime& rt) {
  if (rt.session().demoMode()) {
    rt.closeAllFiles();
    handOver("KV6D");
  }
  returnToSystem(rt);
}

}  // namespace kv6
