#include "platform/key_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/cp437.h"

namespace kv6 {

namespace {

constexpr char kEsc = 0x1B;

struct KeySequence {
  std::string_view bytes;
  Key key;
  std::string_view terminal;  // who sends it, when not every xterm-like terminal does
};

constexpr Key ext(uint8_t s) { return Key::ext(s); }

// Every terminal's variant of the keys the package uses. Sequences with modifiers
// (ESC [ 1 ; 5 A ...) are decoded by the general CSI rule below, not listed here.
constexpr std::array<KeySequence, 52> kSequences = {{
    // Function keys F1-F4: SS3 form (xterm, tmux, screen, gnome/konsole, vt100).
    {"\x1bOP", ext(scan::F1), ""},
    {"\x1bOQ", ext(scan::F2), ""},
    {"\x1bOR", ext(scan::F3), ""},
    {"\x1bOS", ext(scan::F4), ""},
    {"\x1b[11~", ext(scan::F1), "rxvt, putty, old xterm"},
    {"\x1b[12~", ext(scan::F2), "rxvt, putty, old xterm"},
    {"\x1b[13~", ext(scan::F3), "rxvt, putty, old xterm"},
    {"\x1b[14~", ext(scan::F4), "rxvt, putty, old xterm"},
    {"\x1b[[A", ext(scan::F1), "linux console"},
    {"\x1b[[B", ext(scan::F2), "linux console"},
    {"\x1b[[C", ext(scan::F3), "linux console"},
    {"\x1b[[D", ext(scan::F4), "linux console"},
    {"\x1b[[E", ext(scan::F5), "linux console"},
    // F5-F10: the same on every terminal above.
    {"\x1b[15~", ext(scan::F5), ""},
    {"\x1b[17~", ext(scan::F6), ""},
    {"\x1b[18~", ext(scan::F7), ""},
    {"\x1b[19~", ext(scan::F8), ""},
    {"\x1b[20~", ext(scan::F9), ""},
    {"\x1b[21~", ext(scan::F10), ""},
    // Arrows: normal and application cursor mode (tmux and screen switch to the latter).
    {"\x1b[A", ext(scan::Up), ""},
    {"\x1b[B", ext(scan::Down), ""},
    {"\x1b[C", ext(scan::Right), ""},
    {"\x1b[D", ext(scan::Left), ""},
    {"\x1bOA", ext(scan::Up), "application cursor mode"},
    {"\x1bOB", ext(scan::Down), "application cursor mode"},
    {"\x1bOC", ext(scan::Right), "application cursor mode"},
    {"\x1bOD", ext(scan::Left), "application cursor mode"},
    // Home and End.
    {"\x1b[H", ext(scan::Home), "xterm"},
    {"\x1b[F", ext(scan::End), "xterm"},
    {"\x1bOH", ext(scan::Home), "xterm application mode"},
    {"\x1bOF", ext(scan::End), "xterm application mode"},
    {"\x1b[1~", ext(scan::Home), "tmux, screen, linux console, vt220"},
    {"\x1b[4~", ext(scan::End), "tmux, screen, linux console, vt220"},
    {"\x1b[7~", ext(scan::Home), "rxvt"},
    {"\x1b[8~", ext(scan::End), "rxvt"},
    // Page keys, insert and delete.
    {"\x1b[5~", ext(scan::PgUp), ""},
    {"\x1b[6~", ext(scan::PgDn), ""},
    {"\x1b[2~", ext(scan::Insert), ""},
    {"\x1b[3~", ext(scan::Delete), ""},
    // Shift+Tab.
    {"\x1b[Z", ext(scan::ShiftTab), ""},
    // Keypad in application mode (screen, tmux with keypad_xmit).
    {"\x1bOM", Key::chr(keychar::Enter), "keypad enter, application mode"},
    // Ctrl+Enter, on terminals that tell it from Enter.
    {"\x1b[13;5u", Key::chr(keychar::LineFeed), "kitty, foot, wezterm (CSI u)"},
    {"\x1b[27;5;13~", Key::chr(keychar::LineFeed), "xterm modifyOtherKeys"},
    // Shift+Tab as some terminals report it with the CSI u protocol.
    {"\x1b[9;2u", ext(scan::ShiftTab), "kitty, foot (CSI u)"},
    {"\x1b[27;2;9~", ext(scan::ShiftTab), "xterm modifyOtherKeys"},
    // Keypad cursor keys in application keypad mode.
    {"\x1bOx", ext(scan::Up), "vt100 keypad 8, application mode"},
    {"\x1bOr", ext(scan::Down), "vt100 keypad 2, application mode"},
    {"\x1bOv", ext(scan::Right), "vt100 keypad 6, application mode"},
    {"\x1bOt", ext(scan::Left), "vt100 keypad 4, application mode"},
    {"\x1bOw", ext(scan::Home), "vt100 keypad 7, application mode"},
    {"\x1bOq", ext(scan::End), "vt100 keypad 1, application mode"},
    {"\x1bOy", ext(scan::PgUp), "vt100 keypad 9, application mode"},
}};

// A key byte below 128 as the PC would deliver it; nothing for NUL.
std::optional<Key> asciiKey(unsigned char b) {
  if (b == 0) return std::nullopt;
  if (b == 127) return Key::chr(keychar::Backspace);
  return Key::chr(b);
}

// The key of "ESC [ n ~" (with any modifiers), or nothing.
std::optional<Key> tildeKey(int n) {
  switch (n) {
    case 1: case 7: return ext(scan::Home);
    case 4: case 8: return ext(scan::End);
    case 2: return ext(scan::Insert);
    case 3: return ext(scan::Delete);
    case 5: return ext(scan::PgUp);
    case 6: return ext(scan::PgDn);
    case 11: case 12: case 13: case 14: case 15:
      return ext(static_cast<uint8_t>(scan::F1 + n - 11));
    case 17: case 18: case 19: case 20: case 21:
      return ext(static_cast<uint8_t>(scan::F6 + n - 17));
    default: return std::nullopt;
  }
}

// The key of a CSI or SS3 sequence ending in a letter (with any modifiers), or nothing.
std::optional<Key> letterKey(char final) {
  switch (final) {
    case 'A': return ext(scan::Up);
    case 'B': return ext(scan::Down);
    case 'C': return ext(scan::Right);
    case 'D': return ext(scan::Left);
    case 'H': return ext(scan::Home);
    case 'F': return ext(scan::End);
    case 'P': return ext(scan::F1);
    case 'Q': return ext(scan::F2);
    case 'R': return ext(scan::F3);
    case 'S': return ext(scan::F4);
    case 'Z': return ext(scan::ShiftTab);
    default: return std::nullopt;
  }
}

// The numbers of a parameter text "1;5" (missing numbers are 0).
std::array<int, 3> parameters(std::string_view text) {
  std::array<int, 3> out{};
  std::size_t i = 0;
  while (!text.empty() && i < out.size()) {
    auto semi = text.find(';');
    std::string_view part = text.substr(0, semi);
    std::from_chars(part.data(), part.data() + part.size(), out[i]);
    ++i;
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return out;
}

// The key of a whole CSI sequence: parameter bytes `params` and final byte `final`.
std::optional<Key> csiKey(std::string_view params, char final) {
  auto p = parameters(params);
  bool ctrl = p[1] != 0 && ((p[1] - 1) & 4);
  if (final == '~') {
    if (p[0] == 27) {  // xterm modifyOtherKeys: ESC [ 27 ; mods ; code ~
      if (p[2] == keychar::Enter && ctrl) return Key::chr(keychar::LineFeed);
      if (p[2] > 0 && p[2] < 128) return asciiKey(static_cast<unsigned char>(p[2]));
      return std::nullopt;
    }
    return tildeKey(p[0]);
  }
  if (final == 'u') {  // CSI u: ESC [ code ; mods u
    if (p[0] == keychar::Enter && ctrl) return Key::chr(keychar::LineFeed);
    if (p[0] > 0 && p[0] < 128) return asciiKey(static_cast<unsigned char>(p[0]));
    return std::nullopt;
  }
  return letterKey(final);
}

}  // namespace

int escDelayFromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscDelayMs;
  int ms = 0;
  const char* end = value + std::strlen(value);
  auto [ptr, ec] = std::from_chars(value, end, ms);
  if (ec != std::errc() || ptr != end || ms < 0 || ms > 1000) return kDefaultEscDelayMs;
  return ms;
}

void KeyParser::feed(std::string_view bytes, long long nowMs, bool oneWrite) {
  if (bytes.empty()) return;
  buf_.append(bytes);
  writeOf_.insert(writeOf_.end(), bytes.size(), oneWrite ? ++writes_ : -1);
  lastFeedMs_ = nowMs;
}

bool KeyParser::oneWrite(std::size_t i, std::size_t j) const {
  return writeOf_[i] >= 0 && writeOf_[i] == writeOf_[j];
}

int KeyParser::waitMs(long long nowMs) const {
  if (buf_.empty()) return -1;
  long long left = escDelayMs_ - (nowMs - lastFeedMs_);
  return left > 0 ? static_cast<int>(left) : 0;
}

// Precondition: buf_ starts with ESC and holds at least two bytes.
KeyParser::Match KeyParser::escapeSequence(Key& key, std::size_t& used) const {
  std::string_view buf(buf_);
  bool partial = false;
  for (const KeySequence& s : kSequences) {
    if (buf.substr(0, s.bytes.size()) == s.bytes) {
      key = s.key;
      used = s.bytes.size();
      return Match::Key;
    }
    if (s.bytes.substr(0, buf.size()) == buf) partial = true;
  }
  if (partial) return Match::Partial;
  if (buf[1] == 'O') {  // SS3: one byte follows, perhaps after modifier digits
    std::size_t i = 2;
    while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') ++i;
    if (i >= buf.size()) return Match::Partial;
    used = i + 1;
    auto k = letterKey(buf[i]);
    if (!k) return Match::Drop;
    key = *k;
    return Match::Key;
  }
  if (buf[1] == '[') {  // CSI: parameter bytes, intermediate bytes, one final byte
    std::size_t i = 2;
    while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
    std::size_t paramsEnd = i;
    while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;
    if (i >= buf.size()) return Match::Partial;
    if (buf[i] < 0x40 || buf[i] > 0x7E) return Match::None;  // not a sequence after all
    used = i + 1;
    auto k = csiKey(buf.substr(2, paramsEnd - 2), buf[i]);
    if (!k) return Match::Drop;
    key = *k;
    return Match::Key;
  }
  // ESC and a key typed ahead while the package was busy: two keys.
  if (!oneWrite(0, 1)) return Match::None;
  // Alt with a function or cursor key where the terminal puts ESC before the key's sequence
  // (rxvt, PuTTY): the key; the first ESC is dropped.
  if (buf[1] == kEsc && buf.size() >= 3 && oneWrite(1, 2) && (buf[2] == '[' || buf[2] == 'O')) {
    used = 1;
    return Match::Drop;
  }
  if (buf[1] >= '0' && buf[1] <= '9') {  // Alt+digit: F1..F9, and Alt+0 as F10
    int n = buf[1] == '0' ? 10 : buf[1] - '0';
    key = ext(scan::fn(n));
    used = 2;
    return Match::Key;
  }
  // Any other Alt key: none of the PC's Alt keys is a key the package knows.
  const auto after = static_cast<unsigned char>(buf[1]);
  if ((after >= 0x20 && after <= 0x7F) || after == 0x08) {
    used = 2;
    return Match::Drop;
  }
  return Match::None;
}

// Precondition: buf_ starts with a byte of 128 or more.
KeyParser::Match KeyParser::utf8Character(Key& key, std::size_t& used) const {
  auto lead = static_cast<unsigned char>(buf_[0]);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  used = 1;
  if (length == 0) return Match::Drop;
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= buf_.size()) return Match::Partial;
    auto b = static_cast<unsigned char>(buf_[i]);
    if ((b & 0xC0) != 0x80) return Match::Drop;  // drop the lead byte only
    ch = (ch << 6) | (b & 0x3F);
  }
  used = length;
  auto code = unicodeToCp437(ch);
  if (!code || *code == 0) return Match::Drop;
  key = Key::chr(*code);
  return Match::Key;
}

