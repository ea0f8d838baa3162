#include "print/print_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makePrintProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6P"); }

}  // namespace kv6
