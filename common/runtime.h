#pragma once
// What the shared foundation keeps for the program that is running: its name, the display
// flags derived from the display kind, the active page, its trace counter, the form engine's
// function-key flags, the error trap's flags and the demo playback's line buffer. Made afresh
// at each program start (see startProgram in common/frame.h); lost at a hand-over.
#include <array>
#include <string>

#include "common/program.h"

namespace kv6 {

enum class ProgramId { KV6C, KV6S, KV6R, KV6P, KV6E, KV6D };

// Disk-error mode of the message line: which built-in text a message shows instead of the file.
namespace diskmode {
inline constexpr int normal = 0;
inline constexpr int writeProtected = 1;  // built-in text 38
inline constexpr int diskError = 2;       // built-in text 46
}  // namespace diskmode

struct Runtime {
  Runtime(Context& c, ProgramId which) : ctx(c), id(which) {}

  Context& ctx;
  ProgramId id;
  bool useColour = false;  // display kind "C" or "D"
  bool usePages = false;   // display kind "C" or "N"
  int activePage = 0;
  int traceCount = 0;  // failures this program has trapped (its error-log count)
  // Flags set by the form engine when a form was left with F1..F10 (index 1..10) or ESC (11).
  std::array<bool, 12> functionKeyFlags{};

  // Error trap (common/error_trap.h). failureFlag is set by every trapped failure; callers
  // that test an operation clear it first (or use the trap's return value).
  bool failureFlag = false;
  int diskErrorMode = diskmode::normal;
  // KV6S only: set by the trap for a disk error; the scheduler abandons a save when it is set.
  bool saveFailed = false;

  // Demo playback (common/demo_playback.h): the part of the current script line not yet used.
  // Program-local on purpose: the rest of a line is lost at a hand-over.
  std::string lineBuffer;

  SessionState& session() { return ctx.session; }
  Machine& machine() { return ctx.machine; }
  TextScreen& screen() { return ctx.machine.screen; }
  ScriptChannel& script() { return ctx.script; }

  // Every file of the package is opened and closed within one operation, so the only file that
  // can be open is the demo script (channel 3). Closing it also drops the unread line.
  void closeAllFiles() {
    ctx.script.close();
    lineBuffer.clear();
  }
};

}  // namespace kv6
