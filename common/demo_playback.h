#pragma once
// Demo keystroke playback: in demo mode (session `demoScript` not "") the programs take their
// keys from the demo script (channel 3, common/script_channel.h) instead of the keyboard.
//
// Script format, read line by line (lines end in CR LF; a lone LF is taken as well):
//   any character 1-127 other than the four below   one key, that character
//   "^" c            the extended key with scan code c (code 0 + c)
//   "'"              comment: the rest of the line is skipped
//   "@" rrcc text    caption: text written at row rr, column cc; the cursor stays where it was
//   "%" d            pause: "0" waits for the viewer's key, 1-9 pause d units, others 0 units
//   a byte 128-255   the character (byte - 128), commands included (141 = RETURN, 155 = ESC)
// Line ends never give keys (a "^" or "%" at a line end takes its character from the next
// line); an empty line gives one empty key (kNoKey).
//
// The unread rest of a line lives in Runtime::lineBuffer, so it is lost at a hand-over and
// the next program starts on the next line.
#include <optional>

#include "common/runtime.h"
#include "platform/keys.h"

namespace kv6 {

// The "empty key": what an empty script line (or "^" before one, or the byte 128) gives. Not a key any
// consumer acts on: it is neither written into a field nor a command.
inline constexpr Key kNoKey{0, 0};
inline bool isNoKey(Key k) { return k.ch == 0 && k.scan == 0; }

// One pause unit is `demoSpeed` keyboard polls and kPollsAddedPerUnit more; each poll waits
// kPollDelayMs, so a unit lasts demoSpeed + 450 milliseconds. The speed lines promise 10, 15,
// 20, 45 and 65 minutes for the speeds 500 to 5500, which do not grow in proportion to the
// speed: the part of each unit that does not grow with it stands for the time the programs
// themselves took between the pauses. With the shipped script's 631 units the tour lasts 10,
// 15, 20.5, 47 and 62.5 minutes.
inline constexpr int kPollDelayMs = 1;
inline constexpr int kPollsAddedPerUnit = 450;

// The number value of session `demoSpeed` (0 when empty).
int demoSpeedValue(const SessionState& session);
// The keyboard polls of one pause unit: demoSpeedValue + kPollsAddedPerUnit.
int pollsPerPauseUnit(const SessionState& session);

// Reads the next line of the script channel into `lineBuffer` when it is empty, then takes its
// first character (codes 128-255 less 128). Returns nothing for an empty line. At the end of
// the script the demonstration starts again from the beginning: all files are closed and
// control goes to KV6D (which opens the script from its first line).
std::optional<uint8_t> nextScriptChar(Runtime& rt);

// Shows the caption held in the line buffer ("@" rrcc text: the text at row rr, column cc, cut
// at the right edge of the screen) and empties the buffer; the cursor stays where it was.
void showCaption(Runtime& rt);

// The next key of the script: a character key, an extended key, or kNoKey for an empty line.
// Comments, captions and pauses are carried out on the way. During a pause ESC closes all
// files and hands over to KV6D, F10 resets the screen and returns to the operating system,
// and any other key ends the pause (the key is thrown away).
Key readScriptKey(Runtime& rt);

}  // namespace kv6
