/*
 * Has the disk settle saves that were cut off and turns its report into one message naming the
 * files; recovery must run first, since showing it needs the report.
 */
#include "common/save_recovery.h"

#include "common/messages.h"

namespace kv6 {

RecoveryReport recoverInterruptedSaves(Runtime& rt) { return rt.machine().disk.recoverUnfinished(); }

void showRecovery(Runtime& rt, const RecoveryReport& report) {
  using Outcome = RecoveryReport::Outcome;
  switch (report.outcome) {
    case Outcome::nothing: return;
    case Outcome::completed: return showMessageWithNames(rt, msg::saveFinished, report.files);
    case Outcome::undone: return showMessageWithNames(rt, msg::saveUndone, report.files);
    case Outcome::kept: return showMessageWithNames(rt, msg::saveUnresolved, report.files);
  }
}

}  // namespace kv6
