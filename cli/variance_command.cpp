// kv6c variance PROJECT [--baseline NAME] [--format text|csv|json] [--output FILE|-]
// The project as scheduled now against one of its baselines (the newest when none is named):
// slips, duration and cost variance and earned value at the status date. Reads only.
#include <filesystem>
#include <optional>

#include "cli/command_line.h"
#include "cli/output.h"
#include "platform/folderdisk.h"
#include "platform/read_only_disk.h"
#include "tracking/variance.h"
#include "tracking/variance_report.h"

namespace kv6::cli {

int runVarianceCommand(const Invocation& inv) {
  std::string project;
  std::optional<std::string> baselineName, format, output;
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (takeOption(inv.args, i, "--baseline", baselineName, missing)) {
      if (missing) return usageError(inv, "variance: --baseline needs the name of a baseline");
    } else if (takeOption(inv.args, i, "--format", format, missing) ||
               takeOption(inv.args, i, "-f", format, missing)) {
      if (missing) return usageError(inv, "variance: --format needs text, csv or json");
    } else if (takeOption(inv.args, i, "--output", output, missing) ||
               takeOption(inv.args, i, "-o", output, missing)) {
      if (missing) return usageError(inv, "variance: --output needs a file name or -");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(inv, "variance: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "variance: one project only ('" + a + "')");
    }
  }
  if (project.empty()) return usageError(inv, "variance: which project? (kv6c variance B:HOUSE)");
  const std::string kind = format.value_or("text");
  if (kind != "text" && kind != "csv" && kind != "json")
    return usageError(inv, "variance: unknown format '" + kind + "' (text, csv or json)");

  FolderDisk folder(std::filesystem::current_path());
  ReadOnlyDisk disk(folder);
  std::unique_ptr<Clock> clock = inv.makeClock();
  exchange::ProjectModel model;
  if (exchange::LoadFailure f = exchange::loadProjectModel(disk, *clock, project, model); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  if (model.baselineFileError != 0) {
    complain(inv, model.baselinePath + ": cannot be read (error " +
                      std::to_string(model.baselineFileError) + ")");
    return status::fileMissing;
  }
  if (!model.baselineRead.ok()) {
    complain(inv, model.baselinePath + ": " + baselineReadText(model.baselineRead));
    return status::badData;
  }
  for (const std::string& notice : model.notices) complain(inv, notice);
  const BaselineSet& set = model.baselines();
  if (set.baselines.empty()) {
    complain(inv, model.baselinePath + ": no baselines (take one with 'kv6c baseline " + project + "')");
    return status::fileMissing;
  }
  const Baseline* baseline = &set.baselines.back();
  if (baselineName) {
    baseline = set.find(*baselineName);
    if (!baseline) {
      complain(inv, model.baselinePath + ": no baseline named " + *baselineName);
      return status::fileMissing;
    }
  }
  const tracking::ProjectVariance v = tracking::varianceOf(model, *baseline);
  const std::string text = kind == "csv"    ? tracking::varianceCsv(v)
                           : kind == "json" ? tracking::varianceJson(v)
                                            : tracking::varianceText(v);
  return writeResult(inv, output.value_or("-"), text);
}

}  // namespace kv6::cli
