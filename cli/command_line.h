#pragma once
// The front door of the two executables: options common to every use (the status date,
// --help, --version), and the subcommands that run without a terminal (print, export,
// import, --init). The front only reads arguments and hands over to the engines.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "platform/clock.h"

namespace kv6::cli {

namespace status = ::kv6::exitstatus;

// What a subcommand is started with: its own arguments (after its name) and the status date
// given on the command line or in KV6_STATUS_DATE.
struct Invocation {
  std::string program;  // "kv6c" or "kv6d", for messages
  std::vector<std::string> args;
  std::optional<DateTime> statusDate;
  bool statusTimeGiven = false;

  // The machine's clock; nullptr for the system's (tests give their own).
  Clock* machineClock = nullptr;

  // The clock the package takes today from: the status date when one was given, else the
  // machine's clock. A status date without a time of day takes the machine's (the screens
  // show it).
  std::unique_ptr<Clock> makeClock() const;
  // The clock of a command that writes a file from the project (print, export, baseline,
  // variance):
  // as makeClock, except that a status date stands still at the time given with it, or at the
  // start of the working day (08:00) when it came without one. Two runs with one status date
  // then write the same bytes whatever the machine's time of day, and 08:00 is the instant the
  // exchange files give a working day's start (their default start time): the status date's
  // day, none of it worked yet.
  std::unique_ptr<Clock> makeCommandClock() const;
};

// Takes "--name VALUE" or "--name=VALUE" at args[i] into `value` (i then stands on the last
// word taken); false when args[i] is not that option. `missing` is set when the value is not
// there.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                std::optional<std::string>& value, bool& missing);

// The first option of `options` that `args` give more than once, as "--output" (the first
// spelling of its group): each group is one option that takes a value, under its names
// ({"--output", "-o"}), given as "--name VALUE" or "--name=VALUE". The words after "--" are
// operands, not options. A script that names an output or a format twice has made a mistake
// that taking the last one would hide.
std::optional<std::string> repeatedOption(
    const std::vector<std::string>& args,
    std::initializer_list<std::initializer_list<std::string_view>> options);

// Writes "kv6c: text" and a line end to stderr.
void complain(const Invocation& inv, std::string_view text);
// A usage error: the complaint, a pointer to --help, and status::usage.
int usageError(const Invocation& inv, std::string_view text);

// The whole command line of kv6c and kv6d: returns the process's exit status.
int kv6cMain(int argc, char** argv);
int kv6dMain(int argc, char** argv);

// Runs a parsed command line (argv[0] left out) for `program` ("kv6c"/"kv6d"), with `env`
// standing for getenv (tests pass their own, and may give the machine's clock). Writes help
// and version to stdout.
int runCommandLine(std::string_view program, const std::vector<std::string>& args,
                   const std::optional<std::string>& statusDateEnv, Clock* machineClock = nullptr);

// The subcommands, each in its own file.
int runPrintCommand(const Invocation& inv);   // kv6c print PROJECT REPORT ...
int runExportCommand(const Invocation& inv);  // kv6c export PROJECT --format ...
int runImportCommand(const Invocation& inv);  // kv6c import FILE.xml --as NAME ...
int runInitCommand(const Invocation& inv);    // kv6c --init [FOLDER]
int runHelpCommand(const Invocation& inv);    // kv6c help [COMMAND]
int runBaselineCommand(const Invocation& inv);  // kv6c baseline PROJECT ...
int runVarianceCommand(const Invocation& inv);  // kv6c variance PROJECT ...

// The screens: the package in the terminal from `firstProgram` with the invocation's clock.
int runScreens(const Invocation& inv, const char* firstProgram);

std::string helpText(std::string_view program);
std::string versionText(std::string_view program);

}  // namespace kv6::cli
