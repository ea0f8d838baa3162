#pragma once
// Ending the package by a signal without losing unsaved work.
//
// While a keeper is set (a program holds edits the user has not saved), SIGHUP (the terminal
// closed, an ssh connection dropped), SIGTERM, SIGINT (Ctrl+C) and SIGQUIT (Ctrl+\) no longer
// end the process at once: their handler only records the signal and wakes the key wait (see
// deferEndingSignals in platform/terminal_restore.h). The next key read, which the programs do
// between keys in their main loops, calls endIfAsked: it runs the keeper (the file work, outside
// any signal handler), then ends the process as the signal would have, with the terminal
// restored (SIGQUIT's core dump included). A second SIGINT or SIGQUIT (typed again) while the
// first waits ends the process at once, as before; a repeated SIGHUP or SIGTERM does not (a
// closed window sends SIGHUP twice).
// Without a keeper nothing changes: the signal restores the terminal and ends the process.
//
// An unexpected error that ends the process through std::terminate runs the keeper too, once,
// before the process aborts. So does a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): inside
// the signal handler, as one bounded attempt, after which one line on stderr says whether the
// work was kept and the process ends by the signal as before (see setFaultKeeper in
// platform/terminal_restore.h). The keeper runs at most once, whichever ending comes first.
#include <functional>

namespace kv6 {

using WorkKeeper = std::function<void()>;

// Sets the keeper (an empty one removes it). The keeper must not wait for keys.
void setWorkKeeper(WorkKeeper keeper);

// Sets and removes a keeper for the life of a scope (a program's run; a hand-over unwinds it).
class WorkKeeperScope {
 public:
  explicit WorkKeeperScope(WorkKeeper keeper) { setWorkKeeper(std::move(keeper)); }
  ~WorkKeeperScope() { setWorkKeeper({}); }
  WorkKeeperScope(const WorkKeeperScope&) = delete;
  WorkKeeperScope& operator=(const WorkKeeperScope&) = delete;
};

// Called at every key read: when an ending signal is waiting, runs the keeper and ends the
// process (through the ending action). Returns at once otherwise.
void endIfAsked();

// What ends the process after the keeper ran: by default the terminal is restored and the
// signal raised again with its default action. Headless tests put their own here; {} brings
// the default back.
void setEndingAction(std::function<void(int signal)> action);

// Records an ending signal as the handler does (for headless runs, which have no handler).
void askToEnd(int signal);

}  // namespace kv6
