// kv6c export PROJECT --format xml|tjp|json|html|svg [--dates package|real] [--baseline NAME]
//             [--output FILE|-]
#include <filesystem>
#include <map>
#include <optional>

#include "charts/charts.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/project_load.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "platform/folderdisk.h"
#include "platform/large_pages.h"
#include "platform/read_only_disk.h"

namespace kv6::cli {

// The values are matched to the fields of Command by position, so their order must follow the
// struct. The name is what runCommandLine compares with the first word, and the final true lets it
// add the set-up hint when the run returns fileMissing. The formats listed here are plain text:
// they have to be kept in step by hand with writers() and with the checks in runExportCommand.
const Command kExportCommand{
    "export",
    "export PROJECT --format xml|tjp|json|html|svg [--dates package|real] [--baseline NAME] "
    "[--output FILE|-]",
    "writes a project as Project XML, TaskJuggler, JSON, HTML or SVG",
    "Writes the project PROJECT (B:HOUSE), scheduled as the scheduler schedules it,\n"
    "in another format, without a terminal, from the files of the current folder.\n"
    "The package's own files are only read.\n"
    "\n"
    "Options:\n"
    "  -f, --format FORMAT  xml   Project XML (ProjectLibre, GanttProject, Planner)\n"
    "                       tjp   a TaskJuggler project for tj3\n"
    "                       json  one JSON document, for scripts\n"
    "                       html  a page with the Gantt chart, resource histograms\n"
    "                             and the costs per period\n"
    "                       svg   the Gantt chart alone\n"
    "  -o, --output FILE|-  the document into FILE (replaced whole once complete) or\n"
    "                       to standard output (-, the default)\n"
    "  --dates package|real the package's own dates (the default), or, for xml, tjp\n"
    "                       and json, the plan moved by whole weeks into the status\n"
    "                       date's decade, every weekday kept (import moves it back)\n"
    "  --baseline NAME      html, svg: each task's bar in that baseline under its\n"
    "                       bar, the slip marked; the page adds the earned value\n"
    "  --status-date DATE   today for the document: YYYY-MM-DD (at 08:00, the same\n"
    "                       on every run) or YYYY-MM-DDTHH:MM\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Examples (in a folder set up with 'kv6c --init'):\n"
    "  kv6c export B:HOUSE --format xml --output house.xml\n"
    "  kv6c export B:HOUSE --format xml --dates real --output house.xml\n"
    "  kv6c export B:HOUSE --format html --output house.html\n"
    "  kv6c export B:HOUSE --format html --baseline BASELINE --output house.html\n"
    "\n"
    "Exit status:\n"
    "  0    written\n"
    "  1    a file missing or unreadable (no CONFIG.KV6: run 'kv6c --init'); no\n"
    "       baseline of the name given to --baseline\n"
    "  2    usage error, or a name that is not a project name of the package\n"
    "  3    bad data in a file, among them a damaged baseline file with --baseline\n"
    "  4    the output could not be written\n"
    "  141  standard output was closed by its reader (a broken pipe)\n"
    "\n"
    "More in the manual page kv6c-export(1).\n",
    runExportCommand,
    true,
};

namespace {

using Writer = void (*)(const exchange::ProjectModel&, exchange::DocumentSink&);

// Maps the word given to --format to the function that writes that document. The table is built on
// the first call and lives until the program ends, so an iterator into it stays valid. A new
// format needs a row here, and also a decision in runExportCommand, where --baseline and --dates
// real are allowed by format name.
const std::map<std::string, Writer>& writers() {
  static const std::map<std::string, Writer> table = {
      {"xml", exchange::projectXml}, {"tjp", exchange::taskJuggler}, {"json", exchange::projectJson},
      {"html", charts::chartsPage},  {"svg", charts::ganttSvg},
  };
  return table;
}

}  // namespace

// Goes from cheap to costly: read the words, check that they fit together, load the project,
// settle baseline and dates, and only then write. Usage errors therefore come back before the
// folder is touched, and each refusal made here returns before writeDocument is called.
int runExportCommand(const Invocation& inv) {
  std::string project;
  // Optional, to tell an option that was not given from one given with an empty value; the two are
  // treated differently below.
  std::optional<std::string> format, output, baseline, dates;
  if (auto twice = repeatedOption(inv.args, {{"--format", "-f"}, {"--output", "-o"}, {"--baseline"}, {"--dates"}}))
    return usageError(inv, "export: option " + *twice + " given twice");
  bool operandsOnly = false;  // after "--"
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    // Stays on the option word even when takeOption moves `i` on to the value, so messages can
    // still quote it.
    const std::string& a = inv.args[i];
    bool missing = false;
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
    } else if (operandsOnly) {
      // An operand after "--" is taken even with a leading dash, so "-- -X" names a project "-X"
      // where "-X" alone would be an unknown option.
      if (!project.empty()) return usageError(inv, "export: one project only ('" + a + "')");
      project = a;
    } else if (takeOption(inv.args, i, "--format", format, missing) ||
        takeOption(inv.args, i, "-f", format, missing)) {
      // takeOption returns true for an option without its value as well, so `missing` has to be
      // looked at inside the branch.
      if (missing) return usageError(inv, "export: --format needs a format");
    } else if (takeOption(inv.args, i, "--output", output, missing) ||
               takeOption(inv.args, i, "-o", output, missing)) {
      if (missing) return usageError(inv, "export: --output needs a file name or -");
    } else if (takeOption(inv.args, i, "--baseline", baseline, missing)) {
      if (missing) return usageError(inv, "export: --baseline needs the name of a baseline");
    } else if (takeOption(inv.args, i, "--dates", dates, missing)) {
      if (missing) return usageError(inv, "export: --dates needs package or real");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      // A lone "-" does not get here but counts as an operand; the one in "--output -" has already
      // been taken as a value.
      return usageError(inv, "export: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "export: one project only ('" + a + "')");
    }
  }
  // An empty `project` stands for none given, so an empty word as the operand is refused here too.
  if (project.empty()) return usageError(inv, "export: which project? (kv6c export B:HOUSE --format xml)");
  // Catches "--output=", which takeOption accepts as an empty value without setting `missing`. The
  // tests for the baseline and the format do the same for their options.
  if (output && output->empty()) return usageError(inv, "export: --output needs a file name or -");
  if (baseline && baseline->empty()) return usageError(inv, "export: --baseline needs the name of a baseline");
  if (!format || format->empty())
    return usageError(inv, "export: --format xml|tjp|json|html|svg is needed");
  auto writer = writers().find(*format);
  if (writer == writers().end())
    return usageError(inv, "export: unknown format '" + *format + "' (xml, tjp, json, html or svg)");

