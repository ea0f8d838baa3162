#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/programs.h"

#ifndef KV6_VERSION
#define KV6_VERSION "0.0"
#endif

namespace kv6::cli {

std::unique_ptr<Clock> Invocation::makeClock() const {
  if (statusDate) return std::make_unique<StatusDateClock>(*statusDate, statusTimeGiven);
  return std::make_unique<SystemClock>();
}

void complain(const Invocation& inv, std::string_view text) {
  // Never a control character to the terminal: C0, DEL and C1 (U+0080-U+009F) show as "?".
  std::string line = inv.program + ": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) ++i;
    line += c < 0x20 || c == 0x7F || c1 ? '?' : static_cast<char>(c);
  }
  line += "\n";
  std::fputs(line.c_str(), stderr);
}

bool takeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                std::optional<std::string>& value, bool& missing) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) {
      missing = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  const std::string prefix = std::string(name) + "=";
  if (a.rfind(prefix, 0) != 0) return false;
  value = a.substr(prefix.size());
  return true;
}

int usageError(const Invocation& inv, std::string_view text) {
  complain(inv, std::string(text) + " (see '" + inv.program + " --help')");
  return status::usage;
}

std::string helpText(std::string_view program) {
  std::string p(program);
  std::string text;
  if (program == "kv6d") {
    text = "Usage: kv6d [--status-date DATE]\n"
           "Starts the self-running demonstration of the package in this terminal, on the\n"
           "files of the current folder (set one up with 'kv6c --init').\n";
  } else {
    text = "Usage: kv6c [--status-date DATE]          start the package at the main menu\n"
           "       kv6c print PROJECT REPORT [--profile PROFILE] [--output FILE|-]\n"
           "       kv6c export PROJECT --format xml|tjp|json|html|svg [--output FILE|-]\n"
           "       kv6c import FILE.xml --as NAME [--calendar CAL] [--resources RES]\n"
           "                   [--force]\n"
           "       kv6c --init [FOLDER]\n"
           "\n"
           "Without a command the package starts in this terminal, on the files of the\n"
           "current folder (drive A:; drive B: is the folder B inside it). A folder needs\n"
           "CONFIG.KV6 and MESSAGES.KV6: 'kv6c --init' puts them there with sample data.\n"
           "The commands need no terminal:\n"
           "  print    prints a stored report definition for a project (B:HOUSE B:OVERVIEW)\n"
           "  export   writes a project as Project XML, TaskJuggler, JSON, HTML or SVG\n"
           "           (--dates real: moved by whole weeks into the status date's decade)\n"
           "  import   makes a new project from a Project XML file; what the package cannot\n"
           "           hold is listed on stderr, one line each; files of the names given\n"
           "           are replaced only with --force (else status 4)\n"
           "  --init   sets a folder (default: the current one) up with the shipped files,\n"
           "           never replacing a file that is there\n";
  }
  text += "\n"
          "Options:\n"
          "  --status-date DATE  plan as if today were DATE: YYYY-MM-DD or YYYY-MM-DDTHH:MM\n"
          "                      (the year is taken into the 1980s by its last digit)\n"
          "  -h, --help          show this help and exit\n"
          "  -V, --version       show the version and exit\n"
          "\n"
          "Environment:\n"
          "  KV6_STATUS_DATE     the status date when --status-date is not given\n"
          "  KV6_PRINT_COMMAND   a command that each finished printer job is handed to\n"
          "  ESCDELAY            milliseconds to wait after a lone Esc (default 25)\n"
          "  TERM                the terminal type\n"
          "\n"
          "More in the manual page kv6c(1) and the user guide (share/doc/kv6/GUIDE.md).\n"
          "\n"
          "Exit status:\n"
          "  0    done\n"
          "  1    a file missing or unreadable\n"
          "  2    usage error\n"
          "  3    bad data in a file\n"
          "  4    the output could not be written\n"
          "  141  standard output was closed by its reader (a broken pipe)\n";
  (void)p;
  return text;
}

std::string versionText(std::string_view program) {
  return std::string(program) + " " KV6_VERSION "\n";
}

namespace {

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }
bool isVersion(const std::string& a) { return a == "--version" || a == "-V"; }

// Takes --status-date DATE / --status-date=DATE out of the arguments. Returns false (after
// saying why) when the option or its value is wrong.
bool takeStatusDate(Invocation& inv, std::vector<std::string>& args,
                    const std::optional<std::string>& env, int& failure) {
  std::optional<std::string> text;
  std::string source;
  for (std::size_t i = 0; i < args.size();) {
    std::size_t last = i;
    bool missing = false;
    if (!takeOption(args, last, "--status-date", text, missing)) {
      ++i;
      continue;
    }
    if (missing) {
      failure = usageError(inv, "option --status-date needs a date (YYYY-MM-DD)");
      return false;
    }
    source = "--status-date";
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(last) + 1);
  }
  if (!text && env && !env->empty()) {
    text = *env;
    source = "KV6_STATUS_DATE";
  }
  if (!text) return true;
  inv.statusDate = parseStatusDate(*text, &inv.statusTimeGiven);
  if (!inv.statusDate) {
    failure = usageError(inv, source + ": '" + *text +
                                  "' is not a date (give YYYY-MM-DD or YYYY-MM-DDTHH:MM)");
    return false;
  }
  return true;
}

int printOut(const std::string& text) {
  std::cout << text << std::flush;
  return std::cout ? status::ok : status::outputFailed;
}

}  // namespace

int runCommandLine(std::string_view program, const std::vector<std::string>& argsIn,
                   const std::optional<std::string>& statusDateEnv) {
  Invocation inv;
  inv.program = std::string(program);
  std::vector<std::string> args = argsIn;
  int failure = 0;
  if (!takeStatusDate(inv, args, statusDateEnv, failure)) return failure;

  if (args.empty()) return runScreens(inv, program == "kv6d" ? "KV6D" : "KV6C");
  const std::string first = args.front();
  if (isHelp(first)) return printOut(helpText(program));
  if (isVersion(first)) return printOut(versionText(program));

  if (program == "kv6c") {
    inv.args.assign(args.begin() + 1, args.end());
    if (first == "print") return runPrintCommand(inv);  // it has a help text of its own
    const bool command = first == "export" || first == "import" || first == "--init";
    if (command && std::any_of(inv.args.begin(), inv.args.end(), isHelp))
      return printOut(helpText(program));
    if (first == "export") return runExportCommand(inv);
    if (first == "import") return runImportCommand(inv);
    if (first == "--init") return runInitCommand(inv);
  }
  if (!first.empty() && first[0] == '-') return usageError(inv, "unknown option '" + first + "'");
  return usageError(inv, "unknown command '" + first + "'");
}

namespace {
int mainOf(std::string_view program, int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* env = std::getenv("KV6_STATUS_DATE");
  return runCommandLine(program, args, env ? std::optional<std::string>(env) : std::nullopt);
}
}  // namespace

int kv6cMain(int argc, char** argv) { return mainOf("kv6c", argc, argv); }
int kv6dMain(int argc, char** argv) { return mainOf("kv6d", argc, argv); }

int runScreens(const Invocation& inv, const char* firstProgram) {
  std::unique_ptr<Clock> clock = inv.makeClock();
  return runPackageInTerminal(firstProgram, *clock, inv.program.c_str());
}

}  // namespace kv6::cli
