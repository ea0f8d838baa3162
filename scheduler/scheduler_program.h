#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6S.
std::unique_ptr<Program> makeSchedulerProgram(Context& ctx);

}  // namespace kv6
