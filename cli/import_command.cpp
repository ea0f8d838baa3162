// kv6c import FILE.xml|- --as NAME [--calendar NAME] [--resources NAME] [--force]
// Makes a new project (and, when asked, a calendar and a resource list) from a Project XML
// file. Nothing is written unless the whole plan could be read, and then every file at once.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/project_load.h"
#include "common/baseline_file.h"
#include "common/calendar_file.h"
#include "common/messages.h"
#include "common/resource_file.h"
#include "exchange/project_model.h"
#include "exchange/project_xml.h"
#include "exchange/project_xml_reader.h"
#include "platform/folderdisk.h"
#include "platform/output_file.h"

namespace kv6::cli {

const Command kImportCommand{
    "import",
    "import FILE.xml|- --as NAME [--calendar CAL] [--resources RES] [--force]",
    "makes a new project from a Project XML file",
    "Makes the project NAME (its definition NAME.KVP and task file NAME.KVT, and its\n"
    "baseline file NAME.KVB when the plan has baselines) from the Project XML file\n"
    "FILE.xml (- reads it from standard input, a pipe), in the current folder,\n"
    "without a terminal. A plan of other years is moved by whole weeks into the\n"
    "package's 1980s (one line says by how much); what the package cannot hold as it\n"
    "was is listed on stderr, one line each. Nothing is written unless the whole plan\n"
    "could be read, and then every file at once, and nothing over a file that another\n"
    "copy of the package has open (the screens, or another kv6c writing it).\n"
    "\n"
    "Options:\n"
    "  --as NAME        the new project (B:PLAN; without a drive the data drive)\n"
    "  --calendar CAL   also write the plan's calendar as CAL.KVC and name it in\n"
    "                   the project (else the project names CALENDAR)\n"
    "  --resources RES  also write the plan's resources as RES.KVR and name it in\n"
    "                   the project (else the project names RESOURCE)\n"
    "  --force          replace files of those names that are there already (the\n"
    "                   baselines NAME.KVB of a project of that name are kept when\n"
    "                   the plan has none)\n"
    "  -h, --help       show this help and exit\n"
    "\n"
    "Examples (in a folder set up with 'kv6c --init'):\n"
    "  kv6c import plan.xml --as B:PLAN\n"
    "  kv6c import plan.xml --as B:PLAN --calendar PLANCAL --resources PLANRES\n"
    "  kv6c import plan.xml --as B:PLAN --force\n"
    "  curl -s https://example.org/plan.xml | kv6c import - --as B:PLAN\n"
    "\n"
    "Exit status:\n"
    "  0    the project was written\n"
    "  1    FILE.xml or a file of the folder missing or unreadable\n"
    "  2    usage error\n"
    "  3    the plan was refused (not Project XML, over 250 tasks, links in a\n"
    "       circle, larger than 16 MB)\n"
    "  4    a file of the names given is there (give --force to replace it), or open\n"
    "       in another copy of the package, or the files could not be written\n"
    "\n"
    "More in the manual page kv6c-import(1).\n",
    runImportCommand,
    true,
};

namespace {

// Tests a path that was already built from a name and the configuration. The empty path is ruled
// out before it is parsed.
bool isFileName(const std::string& path) { return !path.empty() && parseFileName(path).has_value(); }

}  // namespace

int runImportCommand(const Invocation& inv) {
  std::string file;
  std::optional<std::string> as, calendarOption, resourcesOption;
  bool force = false;
  if (auto twice = repeatedOption(inv.args, {{"--as"}, {"--calendar"}, {"--resources"}}))
    return usageError(inv, "import: option " + *twice + " given twice");
  bool operandsOnly = false;  // after "--"
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
    } else if (operandsOnly) {
      if (!file.empty()) return usageError(inv, "import: one file only ('" + a + "')");
      file = a;
    } else if (takeOption(inv.args, i, "--as", as, missing)) {
      if (missing) return usageError(inv, "import: --as needs the name of the new project");
    } else if (takeOption(inv.args, i, "--calendar", calendarOption, missing)) {
      if (missing) return usageError(inv, "import: --calendar needs a calendar name");
    } else if (takeOption(inv.args, i, "--resources", resourcesOption, missing)) {
      if (missing) return usageError(inv, "import: --resources needs a resource list name");
    } else if (a == "--force") {
      force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError(inv, "import: unknown option '" + a + "'");
    } else if (file.empty()) {
      file = a;
    } else {
      return usageError(inv, "import: one file only ('" + a + "')");
    }
  }
  const std::string name = as.value_or("");
  const std::string calendar = calendarOption.value_or("");
  const std::string resources = resourcesOption.value_or("");
  if (file.empty()) return usageError(inv, "import: which file? (kv6c import plan.xml --as B:PLAN)");
  if (name.empty()) return usageError(inv, "import: --as NAME names the new project");

  FolderDisk disk(std::filesystem::current_path());
  if (int st = requireSetUpFolder(inv, disk); st != status::ok) return st;
  finishInterruptedSaves(inv, disk);
  SessionState configuration;
  std::vector<std::string> configurationNotices;  // a configuration read only in part
  if (exchange::LoadFailure f = exchange::readConfiguration(disk, configuration, &configurationNotices); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  for (const std::string& line : configurationNotices) complain(inv, line);
  exchange::ImportRequest request;
  request.projectPath = exchange::projectDefinitionPath(name, configuration);
  if (request.projectPath.empty())
    return usageError(inv, "import: '" + name + "' is not a project name of the package");
  if (!calendar.empty() && !isFileName(calendarPath(calendar, configuration)))
    return usageError(inv, "import: '" + calendar + "' is not a calendar name of the package");
  if (!resources.empty() && !isFileName(resourcePath(resources, configuration)))
    return usageError(inv, "import: '" + resources + "' is not a resource list name of the package");
  request.calendarName = calendar;
  request.resourceName = resources;

  // The plan is read whole, and only when it is not too large to be one; "-" reads it from
  // standard input (a pipe: curl ... | kv6c import - --as B:PLAN).
  const std::string shown = file == "-" ? "standard input" : file;
  HostFileBytes bytes;
  std::uintmax_t size = 0;
  if (const int e = readHostFile(file, exchange::kMaxProjectXmlBytes, bytes, size, 4); e != 0) {
    if (e == EFBIG) {
      complain(inv, shown + ": too large for a plan (" + std::to_string(size) + " bytes; at most " +
                        std::to_string(exchange::kMaxProjectXmlBytes / (1024 * 1024)) + " MB are read)");
      return status::badData;
    }
    complain(inv, shown + ": cannot be read: " + std::strerror(e));
    return status::fileMissing;
  }

  exchange::ImportResult result = exchange::importProjectXmlInPlace(bytes.span(), request, configuration);
  if (result.failed()) {
    complain(inv, shown + ": " + result.message);
    return result.status;
  }
  // The files to be written are claimed from now until they are written (a plan refused has
  // left the folder as it was): one that another copy has open (the screens, with edits not
  // saved yet) is refused, and two imports at once cannot both find a name free and write
  // over each other.
  std::vector<std::string> claimed{request.projectPath};
  if (!calendar.empty()) claimed.push_back(calendarPath(calendar, configuration));
  if (!resources.empty()) claimed.push_back(resourcePath(resources, configuration));
  std::vector<EditClaim> writing;
  if (int st = claimForWriting(inv, disk, claimed, writing); st != status::ok) return st;
  const std::string baselinePath = baselineFileName(request.projectPath);
  const bool replaced = std::any_of(result.files.begin(), result.files.end(),
                                    [&](const auto& f) { return f.first == baselinePath; });
  if (!force) {
    // The project itself is named first when it is there: it is the file the user asked for.
    // A baseline file of that name would be the new project's (one left by a project removed
    // without the package): it is asked about too, whether the plan has baselines or not.
    std::vector<std::string> paths{request.projectPath};
    for (const auto& [path, contents] : result.files) paths.push_back(path);
    if (!replaced) paths.push_back(baselinePath);
    for (const std::string& path : paths)
      if (disk.exists(path) == 0) {
        if (path == baselinePath && !replaced)
          complain(inv, path + " exists (the baselines of a project of that name); nothing was"
                               " written (give --force to keep them beside the imported plan)");
        else
          complain(inv, path + " exists; nothing was written (give --force to replace it)");
        return status::outputFailed;
      }
  }
  for (const std::string& line : result.reports) complain(inv, shown + ": " + line);
  // A project replaced with --force may have had baselines: what became of them is said once
  // the files are written (a failed write leaves them as they were, and says only that).
  std::string held, baselinesFate;
  if (force && disk.readFile(baselinePath, held) == 0) {
    const BaselineRead read = parseBaselineFile(held);
    std::string names;
    for (const Baseline& b : read.set.baselines) names += (names.empty() ? "" : ", ") + b.name;
    if (!read.ok())
      baselinesFate = baselinePath + ": the baseline file (" + baselineReadText(read) + ") " +
                      (replaced ? "was replaced by the file's baselines" : "is kept as it is");
    else if (!names.empty())
      baselinesFate = baselinePath + ": the baselines " + names +
                      (replaced ? " were replaced by the file's"
                                : " are kept: the imported plan is compared with them");
  }
  if (int error = disk.replaceFiles(result.files); error != 0) {
    complain(inv, request.projectPath + ": the project could not be written (" +
                      writeErrorText(disk, error) + "); nothing was changed");
    return status::outputFailed;
  }
  if (!baselinesFate.empty()) complain(inv, baselinesFate);
  return status::ok;
}

}  // namespace kv6::cli
