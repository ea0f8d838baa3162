// kv6c export PROJECT --format xml|tjp|json|html|svg [--dates package|real] [--output FILE|-]
#include <filesystem>
#include <map>
#include <optional>

#include "charts/charts.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "exchange/formats.h"
#include "exchange/plan_time.h"
#include "platform/folderdisk.h"
#include "platform/read_only_disk.h"

namespace kv6::cli {

namespace {

using Writer = std::string (*)(const exchange::ProjectModel&);

const std::map<std::string, Writer>& writers() {
  static const std::map<std::string, Writer> table = {
      {"xml", exchange::projectXml}, {"tjp", exchange::taskJuggler}, {"json", exchange::projectJson},
      {"html", charts::chartsPage},  {"svg", charts::ganttSvg},
  };
  return table;
}

}  // namespace

int runExportCommand(const Invocation& inv) {
  std::string project;
  std::optional<std::string> format, output, dates;
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (takeOption(inv.args, i, "--format", format, missing) ||
        takeOption(inv.args, i, "-f", format, missing)) {
      if (missing) return usageError(inv, "export: --format needs a format");
    } else if (takeOption(inv.args, i, "--output", output, missing) ||
               takeOption(inv.args, i, "-o", output, missing)) {
      if (missing) return usageError(inv, "export: --output needs a file name or -");
    } else if (takeOption(inv.args, i, "--dates", dates, missing)) {
      if (missing) return usageError(inv, "export: --dates needs package or real");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(inv, "export: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "export: one project only ('" + a + "')");
    }
  }
  if (project.empty()) return usageError(inv, "export: which project? (kv6c export B:HOUSE --format xml)");
  if (!format || format->empty())
    return usageError(inv, "export: --format xml|tjp|json|html|svg is needed");
  auto writer = writers().find(*format);
  if (writer == writers().end())
    return usageError(inv, "export: unknown format '" + *format + "' (xml, tjp, json, html or svg)");

  const std::string datesWanted = dates.value_or("package");
  if (datesWanted != "package" && datesWanted != "real")
    return usageError(inv, "export: --dates is package or real, not '" + datesWanted + "'");
  if (datesWanted == "real" && *format != "xml" && *format != "tjp" && *format != "json")
    return usageError(inv, "export: --dates real is for xml, tjp and json (the charts show the package's dates)");

  // An export only reads: the view refuses any change to the user's files.
  FolderDisk folder(std::filesystem::current_path());
  ReadOnlyDisk disk(folder);
  std::unique_ptr<Clock> clock = inv.makeClock();
  exchange::ProjectModel model;
  if (exchange::LoadFailure f = exchange::loadProjectModel(disk, *clock, project, model); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  for (const std::string& notice : model.notices) complain(inv, notice);
  if (datesWanted == "real") {
    // The whole plan moves by whole weeks into the status date's decade, every weekday kept;
    // an import moves it back.
    const DateParts d = datePartsOf(model.session.startDate);
    const DateTime start{1980 + d.year % 10, d.month, d.day, 0, 0, 0};
    model.outwardDays = exchange::exportMoveDays(start, inv.statusDate ? *inv.statusDate : realDateNow());
    complain(inv, "dates moved by " + exchange::weeksText(model.outwardDays) + " to real dates (" +
                      exchange::isoDate(start) + " is " +
                      exchange::isoDate(exchange::movedByDays(start, model.outwardDays)) + ")");
    const DateTime real = exchange::movedByDays(start, model.outwardDays);
    if (exchange::importMoveDays(real) != -model.outwardDays)
      complain(inv, "the start lies where two moves meet (near New Year of a decade or near 29 February): an "
                    "import of this file moves it to " +
                        exchange::isoDate(exchange::movedByDays(real, exchange::importMoveDays(real))) + ", a week from " +
                        exchange::isoDate(start));
  }
  return writeResult(inv, output.value_or("-"), writer->second(model));
}

}  // namespace kv6::cli
