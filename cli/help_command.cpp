// kv6c help [COMMAND]: the general help, or one command's own help, as --help shows them.
#include <string>

#include "cli/commands.h"
#include "cli/output.h"

namespace kv6::cli {

// Ties the help entry's texts to its handler, which picks the general text or one command's and
// sends either through writeResult to standard output, so a closed pipe gives 141 and any other
// failed write 4.
const Command kHelpCommand{
    "help",
    "help [COMMAND]",
    "shows this help, or a command's own (kv6c help print)",
    "Shows the help of kv6c, or with COMMAND (print, export, import, --init or init,\n"
    "baseline, variance, help) that command's own usage, options, examples and exit\n"
    "statuses, as 'kv6c COMMAND --help' does.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "\n"
    "Examples:\n"
    "  kv6c help\n"
    "  kv6c help import\n"
    "\n"
    "Exit status:\n"
    "  0    shown\n"
    "  2    usage error: no such command\n"
    "  4    the help could not be written\n"
    "  141  standard output was closed by its reader (a broken pipe)\n"
    "\n"
    "More in the manual page kv6c-help(1).\n",
    runHelpCommand,
    false,
};

// The argument count is settled before args[0] is read: none gives the general text, and two, as
// in 'help import print', are refused before any lookup. An unknown name gives a null pointer, so
// it must be tested before commandHelp dereferences it.
int runHelpCommand(const Invocation& inv) {
  if (inv.args.empty()) return writeResult(inv, "-", helpText(inv.program));
  if (inv.args.size() > 1) return usageError(inv, "help: one command at most");
  const Command* command = findCommand(inv.args[0]);
  if (!command) return usageError(inv, "help: no command '" + inv.args[0] + "'");
  return writeResult(inv, "-", commandHelp(*command));
}

}  // namespace kv6::cli
