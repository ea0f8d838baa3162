#pragma once
// Turns the bytes a terminal sends into PC keys. Pure: bytes and the time they arrived go in,
// keys come out, so every terminal's sequences can be tested without a terminal.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // `oneWrite` tells that they came as one write of the terminal while the package waited for
  // them (one key, or one paste); false when they were already waiting for the package (typed
  // ahead while it was busy), where several keys may have run together.
  void feed(std::string_view bytes, long long nowMs, bool oneWrite = true);

  // The next whole key, if one is there. Bytes that may still become a longer sequence (an ESC,
  // the start of a function key, part of a UTF-8 character) wait until no further byte came for
  // the ESC delay; then a lone ESC gives 27 and a broken sequence gives up its bytes.
  //
  // Decoding: Enter 13, Ctrl+J 10 (and Ctrl+Enter where the terminal reports it), Tab 9,
  // Backspace 8 (from 8 or 127), ESC 27; the function and cursor keys of xterm, tmux/screen,
  // rxvt, the Linux console and VT220 as code 0 + PC scan code, modifiers ignored; Alt+1..Alt+9,
  // Alt+0 (ESC and a digit in one write) as F1..F10 for terminals that keep the function keys
  // for themselves; any other Alt key (ESC and a printable character or Backspace in one
  // write) is dropped, so that it is never taken for ESC, and Alt with a function or cursor
  // key sent as ESC before the key's sequence (rxvt, PuTTY) is that key; ESC and a key typed
  // ahead while the package was busy are the two keys; a UTF-8 character of code page 437 as
  // its code. Anything else is dropped.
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

  // True when bytes i and j of buf_ came in one write of the terminal.
  bool oneWrite(std::size_t i, std::size_t j) const;

  std::string buf_;
  // For every byte of buf_: the number of the write it came in, or -1 when it was typed ahead.
  std::vector<long long> writeOf_;
  long long writes_ = 0;
  long long lastFeedMs_ = 0;
  int escDelayMs_;
};

}  // namespace kv6
