#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6D.
std::unique_ptr<Program> makeDemoProgram(Context& ctx);

}  // namespace kv6
