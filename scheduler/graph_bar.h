#pragma once
// The geometry of one GRAPH time bar: where it starts, how long it is, which symbols it is made
// of, and which part of it falls into the 16-period window.
#include <array>
#include <cstdint>
#include <string>

#include "common/task_file.h"

namespace kv6::sched {

// The nine schedule symbols, indexed 1..9 (critical, normal, float, finished, has dependencies,
// has successors, no successors, no dependencies, milestone).
using SymbolSet = std::array<uint8_t, 10>;
SymbolSet symbolsFrom(const std::array<int16_t, 10>& symbolCodes);

// What the bar needs to know about its task.
struct BarTask {
  float earlyStart = 1;
  int earlyStartWhole = 1;
  float duration = 0;
  int floatCode = 9999;
  float finishPeriod = 0;  // 0 = not finished
  int percentDone = 0;
  bool hasDependencies = false;
  bool finished() const { return finishPeriod != 0; }
};
// The bar's view of a task of the table (the GRAPH screen and the charts draw the same bar).
BarTask barTaskOf(const Task& task);

// Start period S, length L in periods and float G as drawn.
struct BarExtent {
  int start = 0;
  int length = 0;
  int floatPeriods = 0;
  int end() const { return start + length; }
};

BarExtent barExtent(const BarTask& task);

// The characters to print and where. Nothing is drawn when `visible` is false.
struct BarDrawing {
  bool visible = false;
  int column = 34;
  std::string text;  // clipped to the screen line
};

// `critical` is the display rule for the task and the bar's end (S + L); `criticalPath` is the
// project's "Y"/"N" choice, which alone decides whether float is drawn.
BarDrawing buildBar(const BarTask& task, const BarExtent& extent, bool critical, bool criticalPath,
                    int firstShownPeriod, const SymbolSet& symbols);

}  // namespace kv6::sched
