#pragma once
// The question the demonstration asks once, before its first run: colour or not.
#include <optional>
#include <string>
#include <string_view>

#include "common/runtime.h"

namespace kv6::demo {

inline constexpr std::string_view kColourQuestion =
    "Would you like to see the demo in color (Y or N):";
inline constexpr int kQuestionRow = 10;
inline constexpr int kQuestionColumn = 18;
// The longest answer taken; it stays on row 10.
inline constexpr std::size_t kMaxAnswerLength = 10;

// The session `demoColour` an answer gives: "Y" for "Y" or "y", "N" for any other piece of the
// text "YyNn" ("N", "n", "Nn", "yN" ...). Refused (nothing): an empty answer, anything that is
// not a piece of "YyNn", and "Y" or "y" on a monochrome display.
std::optional<std::string> colourAnswer(std::string_view answer, bool monochromeAdapter);

// Asks at row 10, column 18 until an answer is accepted; a refused answer sounds the bell
// (when `beepOnDemo`) and is asked again at the same place. Reads the real keyboard.
std::string askColourQuestion(Runtime& rt, bool monochromeAdapter, bool beepOnDemo);

}  // namespace kv6::demo
