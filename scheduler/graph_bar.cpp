#include "scheduler/graph_bar.h"

#include <algorithm>
#include <cmath>

namespace kv6::sched {

namespace {

// Whole part of a task value, held within a range every period sum below can take without
// overflow; a damaged task file can hold anything, and no window reaches that far.
constexpr float kFarPeriods = 1.0e8f;
int wholePart(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::floor(std::clamp(v, -kFarPeriods, kFarPeriods)));
}
bool hasFraction(float v) { return v != std::floor(v); }

constexpr int kWindow = 15;      // the window shows periods F .. F + 15
constexpr int kOriginBoundary = 34;

}  // namespace

SymbolSet symbolsFrom(const std::array<int16_t, 10>& symbolCodes) {
  SymbolSet s{};
  for (int i = 1; i <= 9; ++i) s[i] = static_cast<uint8_t>(symbolCodes[i]);
  return s;
}

BarTask barTaskOf(const Task& t) {
  BarTask b;
  b.earlyStart = t.earlyStart;
  b.earlyStartWhole = t.earlyStartWhole;
  b.duration = t.duration;
  b.floatCode = t.floatCode;
  b.finishPeriod = t.finishPeriod;
  b.percentDone = t.percentDone;
  b.hasDependencies = t.dependencies[1] != 0;
  return b;
}

BarExtent barExtent(const BarTask& t) {
  BarExtent e;
  e.start = t.earlyStartWhole;
  e.length = wholePart(t.duration);
  if (hasFraction(t.duration)) {
    e.length += 1;
  } else if (t.duration != 0 && hasFraction(t.earlyStart + t.duration)) {
    e.length += 1;
  }
  e.floatPeriods = t.floatCode;
  if (t.finished()) {
    float before = t.finishPeriod - t.duration;
    e.start = wholePart(t.finishPeriod) - wholePart(t.duration);
    if (hasFraction(before)) {
      e.start = wholePart(before);
      if (e.start == 0) e.start = 1;
    }
    if (e.floatPeriods < 9997) e.floatPeriods = 0;
  }
  return e;
}

BarDrawing buildBar(const BarTask& t, const BarExtent& e, bool critical, bool criticalPath, int F,
                    const SymbolSet& sym) {
  BarDrawing out;
  const long long S = e.start;
  const long long L = e.length;
  const long long G = e.floatPeriods;
  // A negative length (only a damaged task file has negative durations) has no bar to draw.
  if (L < 0) return out;
  if (S > F + kWindow || F > S + L + G) return out;

  const bool finished = t.finished();
  const long long shownFrom = S >= F ? 0 : 3 * (F - S);  // bar characters left of the window
  out.column = S >= F ? kOriginBoundary + static_cast<int>(3 * (S - F)) : kOriginBoundary;
  const long long room = 80 - out.column + 1;
  std::string bar;
  if (L == 0) {
    // A milestone is one mark on the boundary column of its start period; one left of the
    // window has no column to stand on and is not drawn.
    if (S < F) return out;
    bar.push_back(static_cast<char>(finished ? sym[4] : sym[9]));
  } else {
    // The bar text: a blank and three characters a period (the bar proper, E characters), then
    // three float symbols a float period; the done part, the marks at both ends and the mark at
    // the end of the bar proper are laid over it. Only the characters that reach the screen
    // are made, so a bar of any length costs no more than one screen line.
    const uint8_t barChar = finished ? sym[4] : (critical ? sym[1] : sym[2]);
    const long long barEnd = 1 + 3 * L;  // E
    const long long floatLength = criticalPath && G > 0 && G < 9997 ? 3 * G : 0;
    const long long total = barEnd + floatLength;
    const long long done = finished ? 0 : (t.percentDone * 3 * L) / 100;
    const bool successorMarkAtE = G == 9998 || (G > 0 && G < 9997);
    const uint8_t lastMark = G == 9999 || G == 9997 ? sym[7] : sym[6];
    const long long until = std::min(total, shownFrom + room);
    for (long long i = shownFrom; i < until; ++i) {
      uint8_t c = sym[3];
      if (i == 0) {
        c = t.hasDependencies ? sym[5] : sym[8];
      } else if (i == barEnd - 1 && successorMarkAtE) {
        c = sym[6];
      } else if (i == total - 1) {
        c = lastMark;
      } else if (i < barEnd) {
        c = i <= done ? sym[4] : barChar;
      }
      bar.push_back(static_cast<char>(c));
    }
  }
  if (static_cast<long long>(bar.size()) > room) bar.resize(static_cast<std::size_t>(room));
  out.text = bar;
  out.visible = !bar.empty();
  return out;
}

}  // namespace kv6::sched
