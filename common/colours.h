#pragma once
// Display kinds, colour roles and the nine schedule symbol characters.
//
// The configured display kind (session `displayMode`) gives two flags: `useColour` ("C", "D")
// and `usePages` ("C", "N"). Every text on every screen is drawn in one of a few colour roles,
// each with a colour form and a monochrome form.
#include <array>
#include <cstdint>
#include <string_view>

#include "common/runtime.h"
#include "common/session.h"
#include "platform/screen.h"

namespace kv6 {

// The sixteen text colours; adding `blink` to a foreground makes it blink.
namespace colour {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                     white = 7, grey = 8, lightBlue = 9, lightGreen = 10, lightCyan = 11,
                     lightRed = 12, lightMagenta = 13, yellow = 14, brightWhite = 15;
inline constexpr int blink = 16;
}  // namespace colour

// ---- Display kinds ----

struct DisplayKind {
  char code;  // "M", "N", "C", "D"
  bool useColour;
  bool usePages;
};

inline constexpr std::array<DisplayKind, 4> kDisplayKinds{{
    {'M', false, false},  // no colours, one page (the configuration form's default)
    {'N', false, true},   // no colours, two pages
    {'C', true, true},    // colours, two pages
    {'D', true, false},   // colours, one page
}};

// True for exactly "M", "N", "C" or "D".
bool isDisplayKind(std::string_view displayMode);
// The flags of a display kind; anything that is not one of the four counts as "M".
DisplayKind displayKind(std::string_view displayMode);
// Sets the running program's `useColour` and `usePages` from the session's display kind. A
// terminal without colours counts as a monochrome display: it always gets the monochrome forms
// (the colour forms would show there as one reverse-video block).
void applyDisplayKind(Runtime& rt);

// ---- Colour roles ----

enum class ColourRole { Screen, Title, Accent, Note, Prompt, Message, Status, Hidden, Symbol };

struct ColourPair {
  int fg;  // 0-15, +16 blinking
  int bg;  // 0-7
};

struct ColourRoleForms {
  ColourRole role;
  ColourPair colour;  // useColour = 1
  ColourPair mono;    // useColour = 0
};

// Indexed by the role's value.
inline constexpr std::array<ColourRoleForms, 9> kColourRoles{{
    {ColourRole::Screen, {colour::black, colour::cyan}, {colour::white, colour::black}},
    {ColourRole::Title, {colour::black, colour::white}, {colour::white, colour::black}},
    {ColourRole::Accent, {colour::blue, colour::white}, {colour::white, colour::black}},
    {ColourRole::Note, {colour::blue, colour::white}, {colour::brightWhite, colour::black}},
    {ColourRole::Prompt, {colour::black, colour::brown}, {colour::brightWhite, colour::black}},
    {ColourRole::Message,
     {colour::yellow, colour::black},
     {colour::brightWhite + colour::blink, colour::black}},
    {ColourRole::Status, {colour::black, colour::white}, {colour::brightWhite, colour::black}},
    {ColourRole::Hidden, {colour::cyan, colour::cyan}, {colour::black, colour::black}},
    {ColourRole::Symbol, {colour::brightWhite, colour::black}, {colour::brightWhite, colour::black}},
}};

ColourPair roleColours(ColourRole role, bool useColour);
// The attribute byte a role's cells get.
uint8_t roleAttr(ColourRole role, bool useColour);
// Sets the screen's current colours to the role's form. The screen role also sets the border
// to black (every role's border is black).
void setColour(TextScreen& screen, ColourRole role, bool useColour);
void setColour(Runtime& rt, ColourRole role);

// ---- Symbol characters ----

// Numbers of the nine symbols (index into session `symbolCodes`).
namespace symbol {
inline constexpr int critical = 1, nonCritical = 2, taskFloat = 3, finished = 4,
                     dependencies = 5, successors = 6, noSuccessors = 7, noDependencies = 8,
                     milestone = 9;
}  // namespace symbol

struct SymbolCharacter {
  std::string_view label;  // the configuration screen's label
  uint8_t defaultCode;
  std::string_view meaning;
};

// Entry [n-1] is symbol n.
inline constexpr std::array<SymbolCharacter, 9> kSymbolCharacters{{
    {" Critical Task Character Value ", '=', "time bar of a critical task"},
    {" Non-Critical Task Character Value ", '-', "time bar of a non-critical task"},
    {" Task Float Character Value ", '.', "float (slack) after a task"},
    {" Finished Task Character Value ", ':', "time bar of a finished task"},
    {" Task Dependencies Character Value ", '<', "mark for a task that has dependencies"},
    {" Task Successors Character Value ", '>', "mark for a task that has successors"},
    {" No Successors Character Value ", 'X', "mark for a task with no successors"},
    {" No Dependencies Character Value ", 'S', "mark for a task with no dependencies"},
    {" Project Milestone Character Value ", '*', "milestone mark"},
}};

// The default code of symbol n (1..9).
uint8_t defaultSymbolCode(int n);
// Fills session `symbolCodes`[1..9] with the defaults.
void setDefaultSymbols(SessionState& session);
// The character drawn for symbol n: the low byte of session `symbolCodes`[n]. Every code 0-255
// is drawn as that character (0 and 219 included); there is no fallback to the default.
uint8_t symbolChar(const SessionState& session, int n);

}  // namespace kv6
