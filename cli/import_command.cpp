// kv6c import FILE.xml --as NAME [--calendar NAME] [--resources NAME] [--force]
// Makes a new project (and, when asked, a calendar and a resource list) from a Project XML
// file. Nothing is written unless the whole plan could be read, and then every file at once.
#include <filesystem>
#include <fstream>
#include <optional>

#include "cli/command_line.h"
#include "common/calendar_file.h"
#include "common/resource_file.h"
#include "exchange/project_model.h"
#include "exchange/project_xml.h"
#include "exchange/project_xml_reader.h"
#include "platform/folderdisk.h"

namespace kv6::cli {

namespace {

bool isFileName(const std::string& path) { return !path.empty() && parseFileName(path).has_value(); }

}  // namespace

int runImportCommand(const Invocation& inv) {
  std::string file;
  std::optional<std::string> as, calendarOption, resourcesOption;
  bool force = false;
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    bool missing = false;
    if (takeOption(inv.args, i, "--as", as, missing)) {
      if (missing) return usageError(inv, "import: --as needs the name of the new project");
    } else if (takeOption(inv.args, i, "--calendar", calendarOption, missing)) {
      if (missing) return usageError(inv, "import: --calendar needs a calendar name");
    } else if (takeOption(inv.args, i, "--resources", resourcesOption, missing)) {
      if (missing) return usageError(inv, "import: --resources needs a resource list name");
    } else if (a == "--force") {
      force = true;
    } else if (!a.empty() && a[0] == '-') {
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
  SessionState configuration;
  if (exchange::LoadFailure f = exchange::readConfiguration(disk, configuration); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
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

  // The plan is read whole, and only when it is not too large to be one.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    complain(inv, file + ": cannot be read");
    return status::fileMissing;
  }
  if (size > exchange::kMaxProjectXmlBytes) {
    complain(inv, file + ": too large for a plan (" + std::to_string(size) + " bytes; at most " +
                      std::to_string(exchange::kMaxProjectXmlBytes / (1024 * 1024)) + " MB are read)");
    return status::badData;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    complain(inv, file + ": cannot be read");
    return status::fileMissing;
  }

  exchange::ImportResult result = exchange::importProjectXml(bytes, request, configuration);
  if (result.failed()) {
    complain(inv, file + ": " + result.message);
    return result.status;
  }
  if (!force)
    for (const auto& [path, contents] : result.files)
      if (disk.exists(path) == 0) {
        complain(inv, path + " exists; nothing was written (give --force to replace it)");
        return status::outputFailed;
      }
  for (const std::string& line : result.reports) complain(inv, file + ": " + line);
  if (int error = disk.replaceFiles(result.files); error != 0) {
    complain(inv, request.projectPath + ": the project could not be written (error " +
                      std::to_string(error) + "); nothing was changed");
    return status::outputFailed;
  }
  return status::ok;
}

}  // namespace kv6::cli
