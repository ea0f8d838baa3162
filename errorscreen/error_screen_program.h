#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6E.
std::unique_ptr<Program> makeErrorScreenProgram(Context& ctx);

}  // namespace kv6
