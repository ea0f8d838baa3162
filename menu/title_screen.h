#pragma once
// The title screen of a cold start: a frame of full blocks, the logo, the blinking product
// name, the notice, "PRESS ANY KEY TO CONTINUE..."; any key scrolls it off the screen.
#include <array>
#include <string_view>

#include "common/runtime.h"

namespace kv6::menu {

inline constexpr uint8_t kFullBlock = 219;

// The release the title screen names (the last line of its notice): the release of the screens
// and of the data files, whose release line says "2.0". `kv6c --version` names it beside the
// program's own version.
inline constexpr std::string_view kTitleRelease = "Release 2.0";

// The logo, nine lines of up to 74 characters; "#" stands for a full block.
const std::array<std::string_view, 9>& titleLogo();
// The notice, nine lines shown from row 15, column 8.
const std::array<std::string_view, 9>& titleNotice();

// Draws the title screen, waits for a key (from the demo script while the demo runs) and
// scrolls the title off with 25 empty lines.
void showTitleScreen(Runtime& rt);

}  // namespace kv6::menu
