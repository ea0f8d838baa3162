// kv6c baseline PROJECT [--name NAME] [--list] [--delete NAME]
// Records the project as it is scheduled now as a named baseline in its baseline file
// (NAME.KVB beside the pair), lists the baselines or deletes one. The file is replaced as a
// whole through the disk's journaled unit, so a failure or a crash leaves the old file.
#include <filesystem>
#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/project_load.h"
#include "common/messages.h"
#include "common/calendar.h"
#include "platform/folderdisk.h"
#include "tracking/baseline.h"
#include "tracking/variance_report.h"

namespace kv6::cli {

const Command kBaselineCommand{
    "baseline",
    "baseline PROJECT [--name NAME | --list | --delete NAME]",
    "records, lists or deletes the baselines of a project",
    "Records the project PROJECT (B:HOUSE) as it is scheduled now as a named\n"
    "baseline: for every task its early start and finish, duration, direct and\n"
    "resource cost; the project's finish, total cost and the status date. The\n"
    "baselines are kept in the project's baseline file beside it (B:HOUSE.KVB), up\n"
    "to 11 of them, replaced as a whole through the same crash-safe unit as a save.\n"
    "The project's own files are only read. A baseline is not taken or deleted while\n"
    "another copy of the package has the project open (the screens, or another kv6c\n"
    "writing its baselines); --list works all the same.\n"
    "\n"
    "Options:\n"
    "  --name NAME          the baseline's name (1-16 letters, digits, - or _);\n"
    "                       without it the first free number names it: BASELINE,\n"
    "                       BASELINE1 ... One of that name is replaced (stderr\n"
    "                       says so)\n"
    "  --list               lists the baselines: number, name, status date, tasks,\n"
    "                       finish period and total cost\n"
    "  --delete NAME        deletes that baseline (the last one takes the file along)\n"
    "  --status-date DATE   today for the baseline: YYYY-MM-DD or YYYY-MM-DDTHH:MM\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Examples (in a folder set up with 'kv6c --init'):\n"
    "  kv6c --status-date 1986-11-03 baseline B:HOUSE\n"
    "  kv6c baseline B:HOUSE --name BEFORE-ROOF\n"
    "  kv6c baseline B:HOUSE --list\n"
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    a file missing or unreadable; no baseline of the name given to --delete\n"
    "  2    usage error, or a name that is not a project name of the package\n"
    "  3    bad data in a file, among them a damaged baseline file (never written\n"
    "       over)\n"
    "  4    the baseline file could not be written, or it holds 11 baselines already,\n"
    "       or the project is open in another copy of the package\n"
    "  141  standard output was closed by its reader (a broken pipe)\n"
    "\n"
    "More in the manual page kv6c-baseline(1).\n",
    runBaselineCommand,
    true,
};

namespace {

std::string countText(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int writeSet(const Invocation& inv, Disk& disk, const exchange::ProjectModel& model,
             const BaselineSet& set) {
  int error = 0;
  if (set.baselines.empty())
    error = disk.removeFiles({model.baselinePath});
  else
    error = disk.replaceFiles({{model.baselinePath, baselineFileText(set, model.session)}});
  if (error == 0 || (set.baselines.empty() && error == err::fileNotFound)) return status::ok;
  complain(inv, model.baselinePath + ": could not be written (" + writeErrorText(disk, error) +
                    "); the baselines are as they were");
  return status::outputFailed;
}

}  // namespace

int runBaselineCommand(const Invocation& inv) {
  std::string project;
  std::optional<std::string> name, remove;
  bool list = false;
  if (auto twice = repeatedOption(inv.args, {{"--name"}, {"--delete"}}))
    return usageError(inv, "baseline: option " + *twice + " given twice");
  bool operandsOnly = false;  // after "--"
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
    } else if (operandsOnly) {
      if (!project.empty()) return usageError(inv, "baseline: one project only ('" + a + "')");
      project = a;
    } else if (takeOption(inv.args, i, "--name", name, missing)) {
      if (missing) return usageError(inv, "baseline: --name needs a name");
    } else if (takeOption(inv.args, i, "--delete", remove, missing)) {
      if (missing) return usageError(inv, "baseline: --delete needs the name of a baseline");
    } else if (a == "--list") {
      list = true;
    } else if (!a.empty() && a[0] == '-') {
      return usageError(inv, "baseline: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "baseline: one project only ('" + a + "')");
    }
  }
  if (project.empty()) return usageError(inv, "baseline: which project? (kv6c baseline B:HOUSE)");
  if ((list ? 1 : 0) + (remove ? 1 : 0) + (name ? 1 : 0) > 1)
    return usageError(inv, "baseline: give one of --name, --list and --delete");
  std::optional<std::string> checked;
  if (name || remove) {
    checked = baselineNameOf(name ? *name : *remove);
    if (!checked)
      return usageError(inv, "baseline: '" + (name ? *name : *remove) +
                                 "' is not a baseline name (1-16 letters, digits, - or _)");
  }

