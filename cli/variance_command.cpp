// kv6c variance PROJECT [--baseline NAME] [--format text|csv|json] [--output FILE|-]
// The project as scheduled now against one of its baselines (the newest when none is named):
// slips, duration and cost variance and earned value at the status date. Reads only.
#include <filesystem>
#include <optional>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/project_load.h"
#include "common/messages.h"
#include "platform/folderdisk.h"
#include "platform/read_only_disk.h"
#include "tracking/variance.h"
#include "tracking/variance_report.h"

namespace kv6::cli {

// Compares a project's current schedule with one stored baseline and writes the result as text,
// CSV or JSON. The command entry holds the help text and points to runVarianceCommand, which
// checks the whole command line before it touches the folder. It then loads the model through a
// read-only view, picks a baseline out of it, has the tracking functions compute and format the
// variance, and hands the finished text to writeResult. Each step that fails ends the run with its
// own exit status.
const Command kVarianceCommand{
    "variance",
    "variance PROJECT [--baseline NAME] [--format text|csv|json] [--output FILE|-]",
    "slips, cost variance and earned value against a baseline",
    "Compares the project PROJECT (B:HOUSE) as it is scheduled now with one of its\n"
    "baselines (see 'kv6c help baseline'), task by task and for the project: start\n"
    "and finish slip in periods and dates, duration and cost variance, and earned\n"
    "value at the status date (BAC, PV, EV, AC, SV = EV - PV, CV = EV - AC,\n"
    "SPI = EV / PV, CPI = EV / AC). The package records no money spent: AC is the\n"
    "cost the current plan gives the work done. Tasks are matched by number and,\n"
    "after a renumbering, by reference and description; tasks added, removed or\n"
    "renumbered since the baseline are named. Nothing is written but the report.\n"
    "\n"
    "Options:\n"
    "  --baseline NAME      the baseline to compare with (default: the last taken)\n"
    "  -f, --format FORMAT  text  lines of at most 80 characters (the default)\n"
    "                       csv   a heading line, a line per task, one for the\n"
    "                             project\n"
    "                       json  one document, with planned and earned value for\n"
    "                             each period\n"
    "  -o, --output FILE|-  the report into FILE (replaced whole once complete) or to\n"
    "                       standard output (-, the default)\n"
    "  --status-date DATE   today for the report: YYYY-MM-DD or YYYY-MM-DDTHH:MM\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Examples (in a folder set up with 'kv6c --init'):\n"
    "  kv6c --status-date 1986-12-01 variance B:HOUSE\n"
    "  kv6c variance B:HOUSE --baseline BEFORE-ROOF --format csv --output slips.csv\n"
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    a file missing or unreadable; no baselines, or none of the name given\n"
    "  2    usage error, or a name that is not a project name of the package\n"
    "  3    bad data in a file, among them a damaged baseline file\n"
    "  4    the output could not be written\n"
    "  141  standard output was closed by its reader (a broken pipe)\n"
    "\n"
    "More in the manual page kv6c-variance(1).\n",
    runVarianceCommand,
    true,
};

int runVarianceCommand(const Invocation& inv) {
  std::string project;
  // Left unset until the option is seen, so "not given" stays distinct from "given but empty"; the
  // checks after the loop rely on that.
  std::optional<std::string> baselineName, format, output;
  // The long and short spellings are grouped, so "--format csv -f json" counts as the same option
  // given twice.
  if (auto twice = repeatedOption(inv.args, {{"--baseline"}, {"--format", "-f"}, {"--output", "-o"}}))
    return usageError(inv, "variance: option " + *twice + " given twice");
  // Once set, every later argument is taken as an operand, even one that starts with a dash: "--
  // -X" makes -X the project name.
  bool operandsOnly = false;  // after "--"
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    // Reset for each argument. takeOption sets it when the option stands there without its value.
    bool missing = false;
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
    } else if (operandsOnly) {
      if (!project.empty()) return usageError(inv, "variance: one project only ('" + a + "')");
      project = a;
    } else if (takeOption(inv.args, i, "--baseline", baselineName, missing)) {
      if (missing) return usageError(inv, "variance: --baseline needs the name of a baseline");
    } else if (takeOption(inv.args, i, "--format", format, missing) ||
               takeOption(inv.args, i, "-f", format, missing)) {
      if (missing) return usageError(inv, "variance: --format needs text, csv or json");
    } else if (takeOption(inv.args, i, "--output", output, missing) ||
               takeOption(inv.args, i, "-o", output, missing)) {
      // A lone "-" passes the dash test below and is treated as an operand; as a value of --output
      // it means standard output.
      if (missing) return usageError(inv, "variance: --output needs a file name or -");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(inv, "variance: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "variance: one project only ('" + a + "')");
    }
  }
  // Catches both no operand at all and an operand that is an empty string.
  if (project.empty()) return usageError(inv, "variance: which project? (kv6c variance B:HOUSE)");
  if (output && output->empty()) return usageError(inv, "variance: --output needs a file name or -");
  if (baselineName && baselineName->empty())
    return usageError(inv, "variance: --baseline needs the name of a baseline");
  // An empty format is not replaced by the default: value_or gives "" and the test below refuses
  // it as unknown.
  const std::string kind = format.value_or("text");
  if (kind != "text" && kind != "csv" && kind != "json")
    return usageError(inv, "variance: unknown format '" + kind + "' (text, csv or json)");

