#pragma once
// The commands of kv6c that run without a terminal. Each lives in its own file,
// cli/<name>_command.cpp, with its whole help text beside its code; the front door holds one
// table of them (command_line.cpp) and gives each its --help, its line in 'kv6c --help' and
// 'kv6c help NAME'. A new command is one file that defines its Command, one line below and
// one row of that table (and its manual page docs/kv6c-NAME.1).
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace kv6::cli {

struct Command {
  std::string_view name;      // as typed after "kv6c": "print", "--init"
  std::string_view synopsis;  // its usage after "kv6c ", options in brackets
  std::string_view summary;   // its line in 'kv6c --help' (up to 62 columns)
  std::string_view help;      // the rest of its --help: what it does, options, examples,
                              // exit status; lines of up to 80 columns
  int (*run)(const Invocation&);
  bool worksOnFolder;  // reads the package's files of the current folder (so a folder that is
                       // not set up gets the 'kv6c --init' hint when a file is missing)

  // Its manual page is kv6c-PAGE(1): the name without leading dashes ("init").
  std::string_view page() const;
};

extern const Command kPrintCommand;
extern const Command kExportCommand;
extern const Command kImportCommand;
extern const Command kInitCommand;
extern const Command kBaselineCommand;
extern const Command kVarianceCommand;
extern const Command kHelpCommand;

// Every command, in the order the general help lists them.
std::span<const Command* const> commands();
// The command of that name ("print"; "--init" also as "init"), nullptr when there is none.
const Command* findCommand(std::string_view name);

// What 'kv6c COMMAND --help' prints: the usage line, then the command's help text.
std::string commandHelp(const Command& command);
// `lead` ("Usage: kv6c ") and the synopsis, broken between options so that no line passes 80
// columns; the lines after the first stand under the first word after the lead.
std::string usageLines(std::string_view lead, std::string_view synopsis);

}  // namespace kv6::cli
