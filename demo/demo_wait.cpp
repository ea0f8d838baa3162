#include "demo/demo_wait.h"

#include <optional>
#include <string>

#include "common/demo_playback.h"
#include "common/frame.h"
#include "common/numbers.h"
#include "demo/welcome_screens.h"

namespace kv6::demo {

namespace {

// The next character of the script, or nothing for an empty line. Unlike nextScriptChar the
// end of the script is not a restart here: the demonstration is at its start already.
struct ScriptChar {
  bool atEnd = false;
  std::optional<uint8_t> ch;
};

ScriptChar nextChar(Runtime& rt) {
  if (rt.lineBuffer.empty() && rt.script().atEnd()) return {true, std::nullopt};
  return {false, nextScriptChar(rt)};
}

// A key of the viewer during a pause. Returns true when it ends the wait.
bool viewerKeyEndsWait(Runtime& rt, Key key, const SpeedChanged& speedChanged) {
  if (key.ch == keychar::Esc) return false;
  if (!key.extended()) return true;
  if (key.scan == scan::F10) returnToSystem(rt);
  if (const SpeedChoice* choice = speedChoiceOf(key.scan)) {
    rt.session().demoSpeed = std::string(choice->demoSpeed);
    if (speedChanged) speedChanged();
    rt.machine().display.present(rt.screen());
    rt.machine().clock.sleepMs(kSpeedShownMs);
  }
  return true;
}

// `units` x pollsPerPauseUnit polls of the viewer's keyboard.
void pause(Runtime& rt, int units, const SpeedChanged& speedChanged) {
  for (int unit = 0; unit < units; ++unit) {
    // The speed is read again after each unit, though a speed key ends the pause anyway.
    const int polls = pollsPerPauseUnit(rt.session());
    for (int poll = 0; poll < polls; ++poll) {
      std::optional<Key> key = rt.machine().pollKey();
      if (!key) {
        rt.machine().clock.sleepMs(kPollDelayMs);
        continue;
      }
      if (viewerKeyEndsWait(rt, *key, speedChanged)) return;
    }
  }
}

}  // namespace

void waitForScript(Runtime& rt, const SpeedChanged& speedChanged) {
  for (;;) {
    ScriptChar c = nextChar(rt);
    if (c.atEnd || !c.ch) return;  // end of the script, or an empty line (the empty key)
    switch (*c.ch) {
      case '^':
        nextChar(rt);  // the scan code of an extended key
        return;
      case '\'':
        rt.lineBuffer.clear();
        continue;
      case '@':
        showCaption(rt);
        continue;
      case '%': {
        ScriptChar d = nextChar(rt);
        if (d.atEnd) return;
        if (d.ch && *d.ch == '0') {
          rt.machine().waitKey();  // the viewer's key is thrown away
          continue;
        }
        pause(rt, d.ch && *d.ch >= '1' && *d.ch <= '9' ? *d.ch - '0' : 0, speedChanged);
        return;
      }
      default:
        return;  // a plain key
    }
  }
}

}  // namespace kv6::demo
