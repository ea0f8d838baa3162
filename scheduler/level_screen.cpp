/*
 * Draws the LEVEL screen: shared headings, resource description and code list, then the usage
 * chart. levelUsage supplies the sixteen sums, and scaleSteps and blockCount turn them into column
 * heights. With no resource chosen, the scale, numbers and blocks are left out.
 */
#include "scheduler/level_screen.h"

#include "common/numbers.h"
#include "scheduler/graph_screen.h"

namespace kv6::sched {

namespace {

constexpr uint8_t kScaleBar = 179;  // │
constexpr uint8_t kBlock = 219;     // █

void drawDescription(Scheduler& s) {
  for (int slot = 1; slot <= kMaxResources; ++slot) {
    if (padded(s.session.resourceCodes[slot], 4) != s.levelResource) continue;
    s.put(6, 2, " " + s.session.resourceDescriptions[slot] + " ", Role::normal);
    return;
  }
}

// Fills four columns of eight codes downwards, stopping at the first empty slot. From start 1,
// slot 9 (j = 1, i = 1) goes to row 9, column 8.
void drawCodeList(Scheduler& s) {
  int start = s.codeListStart < 1 ? 1 : s.codeListStart;
  for (int j = 0; j <= 3; ++j) {
    for (int i = 1; i <= 8; ++i) {
      int slot = start + 8 * j + i - 1;
      if (slot > kMaxResources || s.session.resourceCodes[slot].empty()) return;
      if (j == 0) s.put(8 + i, 2, " ", Role::normal);
      s.put(8 + i, 5 * j + 3, padded(s.session.resourceCodes[slot], 4) + " ", Role::normal);
    }
  }
}

}  // namespace

Usage levelUsage(const Scheduler& s) { return levelUsage(*s.table, s.levelResource, s.firstShownPeriod); }

void drawLevelScreen(Scheduler& s) {
  drawPeriodHeadings(s, false);
  // A zero scale would make every step 0 and give any positive usage a full column.
  if (s.levelScale == 0) s.levelScale = 5;
  s.put(8, 2, "   RESOURCE  CODES   ", Role::panelTitle);
  s.put(15, 24, " TOTAL ", Role::panelTitle);
  s.put(16, 24, " USAGE ", Role::panelTitle);
  s.setRole(Role::normal);
  drawDescription(s);
  drawCodeList(s);
  if (s.levelResource == "    " || s.levelResource.empty()) return;

  Usage usage = levelUsage(s);
  auto steps = scaleSteps(s.levelScale);
  for (int i = 1; i <= 10; ++i) {
    // The top step stands in row 5 and v(1) in row 14, matching the blocks, which grow upwards
    // from row 14.
    s.put(4 + i, 25, pictureText("###.##", steps[11 - i]), Role::normal);
    s.screen().putCell(4 + i, 31, kScaleBar, attrOf(roleColour(Role::normal, s.useColour())));
  }
  const uint8_t blockAttr = attrOf(roleColour(Role::criticalMark, s.useColour()));
  for (int i = 1; i <= 16; ++i) {
    int x = 34 + 3 * (i - 1);
    float u = usage[static_cast<std::size_t>(i - 1)];
    // The six-character numbers are wider than the three-column periods, so they alternate between
    // two rows to avoid overwriting each other.
    s.put(i % 2 == 1 ? 15 : 16, x - 4, pictureText("####.#", u), Role::normal);
    int blocks = blockCount(u, steps);
    for (int j = 1; j <= blocks; ++j) {
      s.screen().putCell(15 - j, x, kBlock, blockAttr);
      s.screen().putCell(15 - j, x + 1, kBlock, blockAttr);
    }
  }
}

}  // namespace kv6::sched
