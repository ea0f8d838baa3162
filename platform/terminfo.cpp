/*
 * Looks up the capabilities of the terminal named by TERM and turns them into ready strings, so
 * that cursor moves and colours are expanded once at load time. loadTerminalControls fills the
 * tables, and cursorAddress expands the kept address format on demand. The lookups work on the
 * global cur_term, which setupterm sets and unloadTerminalControls frees, so loading comes first.
 * A capability the terminal lacks ends up as an empty string, false or 0.
 */
#include "platform/terminfo.h"

#include <cstdlib>
#include <string_view>

// term.h defines a macro for every capability name (bell, lines, columns ...): it comes last,
// and this file uses only the setupterm, tiget*, tiparm and del_curterm functions.
#include <term.h>

namespace kv6 {

namespace {

// tigetstr answers null for an absent capability and the pointer value -1 for a name that is no
// string capability; the second must never be read as text.
std::string stringCap(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(s);
}

bool flagCap(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Absent or non-numeric capabilities come back negative, and are folded into 0.
int numberCap(const char* name) {
  const int n = tigetnum(const_cast<char*>(name));
  return n > 0 ? n : 0;
}

std::string withParams(const std::string& format, int a) {
  // An empty format stays empty, so a missing capability gives empty table entries. tiparm's
  // result lies in a buffer its next call reuses, hence the copy into a string.
  if (format.empty()) return {};
  const char* s = tiparm(format.c_str(), a);
  return s ? withoutPadding(s) : std::string();
}

std::string withParams(const std::string& format, int a, int b) {
  if (format.empty()) return {};
  const char* s = tiparm(format.c_str(), a, b);
  return s ? withoutPadding(s) : std::string();
}

// Colours: ANSI-numbered setaf/setab, or the older setf/setb, which number the colours in the
// PC order (blue 1, red 4): ansiColour swaps them back.
void loadColours(TerminalCodes& k) {
  // NO_COLOR set to any text asks for no colours: the terminal counts as monochrome.
  if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0') {
    k.caps.colours = 0;
    return;
  }
  const std::string setaf = stringCap("setaf"), setab = stringCap("setab");
  const std::string setf = stringCap("setf"), setb = stringCap("setb");
  const bool ansi = !setaf.empty() && !setab.empty();
  const bool pc = !setf.empty() && !setb.empty();
  const int colours = numberCap("colors");
  // One complete foreground and background pair is required; a lone setaf without setab does not
  // count.
  if ((!ansi && !pc) || colours < 8) {
    k.caps.colours = 0;
    return;
  }
  // 256 colours are cut to 16, and 8 to 15 become 8. Backgrounds stay at 8 in either case.
  k.caps.colours = colours >= 16 ? 16 : 8;
  for (int i = 0; i < k.caps.colours; ++i)
    k.foreground[i] = ansi ? withParams(setaf, i) : withParams(setf, ansiColour(i));
  for (int i = 0; i < 8; ++i)
    k.background[i] = ansi ? withParams(setab, i) : withParams(setb, ansiColour(i));
}

}  // namespace

std::string withoutPadding(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i + 2);
      if (end != std::string::npos &&
          s.find_first_not_of("0123456789.*/", i + 2) == end) {
        i = end;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::optional<TerminalControls> loadTerminalControls(int fd, std::string* why) {
  const char* term = std::getenv("TERM");
  const std::string named = term ? std::string("TERM=") + term : std::string();
  auto refuse = [&](const std::string& reason) -> std::optional<TerminalControls> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (term == nullptr || *term == '\0') return refuse("TERM is not set");
  int error = 0;
  // With an error pointer given, setupterm returns on failure instead of printing a message and
  // ending the process.
  if (setupterm(nullptr, fd, &error) != 0)
    return refuse(named + " is not a terminal type this system knows");
  TerminalControls t;
  t.addressFormat = stringCap("cup");
  if (t.addressFormat.empty() || flagCap("hc")) {
    // setupterm has already succeeded here, so its data is freed before refusing.
    unloadTerminalControls();
    return refuse(named + " cannot move the cursor");
  }
  TerminalCodes& k = t.codes;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) k.moveTo[r][c] = withParams(t.addressFormat, r, c);
  const std::string hpa = stringCap("hpa"), cuf = stringCap("cuf");
  // Columns count from 1 in this table but from 0 in hpa: toColumn[1] is hpa with 0.
  for (int c = 1; c <= kCols; ++c) k.toColumn[c] = withParams(hpa, c - 1);
  k.right[1] = stringCap("cuf1");
  for (int n = 2; n < kCols; ++n) k.right[n] = withParams(cuf, n);
  const std::string cub = stringCap("cub");
  k.left[1] = stringCap("cub1");
  for (int n = 2; n < kCols; ++n) k.left[n] = withParams(cub, n);
  k.normal = stringCap("sgr0");
  k.bold = stringCap("bold");
  k.blink = stringCap("blink");
  k.reverse = stringCap("rev");
  k.underline = stringCap("smul");
  k.caps.blink = !k.blink.empty();
  loadColours(k);
  k.hideCursor = stringCap("civis");
  k.showCursor = stringCap("cnorm");
  k.wrapOff = stringCap("rmam");
  k.wrapOn = stringCap("smam");
  t.enterScreen = stringCap("smcup");
  t.leaveScreen = stringCap("rmcup");
  t.clearScreen = stringCap("clear");
  // Without a clear string, going to the top left and erasing to the end of the screen does the
  // same.
  if (t.clearScreen.empty()) t.clearScreen = k.moveTo[0][0] + stringCap("ed");
  t.bellSound = stringCap("bel");
  if (t.bellSound.empty()) t.bellSound = "\a";
  t.autoWrap = flagCap("am");
  t.wrapDelay = flagCap("xenl");
  t.rows = numberCap("lines");
  t.cols = numberCap("cols");
  return t;
}

void unloadTerminalControls() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string cursorAddress(const TerminalControls& controls, int row, int col) {
  // Serves positions outside the moveTo table too, since the format is expanded at each call.
  return withParams(controls.addressFormat, row, col);
}

}  // namespace kv6
