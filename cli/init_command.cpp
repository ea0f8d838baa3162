// Not built yet: the command exists in the help text and answers with a usage error.
#include "cli/command_line.h"

namespace kv6::cli {

int runInitCommand(const Invocation& inv) {
  return usageError(inv, "the command 'init' is not available in this build");
}

}  // namespace kv6::cli
