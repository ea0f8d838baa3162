/*
 * Asks on the message line whether to leave without saving, and accepts only a yes or a no.
 */
#include "menu/leave_question.h"

#include "common/keyboard.h"
#include "common/messages.h"

namespace kv6::menu {

void bell(Runtime& rt) {
  if (rt.session().beepOn == 1) rt.machine().bell();
}

bool confirmLeaveWithoutSaving(Runtime& rt) {
  TextScreen& screen = rt.screen();
  // Noted before the message is shown, so that a no can put the cursor back.
  const int row = screen.cursorRow(), col = screen.cursorCol();
  showMessage(rt, kLeaveWithoutSaving);
  for (;;) {
    Key key = readKey(rt);
    if (key.ch == 'Y' || key.ch == 'y') return true;
    if (key.ch == 'N' || key.ch == 'n') {
      clearMessageLine(rt);
      screen.locate(row, col);
      return false;
    }
    bell(rt);
  }
}

}  // namespace kv6::menu
