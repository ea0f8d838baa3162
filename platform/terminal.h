#pragma once
// The real terminal: shows the visible page of the text screen and reads the keyboard.
#include <memory>

#include "platform/display.h"
#include "platform/keys.h"

namespace kv6 {

class Terminal : public Display, public KeySource {
 public:
  // Restores the terminal to the state it was in before openTerminal.
  ~Terminal() override = default;
};

// Takes over the terminal on standard input/output; nullptr when there is none.
std::unique_ptr<Terminal> openTerminal();

}  // namespace kv6
