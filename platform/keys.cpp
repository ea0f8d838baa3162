/*
 * Turns keys into program text and replays scripted keys in order, with poll and wait taking from
 * one queue.
 */
#include "platform/keys.h"

namespace kv6 {

std::string Key::text() const {
  if (ch != 0) return std::string(1, static_cast<char>(ch));
  // The braces keep the leading zero as a character: F1 (59) gives chr(0) and ';'.
  return std::string{'\0', static_cast<char>(scan)};
}

void ScriptedKeys::type(std::string_view text) {
  for (char c : text) keys_.push_back(Key::chr(static_cast<uint8_t>(c)));
}

std::optional<Key> ScriptedKeys::poll() {
  if (keys_.empty() || !pollsSeeKeys_) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

Key ScriptedKeys::wait() {
  if (keys_.empty()) throw NoMoreKeys();
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace kv6
