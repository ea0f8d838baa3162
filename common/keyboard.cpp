/*
 * Chooses where a key comes from: only readKey looks at demo mode, the others go straight to the
 * machine.
 */
#include "common/keyboard.h"

#include "common/demo_playback.h"

namespace kv6 {

Key readKey(Runtime& rt) {
  if (rt.session().demoMode()) return readScriptKey(rt);
  return rt.machine().waitKey();
}

Key readKeyboard(Runtime& rt) { return rt.machine().waitKey(); }

std::optional<Key> pollKeyboard(Runtime& rt) { return rt.machine().pollKey(); }

}  // namespace kv6
