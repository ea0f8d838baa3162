#pragma once
// The real terminal: shows the visible page of the text screen and reads the keyboard.
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/keys.h"

namespace kv6 {

class Terminal : public Display, public KeySource {
 public:
  // Restores the terminal to the state it was in before openTerminal.
  ~Terminal() override = default;
  // True when the package draws on a screen of its own that the terminal takes away when the
  // package ends (an alternate screen), so that the user's screen comes back as it was. False
  // when the last frame stays on the terminal: the restore then leaves the cursor on a clean
  // line below it (or clears a blank one).
  virtual bool ownScreen() const = 0;
};

// Takes over the terminal on standard input/output; nullptr when there is none, or when the
// terminal type TERM names cannot be used: then *unusableType (when given) says why in a few
// words ("TERM is not set", "TERM=dumb cannot move the cursor"), and stays "" when standard
// input or output is simply not a terminal.
std::unique_ptr<Terminal> openTerminal(std::string* unusableType = nullptr);

}  // namespace kv6
