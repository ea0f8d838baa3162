#pragma once
// A program that is not built yet: it says so on the screen, waits for a key and hands back to
// the main menu program (the main menu program itself returns to the operating system).
#include <memory>
#include <string>

#include "common/program.h"

namespace kv6 {

std::unique_ptr<Program> makePlaceholderProgram(Context& ctx, std::string name);

}  // namespace kv6
