#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6C.
std::unique_ptr<Program> makeMainMenuProgram(Context& ctx);

}  // namespace kv6