  // Nothing on disk has been looked at up to here, so a usage error is reported the same way in
  // any folder.
  FolderDisk folder(std::filesystem::current_path());
  if (int st = requireSetUpFolder(inv, folder); st != status::ok) return st;
  // The model is read through this view, while loadCommandProject still gets `folder` itself,
  // because finishing an interrupted save has to change files.
  ReadOnlyDisk disk(folder);
  exchange::ProjectModel model;
  // No claim vector is passed, so the project is not claimed for editing and the report also runs
  // while another copy has it open.
  if (int st = loadCommandProject(inv, folder, disk, project, model); st != status::ok) return st;
  // Must come before the set is used: a damaged file would otherwise look like one without
  // baselines and give the wrong message and status.
  if (int st = checkBaselineFile(inv, model); st != status::ok) return st;
  // Notices go to stderr and do not stop the run, so they never mix with a report on standard
  // output.
  for (const std::string& notice : model.notices) complain(inv, notice);
  // `set` and the `baseline` pointer below both point into `model`, which must stay alive and
  // unchanged until the variance is computed.
  const BaselineSet& set = model.baselines();
  if (set.baselines.empty()) {
    complain(inv, model.baselinePath + ": no baselines (take one with 'kv6c baseline " + project + "')");
    return status::fileMissing;
  }
  // The last entry in file order counts as the newest. back() needs the empty check above.
  const Baseline* baseline = &set.baselines.back();
  if (baselineName) {
    // The search ignores letter case, so "before-roof" finds BEFORE-ROOF.
    baseline = set.find(*baselineName);
    if (!baseline) {
      complain(inv, model.baselinePath + ": no baseline named " + *baselineName);
      return status::fileMissing;
    }
  }
  const tracking::ProjectVariance v = tracking::varianceOf(model, *baseline);
  // The whole report is built in memory before any output is opened, so a failure up to here
  // leaves an existing output file as it was.
  const std::string text = kind == "csv"    ? tracking::varianceCsv(v)
                           : kind == "json" ? tracking::varianceJson(v)
                                            : tracking::varianceText(v);
  // Stops an --output that names one of the files the report was read from, and has to run before
  // writeResult replaces the file.
  if (int st = refuseOutputOverInput(inv, output.value_or("-"), disk); st != status::ok) return st;
  return writeResult(inv, output.value_or("-"), text);
}

}  // namespace kv6::cli
