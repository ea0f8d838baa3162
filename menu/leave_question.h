#pragma once
// The question asked when a definition screen is left with ESC after changes.
#include "common/runtime.h"

namespace kv6::menu {

inline constexpr int kLeaveWithoutSaving = 16;

// Shows message 16 and waits for "Y"/"y" (true: leave without saving) or "N"/"n" (false: the
// message line is cleared and the cursor put back where it was). Other keys ring the bell
// (when `beepOn`) and the question waits again. In demo mode the keys come from the script.
bool confirmLeaveWithoutSaving(Runtime& rt);

// The bell, when `beepOn` is 1.
void bell(Runtime& rt);

}  // namespace kv6::menu
