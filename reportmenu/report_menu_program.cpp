#include "reportmenu/report_menu_program.h"

#include "common/placeholder.h"

namespace kv6 {

std::unique_ptr<Program> makeReportMenuProgram(Context& ctx) { return makePlaceholderProgram(ctx, "KV6R"); }

}  // namespace kv6
