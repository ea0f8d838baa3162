#include "scheduler/scheduler_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makeSchedulerProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6S"); }

}  // namespace kv6
