#include "common/demo_playback.h"

#include "common/frame.h"
#include "common/numbers.h"

namespace kv6 {

namespace {

// The next line of the script without its line end, or nothing at the end of the script.
std::optional<std::string> readScriptLine(ScriptChannel& script) {
  if (script.atEnd()) return std::nullopt;
  const std::string& content = script.content;
  std::size_t end = content.find('\n', script.position);
  std::size_t next = end == std::string::npos ? content.size() : end + 1;
  if (end == std::string::npos) end = content.size();
  std::string line = content.substr(script.position, end - script.position);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  script.position = next;
  return line;
}

// The end of the script: the demonstration starts again from the beginning. KV6D re-opens the
// script from its first line.
[[noreturn]] void restartDemo(Runtime& rt) {
  rt.closeAllFiles();
  handOver("KV6D");
}

constexpr uint8_t kEsc = 27;


// Polls the viewer's keyboard `units` x pollsPerPauseUnit times. ESC restarts the demo, F10
// returns to the operating system, any other key ends the pause.
void pause(Runtime& rt, int units) {
  const int polls = pollsPerPauseUnit(rt.session());
  for (int unit = 0; unit < units; ++unit) {
    for (int poll = 0; poll < polls; ++poll) {
      std::optional<Key> key = rt.machine().pollKey();
      if (!key) {
        rt.machine().clock.sleepMs(kPollDelayMs);
        continue;
      }
      if (key->ch == kEsc) restartDemo(rt);
      if (key->extended() && key->scan == scan::F10) returnToSystem(rt);
      return;
    }
  }
}

}  // namespace

void showCaption(Runtime& rt) {
  TextScreen& screen = rt.screen();
  std::string_view rest = rt.lineBuffer;
  int row = static_cast<int>(numericValue(rest.substr(0, 2)));
  int col = static_cast<int>(numericValue(rest.substr(rest.size() < 2 ? rest.size() : 2, 2)));
  int savedRow = screen.cursorRow();
  int savedCol = screen.cursorCol();
  // A caption ends at the edge of the screen: written on past column 80 it would run onto the
  // next row, and on row 25 scroll the whole screen, fields and all.
  if (row >= 1 && row <= kRows && col >= 1 && col <= kCols && rest.size() > 4)
    screen.writeAt(row, col, rest.substr(4, static_cast<std::size_t>(kCols - col + 1)));
  screen.locate(savedRow, savedCol);
  rt.lineBuffer.clear();
}

int demoSpeedValue(const SessionState& session) {
  double value = numericValue(session.demoSpeed);
  if (value < 0) return 0;
  if (value > 1e6) return 1000000;
  return static_cast<int>(value);
}

int pollsPerPauseUnit(const SessionState& session) {
  return demoSpeedValue(session) + kPollsAddedPerUnit;
}

std::optional<uint8_t> nextScriptChar(Runtime& rt) {
  if (rt.lineBuffer.empty()) {
    std::optional<std::string> line = readScriptLine(rt.script());
    if (!line) restartDemo(rt);
    rt.lineBuffer = std::move(*line);
  }
  if (rt.lineBuffer.empty()) return std::nullopt;
  uint8_t c = static_cast<uint8_t>(rt.lineBuffer.front());
  rt.lineBuffer.erase(0, 1);
  if (c >= 128) c = static_cast<uint8_t>(c - 128);
  return c;
}

Key readScriptKey(Runtime& rt) {
  for (;;) {
    std::optional<uint8_t> c = nextScriptChar(rt);
    if (!c) return kNoKey;
    switch (*c) {
      case '^': {
        std::optional<uint8_t> code = nextScriptChar(rt);
        return code ? Key::ext(*code) : kNoKey;
      }
      case '\'':
        rt.lineBuffer.clear();
        continue;
      case '@':
        showCaption(rt);
        continue;
      case '%': {
        std::optional<uint8_t> d = nextScriptChar(rt);
        if (d && *d == '0') {
          rt.machine().waitKey();
          continue;
        }
        pause(rt, d && *d >= '1' && *d <= '9' ? *d - '0' : 0);
        continue;
      }
      default:
        return Key::chr(*c);
    }
  }
}

}  // namespace kv6
