#pragma once
// Keys as the PC keyboard delivers them: one character, or the code 0 and a scan code.
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv6 {

struct Key {
  uint8_t ch = 0;    // 0 for an extended key
  uint8_t scan = 0;  // the scan code of an extended key
  bool extended() const { return ch == 0; }
  bool operator==(const Key&) const = default;
  static constexpr Key chr(uint8_t c) { return Key{c, 0}; }
  static constexpr Key ext(uint8_t s) { return Key{0, s}; }
  // The key as the two-character text the programs compare: chr(0)+chr(scan) or one char.
  std::string text() const;
};

namespace scan {
inline constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                         F9 = 67, F10 = 68;
inline constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                         PgDn = 81, ShiftTab = 15;
inline constexpr uint8_t Insert = 82, Delete = 83;
inline constexpr uint8_t fn(int n) { return static_cast<uint8_t>(58 + n); }  // F1..F10
}  // namespace scan

namespace keychar {
inline constexpr uint8_t Backspace = 8, Tab = 9, LineFeed = 10, Enter = 13, Esc = 27;
}

// Thrown by a headless key source that has run out of keys while a program waits.
struct NoMoreKeys : std::runtime_error {
  NoMoreKeys() : std::runtime_error("no more keys") {}
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual std::optional<Key> poll() = 0;  // a key if one is waiting, without waiting
  virtual Key wait() = 0;                 // the next key, waiting for it
};

// Keys from a list, for tests. Text "abc" gives three character keys; use Key::ext for others.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  void type(std::string_view text);
  void press(Key key) { keys_.push_back(key); }
  void pressExt(uint8_t scanCode) { keys_.push_back(Key::ext(scanCode)); }
  std::size_t remaining() const { return keys_.size(); }
  void clear() { keys_.clear(); }
  // With false, non-waiting reads see no key: the queued keys go only to waiting reads (a key
  // meant for a prompt is then not taken by a poll between lines first).
  void setPollsSeeKeys(bool on) { pollsSeeKeys_ = on; }
  std::optional<Key> poll() override;
  Key wait() override;

 private:
  std::deque<Key> keys_;
  bool pollsSeeKeys_ = true;
};

// The keyboard of a run without a person at the keys (kv6c print): a poll never finds a key,
// and a program that waits gets ESC and Y in turn, so that every prompt of the package ends:
// ESC gives up at a disk-error message, Y answers the print interruption prompt.
class NoKeys : public KeySource {
 public:
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override {
    ++waits_;
    return Key::chr(waits_ % 2 == 1 ? 27 : 'Y');
  }
  long waits() const { return waits_; }

 private:
  long waits_ = 0;
};

}  // namespace kv6
