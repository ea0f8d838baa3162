#pragma once
// Turns the bytes a terminal sends into PC keys. Pure: bytes and the time they arrived go in,
// keys come out, so every terminal's sequences can be tested without a terminal.
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kv6 {

inline constexpr int kDefaultEscDelayMs = 25;

// The ESC delay in milliseconds from the text of the ESCDELAY variable (nullptr when unset):
// a whole number 0-1000, otherwise the default.
int escDelayFromEnvironment(const char* value);

class KeyParser {
 public:
  explicit KeyParser(int escDelayMs = kDefaultEscDelayMs) : escDelayMs_(escDelayMs) {}

  // Bytes read from the terminal at time nowMs (milliseconds on any steady clock).
  void feed(std::string_view bytes, long long nowMs);

  // The next whole key, if one is there. Bytes that may still become a longer sequence (an ESC,
  // the start of a function key, part of a UTF-8 character) wait until no further byte came for
  // the ESC delay; then a lone ESC gives 27 and a broken sequence gives up its bytes.
  //
  // Decoding: Enter 13, Ctrl+J 10 (and Ctrl+Enter where the terminal reports it), Tab 9,
  // Backspace 8 (from 8 or 127), ESC 27; the function and cursor keys of xterm, tmux/screen,
  // rxvt, the Linux console and VT220 as code 0 + PC scan code, modifiers ignored; Alt+1..Alt+9,
  // Alt+0 (ESC and a digit in one burst) as F1..F10 for terminals that keep the function keys
  // for themselves; a UTF-8 character of code page 437 as its code. Anything else is dropped.
  std::optional<Key> next(long long nowMs);

  // Milliseconds until pending bytes resolve by the ESC delay; -1 when no byte is pending.
  int waitMs(long long nowMs) const;

  bool empty() const { return buf_.empty(); }
  int escDelayMs() const { return escDelayMs_; }

 private:
  enum class Match { Key, Drop, Partial, None };
  Match escapeSequence(Key& key, std::size_t& used) const;
  Match utf8Character(Key& key, std::size_t& used) const;
  bool timedOut(long long nowMs) const { return nowMs - lastFeedMs_ >= escDelayMs_; }

  std::string buf_;
  long long lastFeedMs_ = 0;
  int escDelayMs_;
};

}  // namespace kv6
