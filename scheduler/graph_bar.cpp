#include "scheduler/graph_bar.h"

#include <cmath>

namespace kv6::sched {

namespace {

int wholePart(float v) { return static_cast<int>(std::floor(v)); }
bool hasFraction(float v) { return v != std::floor(v); }

constexpr int kWindow = 15;      // the window shows periods F .. F + 15
constexpr int kOriginBoundary = 34;

}  // namespace

SymbolSet symbolsFrom(const std::array<int16_t, 10>& symbolCodes) {
  SymbolSet s{};
  for (int i = 1; i <= 9; ++i) s[i] = static_cast<uint8_t>(symbolCodes[i]);
  return s;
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
  const int S = e.start;
  const int L = e.length;
  const int G = e.floatPeriods;
  if (S > F + kWindow || F > S + L + G) return out;

  const bool finished = t.finished();
  std::string bar;
  if (L == 0) {
    // A milestone is one mark on the boundary column of its start period; one left of the
    // window has no column to stand on and is not drawn.
    if (S < F) return out;
    bar.push_back(static_cast<char>(finished ? sym[4] : sym[9]));
    out.column = kOriginBoundary + 3 * (S - F);
  } else {
    uint8_t barChar = finished ? sym[4] : (critical ? sym[1] : sym[2]);
    bar = " " + std::string(3 * L, static_cast<char>(barChar));
    int done = (t.percentDone * 3 * L) / 100;
    if (!finished && done > 0) {
      for (int i = 1; i <= done && i < static_cast<int>(bar.size()); ++i) bar[i] = static_cast<char>(sym[4]);
    }
    const std::size_t barEnd = bar.size();  // E, the end of the bar proper
    if (criticalPath && G > 0 && G < 9997) bar.append(3 * static_cast<std::size_t>(G), static_cast<char>(sym[3]));
    char last = static_cast<char>(G == 9999 ? sym[7] : sym[6]);
    if (G == 9997) last = static_cast<char>(sym[7]);
    bar.back() = last;
    if (G == 9998 || (G > 0 && G < 9997)) bar[barEnd - 1] = static_cast<char>(sym[6]);
    bar.front() = static_cast<char>(t.hasDependencies ? sym[5] : sym[8]);
    if (S >= F) {
      out.column = kOriginBoundary + 3 * (S - F);
    } else {
      std::size_t from = 3 * static_cast<std::size_t>(F - S);
      bar = from < bar.size() ? bar.substr(from) : std::string();
      out.column = kOriginBoundary;
    }
  }
  std::size_t room = static_cast<std::size_t>(80 - out.column + 1);
  if (bar.size() > room) bar.resize(room);
  out.text = bar;
  out.visible = !bar.empty();
  return out;
}

}  // namespace kv6::sched
