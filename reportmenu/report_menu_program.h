#pragma once
#include <memory>

#include "common/program.h"

namespace kv6 {

// Program KV6R.
std::unique_ptr<Program> makeReportMenuProgram(Context& ctx);

}  // namespace kv6
