#pragma once
// What the fuzz targets share: a failed check that stops the run with a readable reason, the
// text an item reads back as after a write, and a whole machine without a terminal (memory disk,
// scripted keys, headless display, fixed clock, no devices) for the readers that need a Runtime.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/program.h"
#include "common/runtime.h"
#include "fuzz/memory_disk.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/keys.h"

// Stops the fuzzer with a crash report when a property of a reader does not hold.
#define KV6_FUZZ_CHECK(cond)                                                         \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

namespace kv6::fuzz {

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A text written as one item and read back: the writer turns '"' into "'".
inline std::string readBack(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '"') c = '\'';
  return out;
}

// No printers or ports: every open is refused as a device error.
class NoDevices : public Devices {
 public:
  int open(std::string_view, bool, std::unique_ptr<OutputChannel>&) override {
    return err::deviceIO;
  }
};

// The machine and session a program runs with, all in memory.
struct Rig {
  MemoryDisk disk;
  ScriptedKeys keys;
  HeadlessDisplay display;
  FixedClock clock;
  NoDevices devices;
  Machine machine{display, keys, disk, clock, devices};
  SessionState session;
  ScriptChannel script;
  Context ctx{session, machine, script};
};

}  // namespace kv6::fuzz
