#include "demo/demo_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makeDemoProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6D"); }

}  // namespace kv6
