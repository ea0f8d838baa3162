#pragma once
// The six programs and the hand-over between them. A program is started from its beginning
// with the session state, both screen pages and the open script channel as they were; its own
// state is destroyed when it hands over.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/script_channel.h"
#include "common/session.h"
#include "platform/machine.h"

namespace kv6 {

// What every program runs with.
struct Context {
  SessionState& session;
  Machine& machine;
  ScriptChannel& script;
};

// The one exception that crosses everything: it unwinds the running program to the dispatcher.
struct HandOverSignal {
  std::string target;  // upper-case program name
};

// Ends the process's package run with the terminal restored ("return to the operating system").
struct QuitSignal {};

// Ends the running program at once and starts the named one ("KV6C" ... or "kv6d", "kv6e").
[[noreturn]] void handOver(std::string_view program);
// Returns to the operating system.
[[noreturn]] void quitToSystem();

class Program {
 public:
  explicit Program(Context& ctx) : ctx_(ctx) {}
  virtual ~Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  // Runs the program from its beginning; ends with handOver or quitToSystem.
  virtual void run() = 0;

 protected:
  SessionState& session() { return ctx_.session; }
  Machine& machine() { return ctx_.machine; }
  TextScreen& screen() { return ctx_.machine.screen; }
  ScriptChannel& script() { return ctx_.script; }
  Context& context() { return ctx_; }

 private:
  Context& ctx_;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Context&)>;

// Which program class runs under which name.
class ProgramRegistry {
 public:
  void add(std::string name, ProgramFactory factory);
  std::unique_ptr<Program> make(std::string_view name, Context& ctx) const;
  bool has(std::string_view name) const;

 private:
  std::map<std::string, ProgramFactory> factories_;
};

std::string programName(std::string_view name);  // "kv6d" -> "KV6D"

// Runs programs from `first` on, one at a time, until one returns to the operating system.
// Returns the name of the last program that ran. A program whose run() returns counts as a
// return to the operating system; a hand-over to an unknown program ends the run too.
// `running`, when given, always holds the name of the program that is running (for tests that
// stop a run part-way).
std::string runPrograms(const ProgramRegistry& registry, std::string_view first, Context& ctx,
                        std::string* running = nullptr);

}  // namespace kv6
