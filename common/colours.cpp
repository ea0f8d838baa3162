/*
 * Turns the session's display setting into the two flags kept in the Runtime, and a colour role
 * plus the colour flag into screen colours or an attribute byte. applyDisplayKind sets those
 * flags, so the Runtime form of setColour follows the session's display kind only after that call.
 * The symbol functions fill and read the nine codes held in the session.
 */
#include "common/colours.h"

namespace kv6 {

bool isDisplayKind(std::string_view displayMode) {
  // Checked first so that an empty text never has its first character read.
  if (displayMode.size() != 1) return false;
  for (const DisplayKind& kind : kDisplayKinds)
    if (kind.code == displayMode[0]) return true;
  return false;
}

DisplayKind displayKind(std::string_view displayMode) {
  if (isDisplayKind(displayMode))
    for (const DisplayKind& kind : kDisplayKinds)
      if (kind.code == displayMode[0]) return kind;
  return kDisplayKinds[0];
}

void applyDisplayKind(Runtime& rt) {
  const DisplayKind kind = displayKind(rt.session().displayMode);
  // Both conditions must hold: kind "C" on a monochrome display gives useColour false but still
  // usePages true.
  rt.useColour = kind.useColour && !rt.machine().display.monochrome();
  rt.usePages = kind.usePages;
}

ColourPair roleColours(ColourRole role, bool useColour) {
  const ColourRoleForms& forms = kColourRoles[static_cast<std::size_t>(role)];
  return useColour ? forms.colour : forms.mono;
}

uint8_t roleAttr(ColourRole role, bool useColour) {
  ColourPair pair = roleColours(role, useColour);
  return makeAttr(pair.fg, pair.bg);
}

void setColour(TextScreen& screen, ColourRole role, bool useColour) {
  ColourPair pair = roleColours(role, useColour);
  screen.color(pair.fg, pair.bg);
  if (role == ColourRole::Screen) screen.setBorder(colour::black);
}

void setColour(Runtime& rt, ColourRole role) { setColour(rt.screen(), role, rt.useColour); }

uint8_t defaultSymbolCode(int n) {
  if (n < 1 || n > static_cast<int>(kSymbolCharacters.size())) return ' ';
  // Symbols count from 1 and the table from 0: n = 9 reads entry 8, '*'.
  return kSymbolCharacters[static_cast<std::size_t>(n - 1)].defaultCode;
}

void setDefaultSymbols(SessionState& session) {
  for (int n = 1; n <= 9; ++n) session.symbolCodes[static_cast<std::size_t>(n)] = defaultSymbolCode(n);
}

uint8_t symbolChar(const SessionState& session, int n) {
  if (n < 1 || n > 9) return ' ';
  // A code above 255 wraps: 321 gives 65, 'A'.
  return static_cast<uint8_t>(session.symbolCodes[static_cast<std::size_t>(n)] & 0xFF);
}

}  // namespace kv6
