#pragma once
// What the shared foundation keeps for the program that is running: its name, the display
// flags derived from the display kind, the active page, its trace counter and the form
// engine's function-key flags. Made afresh at each program start; lost at a hand-over.
#include <array>
#include <string>

#include "common/program.h"

namespace kv6 {

enum class ProgramId { KV6C, KV6S, KV6R, KV6P, KV6E, KV6D };

struct Runtime {
  Runtime(Context& c, ProgramId which) : ctx(c), id(which) {}

  Context& ctx;
  ProgramId id;
  bool useColour = false;  // display kind "C" or "D"
  bool usePages = false;   // display kind "C" or "N"
  int activePage = 0;
  int traceCount = 0;  // entries this program has written to the error log
  // Flags set by the form engine when a form was left with F1..F10 (index 1..10) or ESC (11).
  std::array<bool, 12> functionKeyFlags{};

  SessionState& session() { return ctx.session; }
  Machine& machine() { return ctx.machine; }
  TextScreen& screen() { return ctx.machine.screen; }
  ScriptChannel& script() { return ctx.script; }
};

}  // namespace kv6
