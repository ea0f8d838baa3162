#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6P.
std::unique_ptr<Program> makePrintProgram(Context& ctx);

}  // namespace kv6
