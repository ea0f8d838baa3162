#include "errorscreen/error_screen_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makeErrorScreenProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6E"); }

}  // namespace kv6
