#pragma once
// The demonstration program's own wait on the script. It reads the script like every other
// program (keys, "^" extended keys, "'" comments, "@" captions, "%" pauses), and the first key
// or completed pause ends the wait. Its pause differs: the function keys F1-F9 of the speed
// table set the demonstration speed, F10 returns to the operating system, ESC is ignored (the
// demonstration is at its start already) and any other key ends the wait.
#include <functional>

#include "common/runtime.h"

namespace kv6::demo {

// Called after a speed key changed session `demoSpeed`, to show the new speed.
using SpeedChanged = std::function<void()>;

// Waits as the script says. The end of the script also ends the wait (the next program then
// starts the demonstration again).
void waitForScript(Runtime& rt, const SpeedChanged& speedChanged);

// How long the marker stays in view after a speed key before the demonstration goes on.
inline constexpr int kSpeedShownMs = 500;

}  // namespace kv6::demo
