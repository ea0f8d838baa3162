#pragma once
// Everything outside the programs: the screen in memory, where it is shown, the keyboard, the
// disk, the clock and the output devices.
#include <optional>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/disk.h"
#include "platform/display.h"
#include "platform/ending.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace kv6 {

struct Machine {
  TextScreen screen;
  Display& display;
  KeySource& keys;
  Disk& disk;
  Clock& clock;
  Devices& devices;
  long freeMemory = 1L << 20;  // bytes; no meaningful limit here

  Machine(Display& d, KeySource& k, Disk& dk, Clock& c, Devices& dv)
      : display(d), keys(k), disk(dk), clock(c), devices(dv) {}

  // Waiting and non-waiting key reads. Both first show the visible page, so the terminal is
  // brought up to date only when the program waits for or polls a key.
  // Between keys the package ends when a signal asked it to (platform/ending.h).
  Key waitKey() {
    endIfAsked();
    display.present(screen);
    Key key = keys.wait();
    endIfAsked();
    return key;
  }
  std::optional<Key> pollKey() {
    endIfAsked();
    display.present(screen);
    std::optional<Key> key = keys.poll();
    endIfAsked();
    return key;
  }
  void bell() { display.bell(); }
};

}  // namespace kv6
