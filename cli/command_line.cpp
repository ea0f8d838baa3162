/*
 * Turns the words of a command line into a run of the screens or of one subcommand, and its
 * outcome into the process's exit status. Both entry points meet in mainOf, which passes the
 * arguments and KV6_STATUS_DATE to runCommandLine. The status date is taken out of the words
 * first, so that the word then standing in front decides: none starts the screens, a help or
 * version option prints its text, and for kv6c a name picks its row of kCommands. The Invocation
 * filled on the way carries the remaining words to the command and makes its clocks. The help
 * texts are built from the same table that runs the commands.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "common/start_up_files.h"
#include "exchange/plan_time.h"
#include "menu/title_screen.h"
#include "package/programs.h"
#include "platform/folderdisk.h"
#include "platform/output_file.h"

#ifndef KV6_VERSION
// Must be a string literal, also when the build defines it, because versionText joins it to the
// literals beside it.
#define KV6_VERSION "0.0"
#endif

namespace kv6::cli {

namespace {

// A clock the caller keeps (a test's), handed on as one the command owns.
class BorrowedClock : public Clock {
 public:
  explicit BorrowedClock(Clock& clock) : clock_(clock) {}
  DateTime now() override { return clock_.now(); }
  void sleepMs(int ms) override { clock_.sleepMs(ms); }

 private:
  // Not owned: the caller's clock has to outlive this object, and destroying the unique_ptr that
  // makeClock returns leaves it alone.
  Clock& clock_;
};

}  // namespace

std::unique_ptr<Clock> Invocation::makeClock() const {
  // A status date wins over a given machine clock, which is still handed on here instead of being
  // dropped.
  if (statusDate)
    return std::make_unique<StatusDateClock>(*statusDate, statusTimeGiven,
                                             std::function<long long()>{}, machineClock);
  if (machineClock) return std::make_unique<BorrowedClock>(*machineClock);
  return std::make_unique<SystemClock>();
}

std::unique_ptr<Clock> Invocation::makeCommandClock() const {
  // Without a status date a command gets the same clock as the screens, so its output then depends
  // on when it runs.
  if (!statusDate) return makeClock();
  DateTime at = *statusDate;
  if (!statusTimeGiven) {
    // Splits minutes since midnight: a start at 08:00 is minute 480, and 480 / 60 gives hour 8,
    // 480 % 60 minute 0.
    at.hour = exchange::kDayStartMinute / 60;
    at.minute = exchange::kDayStartMinute % 60;
    at.second = 0;
  }
  // The time is passed as given even when it was filled in above. The function that returns 0 each
  // time takes the place of the empty one in makeClock, and it is what keeps this clock standing
  // still.
  return std::make_unique<StatusDateClock>(at, true, [] { return 0LL; });
}

void complain(const Invocation& inv, std::string_view text) {
  // Never a control character to the terminal: C0, DEL and C1 (U+0080-U+009F) show as "?".
  std::string line = inv.program + ": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Compared as unsigned: where char is signed, the bytes of UTF-8 letters would be negative,
    // fall below 0x20 and turn into "?".
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    // Skips the second byte, so that the pair gives one "?" and not two.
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
    // Still returns true, so that the caller reports a missing value and not an unknown option;
    // `i` and `value` stay as they were.
    if (i + 1 >= args.size()) {
      missing = true;
      return true;
    }
    // The next word is taken whatever it looks like, which is what lets "--output -" work. It also
    // means that "--output --format" makes "--format" the file name.
    value = args[++i];
    return true;
  }
  // With the "=" in the prefix, "--formatx" is not taken for "--format". "--format=" matches and
  // gives an empty value without setting `missing`, so callers have to test for empty themselves.
  const std::string prefix = std::string(name) + "=";
  if (a.rfind(prefix, 0) != 0) return false;
  value = a.substr(prefix.size());
  return true;
}

std::optional<std::string> repeatedOption(
    const std::vector<std::string>& args,
    std::initializer_list<std::initializer_list<std::string_view>> options) {
  // One counter for each group, so "-o a --output b" counts as the same option twice.
  std::vector<int> seen(options.size(), 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only reached by a "--" that is not an option's value, since values are skipped below, just
    // as takeOption would take them.
    if (a == "--") break;
    std::size_t group = 0;
    for (const auto& names : options) {
      for (const std::string_view name : names) {
        const bool bare = a == name;
        // The size test comes first so that the character after the name exists: in "--dates=real"
        // the name fills places 0 to 6 and place 7 must be "=".
        const bool joined = a.size() > name.size() && a.compare(0, name.size(), name) == 0 &&
                            a[name.size()] == '=';
        if (!bare && !joined) continue;
        if (++seen[group] > 1) return std::string(*names.begin());
        // `a` still refers to the option word, so the remaining comparisons are not disturbed. In
        // "-o --output" the second word is a value and no repeat. An option standing last moves
        // `i` past the end, which ends the loop.
        if (bare) ++i;  // its value, whatever it looks like
      }
      ++group;
    }
  }
  return std::nullopt;
}

int usageError(const Invocation& inv, std::string_view text) {
  complain(inv, std::string(text) + " (see '" + inv.program + " --help')");
  return status::usage;
}

namespace {

// The commands, in the order 'kv6c --help' lists them.
constexpr std::array<const Command*, 7> kCommands{
    &kPrintCommand,    &kExportCommand,   &kImportCommand, &kInitCommand,
    &kBaselineCommand, &kVarianceCommand, &kHelpCommand};

constexpr std::string_view kCommonHelp =
    "\n"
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
    "Exit status:\n"
    "  0    done\n"
    "  1    a file missing or unreadable (or no terminal the screens can use)\n"
    "  2    usage error\n"
    "  3    bad data in a file\n"
    "  4    the output could not be written\n"
    "  141  standard output was closed by its reader (a broken pipe)\n";

// Where to read on: kv6d has no commands, so its help names its own manual page.
std::string_view moreHelp(std::string_view program) {
  return program == "kv6d"
             ? "\nMore in the manual page kv6d(1) and the user guide (share/doc/kv6/GUIDE.md).\n"
             : "\nMore in the manual pages kv6c(1) and kv6c-COMMAND(1) (kv6c-print ...) and the\n"
               "user guide (share/doc/kv6/GUIDE.md).\n";
}

}  // namespace

std::string_view Command::page() const {
  // Only the view is shortened, nothing is copied: "--init" gives "init", and the result stays
  // valid as long as the text behind `name`.
  std::string_view p = name;
  while (!p.empty() && p.front() == '-') p.remove_prefix(1);
  return p;
}

std::span<const Command* const> commands() { return kCommands; }

// Looser than the match in runCommandLine, which compares the full name only: "init" finds the
// command here, but "kv6c init" does not run it.
const Command* findCommand(std::string_view name) {
  for (const Command* c : kCommands)
    if (c->name == name || c->page() == name) return c;
  return nullptr;
}

namespace {

// The pieces of a synopsis that a usage line may be broken between: a bracketed group
// ("[--output FILE|-]"), an option with its value ("--format xml|tjp"), or a word.
std::vector<std::string> usagePieces(std::string_view synopsis) {
  // Works in two passes: first cut the synopsis into words, with a bracketed group counting as
  // one, then join each option to the value after it.
  std::vector<std::string> words;
  for (std::size_t at = 0; at < synopsis.size();) {
    while (at < synopsis.size() && synopsis[at] == ' ') ++at;
    if (at == synopsis.size()) break;
    std::size_t end = at;
    if (synopsis[at] == '[') {
      // Counts depth so that a group with brackets inside it ends at its own closing bracket;
      // spaces within it do not split it.
      for (int depth = 0; end < synopsis.size(); ++end) {
        if (synopsis[end] == '[') ++depth;
        if (synopsis[end] == ']' && --depth == 0) break;
      }
      // Steps past the closing bracket. For a group that is never closed, `end` goes one beyond
      // the size; substr cuts that off and the outer loop ends.
      ++end;
    } else {
      while (end < synopsis.size() && synopsis[end] != ' ') ++end;
    }
    words.emplace_back(synopsis.substr(at, end - at));
    at = end;
  }
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string piece = words[i];
    const bool option = piece.size() > 1 && piece[0] == '-';
    // No word is empty, so looking at its first character is allowed. "--format" takes "xml|tjp"
    // with it, but a following "[--dates ...]" or another option stays a piece of its own.
    if (option && i + 1 < words.size() && words[i + 1][0] != '-' && words[i + 1][0] != '[')
      piece += " " + words[++i];
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace

std::string usageLines(std::string_view lead, std::string_view synopsis) {
  constexpr std::size_t kWidth = 80;
  const std::string indent(lead.size(), ' ');
  std::string text(lead);
  std::size_t column = lead.size();
  bool first = true;
  for (const std::string& piece : usagePieces(synopsis)) {
    // The 1 is the joining space, and a line may fill column 80 exactly. In the help of export the
    // lead takes 12 columns and four pieces bring the line to 78; "[--dates package|real]" with
    // its 22 would reach 101, so it opens a new line. The first piece is never moved, however long
    // it is.
    if (!first && column + 1 + piece.size() > kWidth) {
      text += "\n" + indent;
      column = indent.size();
    } else if (!first) {
      text += ' ';
      ++column;
    }
    text += piece;
    column += piece.size();
    first = false;
  }
  return text + "\n";
}

std::string commandHelp(const Command& command) {
  // The status date stands before the command, for the commands whose options list it.
  const bool takesDate = command.help.find("--status-date") != std::string_view::npos;
  // Decided by the wording alone: any mention of --status-date in a command's help text puts the
  // option into its usage line.
  const std::string_view date = takesDate ? "[--status-date DATE] " : "";
  return usageLines("Usage: kv6c ", std::string(date) + std::string(command.synopsis)) +
         std::string(command.help);
}

std::string helpText(std::string_view program) {
  std::string text;
  if (program == "kv6d") {
    text = "Usage: kv6d [--status-date DATE]\n"
           "Starts the self-running demonstration of the package in this terminal, on the\n"
           "files of the current folder (set one up with 'kv6c --init').\n";
  } else {
    text = "Usage: kv6c [--status-date DATE]          start the package at the main menu\n";
    // This lead is as long as "Usage: kv6c ", 12 columns, so the commands line up under the first
    // usage line.
    for (const Command* c : kCommands) text += usageLines("       kv6c ", c->synopsis);
    text += "\n"
            "Without a command the package starts in this terminal, on the files of the\n"
            "current folder (drive A:; drive B: is the folder B inside it). A folder needs\n"
            "CONFIG.KV6 and MESSAGES.KV6: 'kv6c --init' puts them there with sample data.\n"
            "The commands need no terminal; 'kv6c help COMMAND' (or 'kv6c COMMAND --help')\n"
            "shows a command's own options, examples and exit statuses:\n";
    for (const Command* c : kCommands) {
      std::string name(c->name);
      // Pads the name to 9 columns so that the summaries line up: "print" gets four spaces,
      // "variance" one. A longer name pushes its summary right but keeps one space.
      name.resize(std::max<std::size_t>(name.size() + 1, 9), ' ');
      text += "  " + name + std::string(c->summary) + "\n";
    }
  }
  // The pointer to the manual goes in front of the exit statuses, so this heading must stay in
  // kCommonHelp exactly as spelled here; without it the second substr would throw.
  const std::size_t statuses = kCommonHelp.find("\nExit status:");
  return text + std::string(kCommonHelp.substr(0, statuses)) + std::string(moreHelp(program)) +
         std::string(kCommonHelp.substr(statuses));
}

std::string versionText(std::string_view program) {
  // The title screen names the release of the screens and the data files; the program's own
  // version stands first.
  return std::string(program) + " " KV6_VERSION " (title screen: " + std::string(menu::kTitleRelease) +
         ")\n";
}

namespace {

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }
bool isVersion(const std::string& a) { return a == "--version" || a == "-V"; }

// Takes --status-date DATE / --status-date=DATE out of the arguments (every one of them, even
// a wrong one). Returns false, with `problem` saying why, when the option or its value (or
// that of KV6_STATUS_DATE) is wrong.
bool takeStatusDate(Invocation& inv, std::vector<std::string>& args,
                    const std::optional<std::string>& env, std::string& problem) {
  std::optional<std::string> text;
  std::string source;
  // Taken from anywhere before "--": after it every word is an operand.
  for (std::size_t i = 0; i < args.size() && args[i] != "--";) {
    // takeOption moves `last` onto the value while `i` stays on the option, which gives the range
    // to erase.
    std::size_t last = i;
    bool missing = false;
    // Has to be read before takeOption overwrites `text`, or the first date would already look
    // like a second one.
    const bool before = text.has_value();
    if (!takeOption(args, last, "--status-date", text, missing)) {
      ++i;
      continue;
    }
    // `i` is not advanced after this, because the next word has slid into its place.
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(last) + 1);
    // The first problem found is the one reported; the loop goes on only to take out the rest.
    if (problem.empty() && missing) problem = "option --status-date needs a date (YYYY-MM-DD)";
    if (problem.empty() && before) problem = "option --status-date given twice";
    source = "--status-date";
  }
  if (!problem.empty()) return false;
  // The option wins over the environment, and an empty KV6_STATUS_DATE counts as not set.
  if (!text && env && !env->empty()) {
    text = *env;
    source = "KV6_STATUS_DATE";
  }
  if (!text) return true;
  inv.statusDate = parseStatusDate(*text, &inv.statusTimeGiven);
  if (!inv.statusDate) {
    problem = source + ": '" + *text + "' is not a date (give YYYY-MM-DD or YYYY-MM-DDTHH:MM)";
    return false;
  }
  return true;
}

// After a command failed for a missing file: a folder without its start-up files is not set
// up, and one more line says what does it.
void sayHowToSetUp(const Invocation& inv) {
  FolderDisk folder(std::filesystem::current_path());
  const std::string missing = missingStartUpFile(folder);
  // Says nothing when the start-up files are all there: the missing file was then another one,
  // such as the project.
  if (!missing.empty()) std::fputs(setUpNote(inv.program, missing).c_str(), stderr);
}

// The help and the version go out as every command's standard output does (writeResult): a
// reader that closes it early gives 141, and any other failure one line on stderr and 4.
int printOut(const Invocation& inv, const std::string& text) { return writeResult(inv, "-", text); }

}  // namespace

int runCommandLine(std::string_view program, const std::vector<std::string>& argsIn,
                   const std::optional<std::string>& statusDateEnv, Clock* machineClock) {
  Invocation inv;
  inv.program = std::string(program);
  inv.machineClock = machineClock;
  std::vector<std::string> args = argsIn;
  if (std::string problem; !takeStatusDate(inv, args, statusDateEnv, problem))
    return usageError(inv, problem);

  // Tested after the status date has been taken out, so "kv6c --status-date 1987-03-02" still
  // starts the screens.
  if (args.empty()) return runScreens(inv, program == "kv6d" ? "KV6D" : "KV6C");
  const std::string first = args.front();
  if (isHelp(first)) return printOut(inv, helpText(program));
  if (isVersion(first)) return printOut(inv, versionText(program));

  // kv6d skips the table, so a command name given to it ends below as an unknown command.
  if (program == "kv6c") {
    for (const Command* command : kCommands) {
      if (command->name != first) continue;
      inv.args.assign(args.begin() + 1, args.end());
      const auto options = std::find(inv.args.begin(), inv.args.end(), "--");  // operands after
      // Answered before the command sees its words, so help appears even beside a wrong option or
      // with no project named.
      if (std::any_of(inv.args.begin(), options, isHelp)) return printOut(inv, commandHelp(*command));
      if (std::any_of(inv.args.begin(), options, isVersion)) return printOut(inv, versionText(program));
      const int result = command->run(inv);
      if (command->worksOnFolder && result == status::fileMissing) sayHowToSetUp(inv);
      return result;
    }
  }
  if (!first.empty() && first[0] == '-') return usageError(inv, "unknown option '" + first + "'");
  return usageError(inv, "unknown command '" + first + "'");
}

namespace {
int mainOf(std::string_view program, int argc, char** argv) {
  holdClosedStandardStreams();
  // With an argc of 0 there is no program name to skip, and the range must stay empty instead of
  // starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* env = std::getenv("KV6_STATUS_DATE");
  return runCommandLine(program, args, env ? std::optional<std::string>(env) : std::nullopt);
}
}  // namespace

int kv6cMain(int argc, char** argv) { return mainOf("kv6c", argc, argv); }
int kv6dMain(int argc, char** argv) { return mainOf("kv6d", argc, argv); }

// Owns the clock until the screens end, as they only get a reference. It uses makeClock and not
// makeCommandClock, because the screens need a time of day that runs.
int runScreens(const Invocation& inv, const char* firstProgram) {
  std::unique_ptr<Clock> clock = inv.makeClock();
  return runPackageInTerminal(firstProgram, *clock, inv.program.c_str());
}

}  // namespace kv6::cli
