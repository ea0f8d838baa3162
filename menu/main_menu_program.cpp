#include "menu/main_menu_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makeMainMenuProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6C"); }

}  // namespace kv6
