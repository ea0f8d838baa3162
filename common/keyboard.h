#pragma once
// The key reader every program and the form engine use.
#include <optional>

#include "common/runtime.h"
#include "platform/keys.h"

namespace kv6 {

// The next key: from the demo script in demo mode (readScriptKey; may be kNoKey, and may end
// the program during a pause), otherwise waiting on the keyboard.
Key readKey(Runtime& rt);

// Always the real keyboard, even in demo mode: the disk-error dialogue, the print interruption
// prompt and the " Press Any Key To Return To Menu " notices.
Key readKeyboard(Runtime& rt);

// A key if one is waiting on the real keyboard, without waiting (print loops poll for ESC).
std::optional<Key> pollKeyboard(Runtime& rt);

}  // namespace kv6
