#pragma once
// The demonstration's own screens: the colour table, the block frame, the two welcome screens
// and the speed marker.
#include <array>
#include <string_view>

#include "platform/screen.h"

namespace kv6::demo {

// C0..C15: the text colours the welcome screens are drawn with. In colour Cn is n; otherwise
// every colour but black (C0) and bright white (C15) is plain white (7).
using ColourTable = std::array<int, 16>;
ColourTable makeColourTable(bool colour);

// One line of the speed table: the function key's scan code, the speed it sets, the line on
// the second welcome screen and the row of that line and of its marker.
struct SpeedChoice {
  uint8_t scanCode;
  std::string_view demoSpeed;
  std::string_view lineText;
  int row;
};

inline constexpr std::array<SpeedChoice, 5> kSpeedTable{{
    {59, "500", "F1 - 10 min. (VERY FAST)", 18},
    {61, "1000", "F3 - 15 min. (FAST)", 19},
    {63, "1500", "F5 - 20 min. (AVERAGE)", 20},
    {65, "4000", "F7 - 45 min. (SLOW)", 21},
    {67, "5500", "F9 - 65 min. (VERY SLOW)", 22},
}};

// The speed line of a function key, or nullptr when the key sets no speed.
const SpeedChoice* speedChoiceOf(uint8_t scanCode);

inline constexpr std::string_view kSpeedMarker = "---->";
inline constexpr int kSpeedMarkerColumn = 14;
inline constexpr int kParagraphColumn = 7;

// The green block frame: rows 1 and 24 across columns 2-79, two blocks each side on rows 2-23.
void drawBlockFrame(TextScreen& screen, const ColourTable& c);

// The first welcome screen: the screen cleared, the frame, the banner, the product line, our
// introduction to the package and the memory table. Leaves the cursor at row 24, column 1.
void drawFirstWelcome(TextScreen& screen, const ColourTable& c);

// The second welcome screen (drawn over an empty screen): the frame, the banner, how to steer
// the demonstration, the speed lines and the marker at `demoSpeed`. Cursor at row 24, column 1.
void drawSecondWelcome(TextScreen& screen, const ColourTable& c, std::string_view demoSpeed);

// "---->" at column 14 of the row whose speed equals `demoSpeed`, blanks on the other rows;
// ends with the paragraph colours set.
void drawSpeedMarker(TextScreen& screen, const ColourTable& c, std::string_view demoSpeed);

// Writes 25 empty lines from the cursor, which scrolls the whole screen empty.
void scrollScreenEmpty(TextScreen& screen);

}  // namespace kv6::demo