  FolderDisk disk(std::filesystem::current_path());
  if (int st = requireSetUpFolder(inv, disk); st != status::ok) return st;
  exchange::ProjectModel model;
  // The save lock is let go once the project is read: the baseline file is written through
  // the journaled unit, which takes it itself. A baseline file that cannot be read whole is
  // the user's and is never written over. A baseline taken or deleted claims the project from
  // before its baseline file is read until it is written: a project open in another copy is
  // left alone, and of two commands at once neither writes over the other's baseline.
  std::vector<EditClaim> writing;
  if (int st = loadCommandProject(inv, disk, disk, project, model, list ? nullptr : &writing);
      st != status::ok)
    return st;
  if (int st = checkBaselineFile(inv, model, "; nothing was changed"); st != status::ok) return st;
  for (const std::string& notice : model.notices) complain(inv, notice);
  BaselineSet set = model.baselines();

  if (list) {
    if (set.baselines.empty()) {
      complain(inv, model.baselinePath + ": no baselines (take one with 'kv6c baseline " + project + "')");
      return status::ok;
    }
    return writeResult(inv, "-", tracking::baselineListText(set));
  }
  if (remove) {
    if (!tracking::dropBaseline(set, *checked)) {
      complain(inv, model.baselinePath + ": no baseline named " + *checked);
      return status::fileMissing;
    }
    const int s = writeSet(inv, disk, model, set);
    if (s != status::ok) return s;
    return writeResult(inv, "-", "Baseline " + *checked + " of " + model.session.projectFile +
                                     " deleted (" +
                                     countText(set.baselines.size(), "baseline", "baselines") +
                                     " left)\n");
  }

  // Without --name the baseline is named by the first free number whose name no baseline has
  // (a name of the user's own may be BASELINE1): a baseline is replaced only when asked by name.
  std::string chosen;
  if (checked) {
    chosen = *checked;
  } else if (std::optional<int> free = set.freeNumber()) {
    // Fewer than 11 baselines leave at least one of the 11 default names free.
    for (int i = 0; i < kMaxBaselines && chosen.empty(); ++i) {
      const std::string name = defaultBaselineName((*free + i) % kMaxBaselines);
      if (!set.find(name)) chosen = name;
    }
  }
  Baseline taken = tracking::baselineOf(model, chosen, 0);
  const tracking::Keeping kept = chosen.empty() ? tracking::Keeping{tracking::Keeping::Outcome::full}
                                                : tracking::keepBaseline(set, std::move(taken));
  if (kept.outcome == tracking::Keeping::Outcome::full) {
    complain(inv, model.baselinePath + ": already holds " + std::to_string(kMaxBaselines) +
                      " baselines, the most a project keeps; delete one first (--delete NAME)");
    return status::outputFailed;
  }
  if (const int s = writeSet(inv, disk, model, set); s != status::ok) return s;
  const Baseline& b = set.baselines.back();
  if (kept.outcome == tracking::Keeping::Outcome::replaced)
    complain(inv, "baseline " + b.name + " of " + slashedDate(kept.previous.statusDate) +
                      " replaced by the schedule of " + slashedDate(b.statusDate));
  return writeResult(inv, "-",
                     "Baseline " + b.name + " (number " + std::to_string(b.number) + ") of " +
                         model.session.projectFile + " taken at " + slashedDate(b.statusDate) +
                         ": " + countText(b.tasks.size(), "task", "tasks") + ", finish period " +
                         tracking::periodsText(b.projectFinish) + ", cost " +
                         tracking::moneyText(b.totalCost) + "\n");
}

}  // namespace kv6::cli
