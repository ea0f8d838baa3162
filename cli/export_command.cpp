// kv6c export PROJECT --format xml|tjp|json|html|svg [--output FILE|-] [--baseline NAME]
#include <filesystem>
#include <map>
#include <optional>

#include "charts/charts.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "exchange/formats.h"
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
  std::optional<std::string> format, output, baseline;
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (takeOption(inv.args, i, "--format", format, missing) ||
        takeOption(inv.args, i, "-f", format, missing)) {
      if (missing) return usageError(inv, "export: --format needs a format");
    } else if (takeOption(inv.args, i, "--output", output, missing) ||
               takeOption(inv.args, i, "-o", output, missing)) {
      if (missing) return usageError(inv, "export: --output needs a file name or -");
    } else if (takeOption(inv.args, i, "--baseline", baseline, missing)) {
      if (missing) return usageError(inv, "export: --baseline needs the name of a baseline");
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

  if (baseline && *format != "html" && *format != "svg")
    return usageError(inv, "export: --baseline is for the charts (html or svg)");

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
  if (baseline) {
    if (!model.baselines().find(*baseline)) {
      complain(inv, model.baselinePath + ": no baseline named " + *baseline);
      return status::fileMissing;
    }
    model.chartBaseline = *baseline;
  }
  return writeResult(inv, output.value_or("-"), writer->second(model));
}

}  // namespace kv6::cli