  // The other writers are refused the option outright, so that a baseline is not silently left out
  // of the document.
  if (baseline && *format != "html" && *format != "svg")
    return usageError(inv, "export: --baseline is for the charts (html or svg)");
  // The default is filled in before the checks, so later code compares one plain string and need
  // not ask whether the option was given.
  const std::string datesWanted = dates.value_or("package");
  if (datesWanted != "package" && datesWanted != "real")
    return usageError(inv, "export: --dates is package or real, not '" + datesWanted + "'");
  if (datesWanted == "real" && *format != "xml" && *format != "tjp" && *format != "json")
    return usageError(inv, "export: --dates real is for xml, tjp and json (the charts show the package's dates)");

  // The project, the plan drawn from it and the document (up to about 2 MB for 250 tasks): from
  // large pages where the system has them.
  reserveLargePageHeap(std::size_t{2} << 20);
  // An export only reads: the view refuses any change to the user's files.
  FolderDisk folder(std::filesystem::current_path());
  // Comes before the project is loaded, so a folder that is not set up is reported as such and not
  // as a project that cannot be found.
  if (int st = requireSetUpFolder(inv, folder); st != status::ok) return st;
  ReadOnlyDisk disk(folder);
  exchange::ProjectModel model;
  if (int st = loadCommandProject(inv, folder, disk, project, model); st != status::ok) return st;
  // Notices go to stderr through complain, so a document sent to standard output is not mixed with
  // them.
  for (const std::string& notice : model.notices) complain(inv, notice);
  if (baseline) {
    // A baseline file that cannot be read whole has been named above; it has no baselines to
    // look for a name in.
    if (model.baselineFileError != 0) return status::fileMissing;
    // Order matters: a file that could not be read has already returned 1 above, so what is left
    // here is a file that was read but holds bad data, which gives 3.
    if (!model.baselineRead.ok()) return status::badData;
    // The name is looked up before it is stored in the model, so the chart writers are not handed
    // a baseline that does not exist.
    if (!model.baselines().find(*baseline)) {
      complain(inv, model.baselinePath + ": no baseline named " + *baseline);
      return status::fileMissing;
    }
    model.chartBaseline = *baseline;
  }
  if (datesWanted == "real") {
    // The whole plan moves by whole weeks into the status date's decade, every weekday kept;
    // an import moves it back.
    const DateParts d = datePartsOf(model.session.startDate);
    // Built at midnight from the plan's start, because only whole days count for the move; the
    // year comes from planStartYear and not from the date parts.
    const DateTime start{planStartYear(model.session.startDate), d.month, d.day, 0, 0, 0};
    // The status date chooses the decade when there is one, otherwise today's real date does.
    // Without --dates real this field is left as loading set it.
    model.outwardDays = exchange::exportMoveDays(start, inv.statusDate ? *inv.statusDate : realDateNow());
    // Told on stderr even though nothing is wrong, since the dates in the file will differ from
    // those the package shows.
    complain(inv, "dates moved by " + exchange::weeksText(model.outwardDays) + " to real dates (" +
                      exchange::isoDate(start) + " is " +
                      exchange::isoDate(exchange::movedByDays(start, model.outwardDays)) + ")");
    const DateTime real = exchange::movedByDays(start, model.outwardDays);
    // Tries the way back before anything is written. If the plan went out by 14609 days (2087
    // weeks), an import of the moved start must answer -14609. With any other answer the export
    // still goes ahead, but the user is told where the start would land.
    if (exchange::importMoveDays(real) != -model.outwardDays)
      complain(inv, "the start lies where two moves meet (near New Year of a decade or near 29 February): an "
                    "import of this file moves it to " +
                        exchange::isoDate(exchange::movedByDays(real, exchange::importMoveDays(real))) + ", a week from " +
                        exchange::isoDate(start));
  }
  // Needs the disk, so it cannot stand with the option checks above. It must come before
  // writeDocument and get the same name, "-" when none was given, so that the target checked is
  // the target written.
  if (int st = refuseOutputOverInput(inv, output.value_or("-"), disk); st != status::ok) return st;
  // Every refusal is behind: the writers make the whole document, straight into the output.
  return writeDocument(inv, output.value_or("-"),
                       [&](exchange::DocumentSink& out) { writer->second(model, out); });
}

}  // namespace kv6::cli
