/*
 * Draws the demonstration's two welcome screens and its speed marker as text at fixed rows and
 * columns. Both screens are built in layers: the block frame, then the banner, then the paragraph
 * and the tables. Colours are given as indexes into a table from makeColourTable, so one drawing
 * path serves colour and monochrome. The speed table drives both the key lookup and the marker's
 * row, so a changed speed needs only drawSpeedMarker, not a whole redraw.
 */
#include "demo/welcome_screens.h"

#include <string>

namespace kv6::demo {

namespace {

constexpr uint8_t kFullBlock = 219;
constexpr std::string_view kBanner =
    "W E L C O M E    T O    A D V A N C E D    V E L T R A N E  6";

// Our introduction to the package, one line per row from row 7.
constexpr std::array<std::string_view, 9> kIntroduction{{
    "     ADVANCED VELTRANE 6 is a complete project management system for",
    "the personal computer. You describe a project as a list of tasks",
    "with their durations, dependencies, costs and resources, and the",
    "system schedules it by the critical path method in days, weeks or",
    "months. In full colour it shows the schedule as a task list, as a",
    "time graph of every task and as a loading chart for each resource,",
    "follows the progress of the work, and prints reports with up to 19",
    "columns, cost and resource summaries. The demonstration that follows",
    "builds a small project from the start and takes it through each step.",
}};

constexpr std::array<std::string_view, 9> kHowToWatch{{
    "     This demonstration is self-running, so sit back, relax, and",
    "keep an eye on the screen. The pace of this demo has been carefully",
    "selected, however, we have provided a couple of ways for you to set",
    "the demo to your individual speed. While displaying this screen, you",
    "may press the soft keys as outlined below to set the overall demo",
    "speed. In addition, you may press any key when you have finished",
    "viewing a particular screen and go on to the next. Pressing the ESC",
    "key from any point will restart the demo and F10 will end the demo",
    "and return you to DOS. We hope you enjoy the show!",
}};

// `fg` is an index into the table, not a colour itself: 14 gives 14 in colour but 7 otherwise. The
// background is entry 0, black.
void colours(TextScreen& screen, const ColourTable& c, int fg) { screen.color(c[fg], c[0]); }

void drawBanner(TextScreen& screen, const ColourTable& c) {
  colours(screen, c, 9);
  screen.writeAt(3, 10, kBanner);
}

// The array size is part of the layout: nine lines from row 7 end at row 15, and both screens go
// on at row 17.
void drawParagraph(TextScreen& screen, const ColourTable& c,
                   const std::array<std::string_view, 9>& lines) {
  colours(screen, c, 3);
  for (std::size_t i = 0; i < lines.size(); ++i)
    screen.writeAt(7 + static_cast<int>(i), kParagraphColumn, lines[i]);
}

}  // namespace

ColourTable makeColourTable(bool colour) {
  ColourTable table{};
  for (int n = 0; n < 16; ++n) table[n] = colour ? n : 7;
  // Set after the loop, which without colour has made these two entries 7 as well.
  table[0] = 0;
  table[15] = 15;
  return table;
}

// The result points into the constant table, so it stays valid and must not be freed. Scan code 61
// finds speed "1000"; 60 gives nullptr.
const SpeedChoice* speedChoiceOf(uint8_t scanCode) {
  for (const SpeedChoice& choice : kSpeedTable)
    if (choice.scanCode == scanCode) return &choice;
  return nullptr;
}

void drawBlockFrame(TextScreen& screen, const ColourTable& c) {
  colours(screen, c, 2);
  const std::string bar(78, static_cast<char>(kFullBlock));
  const std::string side(2, static_cast<char>(kFullBlock));
  screen.writeAt(1, 2, bar);
  for (int row = 2; row <= 23; ++row) {
    screen.writeAt(row, 2, side);
    screen.writeAt(row, 78, side);
  }
  screen.writeAt(24, 2, bar);
}

void drawFirstWelcome(TextScreen& screen, const ColourTable& c) {
  screen.clear();
  drawBlockFrame(screen, c);
  drawBanner(screen, c);
  colours(screen, c, 14);
  screen.writeAt(5, 29, "Project Management System");
  drawParagraph(screen, c, kIntroduction);
  screen.writeAt(17, 49, "MEMORY REQUIRMENTS");
  screen.writeAt(18, 51, "PC&XT     PCjr");
  screen.writeAt(19, 10, "ADVANCED VELTRANE 6 250 Task Capacity    160K      192K");
  screen.writeAt(20, 10, "ADVANCED VELTRANE 6 150 Task Capacity    128K      160K");
  screen.writeAt(21, 10, "  JUNIOR VELTRANE 6  75 Task Capacity    128K      128K");
  screen.locate(24, 1);
}

// Nothing is cleared here, so the caller must empty the screen first or earlier text shows between
// the new lines.
void drawSecondWelcome(TextScreen& screen, const ColourTable& c, std::string_view demoSpeed) {
  drawBlockFrame(screen, c);
  drawBanner(screen, c);
  colours(screen, c, 14);
  screen.writeAt(5, 15, "-- Please Read The Following Information Carefully! --");
  drawParagraph(screen, c, kHowToWatch);
  screen.writeAt(17, 20, "DEMO SPEED" + std::string(20, ' ') + "FUNCTION KEYS");
  // The padding lines up the right-hand entries: 24 characters plus 5 blanks here, and 19 plus 10
  // in the next row, both lead to column 49.
  screen.writeAt(18, 20, std::string(kSpeedTable[0].lineText) + std::string(5, ' ') +
                             "ESC - RESTART DEMO");
  screen.writeAt(19, 20, std::string(kSpeedTable[1].lineText) + std::string(10, ' ') +
                             "F10 - RETURN TO DOS");
  for (std::size_t i = 2; i < kSpeedTable.size(); ++i)
    screen.writeAt(kSpeedTable[i].row, 20, kSpeedTable[i].lineText);
  drawSpeedMarker(screen, c, demoSpeed);
  screen.locate(24, 1);
}

void drawSpeedMarker(TextScreen& screen, const ColourTable& c, std::string_view demoSpeed) {
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  colours(screen, c, 14);
  // Speeds are compared as text. All rows are rewritten, and the blanks are as wide as the marker,
  // so the old one is erased; a speed outside the table leaves no marker.
  for (const SpeedChoice& choice : kSpeedTable)
    screen.writeAt(choice.row, kSpeedMarkerColumn,
                   choice.demoSpeed == demoSpeed ? kSpeedMarker : std::string_view("     "));
  colours(screen, c, 3);
  screen.locate(row, col);
}

void scrollScreenEmpty(TextScreen& screen) {
  for (int i = 0; i < 25; ++i) screen.newline();
}

}  // namespace kv6::demo
