#include "platform/ending.h"

#include <exception>

#include "platform/terminal_restore.h"

namespace kv6 {

namespace {

WorkKeeper gKeeper;
std::function<void(int)> gEndingAction;
bool gKeeping = false;  // the keeper runs: it is not run a second time
bool gKept = false;     // the keeper ran for an ending: not again for this keeper
std::terminate_handler gPreviousTerminate = nullptr;

void runKeeper() {
  if (gKeeping || gKept || !gKeeper) return;
  gKeeping = true;
  gKept = true;
  WorkKeeper keeper = gKeeper;
  try {
    keeper();
  } catch (...) {
    // The package ends anyway; the user's own files were not touched.
  }
  gKeeping = false;
}

// An unexpected error: the work is kept, where the keeper can still run, before the abort.
[[noreturn]] void keepThenTerminate() {
  runKeeper();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

// A fault (see setFaultKeeper): runs inside the signal handler.
FaultKeeping keepAtFault() {
  if (gKeeping) return FaultKeeping::interrupted;
  // The line after the fault says what this attempt did, and nothing an earlier note said.
  if (gKeeper && !gKept) setPartingNote("");
  runKeeper();
  return FaultKeeping::done;
}

}  // namespace

void setWorkKeeper(WorkKeeper keeper) {
  static bool terminateHooked = false;
  if (!terminateHooked) {
    gPreviousTerminate = std::set_terminate(keepThenTerminate);
    terminateHooked = true;
  }
  gKeeper = std::move(keeper);
  gKept = false;
  deferEndingSignals(static_cast<bool>(gKeeper));
  setFaultKeeper(gKeeper ? keepAtFault : nullptr);
}

void endIfAsked() {
  const int signal = pendingEndingSignal();
  if (signal == 0) return;
  runKeeper();
  gKeeper = {};
  if (gEndingAction) {
    clearPendingEndingSignal();
    gEndingAction(signal);
    return;
  }
  endForSignal(signal);
}

void setEndingAction(std::function<void(int)> action) { gEndingAction = std::move(action); }

void askToEnd(int signal) { recordEndingSignal(signal); }

}  // namespace kv6