std::optional<Key> KeyParser::next(long long nowMs) {
  while (!buf_.empty()) {
    auto b = static_cast<unsigned char>(buf_[0]);
    Key key;
    std::size_t used = 1;
    Match m;
    if (b == kEsc) {
      if (buf_.size() == 1) {
        if (!timedOut(nowMs)) return std::nullopt;
        m = Match::None;
      } else {
        m = escapeSequence(key, used);
        if (m == Match::Partial && timedOut(nowMs)) {
          // Alt+[ or Alt+O (Alt+Shift+o) by itself: the start of a sequence that never came.
          const bool altKey = buf_.size() == 2 && oneWrite(0, 1);
          m = altKey ? Match::Drop : Match::None;
          used = altKey ? 2 : 1;
        }
      }
      // Not a sequence: the ESC key itself, and the bytes after it are keys of their own.
      if (m == Match::None) {
        key = Key::chr(keychar::Esc);
        used = 1;
        m = Match::Key;
      }
    } else if (b < 0x80) {
      auto k = asciiKey(b);
      m = k ? Match::Key : Match::Drop;
      if (k) key = *k;
    } else {
      m = utf8Character(key, used);
      if (m == Match::Partial && timedOut(nowMs)) {
        m = Match::Drop;
        used = 1;
      }
    }
    if (m == Match::Partial) return std::nullopt;
    buf_.erase(0, used);
    writeOf_.erase(writeOf_.begin(), writeOf_.begin() + static_cast<std::ptrdiff_t>(used));
    if (m == Match::Key) return key;
  }
  return std::nullopt;
}

}  // namespace kv6
