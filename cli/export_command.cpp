// kv6c export PROJECT --format xml|tjp|json|html|svg [--output FILE|-]
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "charts/charts.h"
#include "cli/command_line.h"
#include "exchange/formats.h"
#include "platform/folderdisk.h"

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

// Writes the document to standard output, or to a file as a whole: a temporary file beside it
// is moved over it once complete, so a failure leaves what was there before.
int writeDocument(const Invocation& inv, const std::string& output, const std::string& bytes) {
  if (output == "-") {
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EPIPE) return status::brokenPipe;
      if (n <= 0) {
        complain(inv, "standard output: the document could not be written");
        return status::outputFailed;
      }
      done += static_cast<std::size_t>(n);
    }
    return status::ok;
  }
  namespace fs = std::filesystem;
  const fs::path target(output);
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".kv6tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temporary, ec);
      complain(inv, output + ": the document could not be written");
      return status::outputFailed;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    complain(inv, output + ": the document could not be written");
    return status::outputFailed;
  }
  return status::ok;
}

}  // namespace

int runExportCommand(const Invocation& inv) {
  std::string project, format, output = "-";
  for (std::size_t i = 0; i < inv.args.size(); ++i) {
    const std::string& a = inv.args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= inv.args.size()) return false;
      into = inv.args[++i];
      return true;
    };
    if (a == "--format" || a == "-f") {
      if (!value(format)) return usageError(inv, "export: --format needs a format");
    } else if (a.rfind("--format=", 0) == 0) {
      format = a.substr(9);
    } else if (a == "--output" || a == "-o") {
      if (!value(output)) return usageError(inv, "export: --output needs a file name or -");
    } else if (a.rfind("--output=", 0) == 0) {
      output = a.substr(9);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(inv, "export: unknown option '" + a + "'");
    } else if (project.empty()) {
      project = a;
    } else {
      return usageError(inv, "export: one project only ('" + a + "')");
    }
  }
  if (project.empty()) return usageError(inv, "export: which project? (kv6c export B:HOUSE --format xml)");
  if (format.empty()) return usageError(inv, "export: --format xml|tjp|json|html|svg is needed");
  auto writer = writers().find(format);
  if (writer == writers().end())
    return usageError(inv, "export: unknown format '" + format + "' (xml, tjp, json, html or svg)");

  FolderDisk disk(std::filesystem::current_path());
  std::unique_ptr<Clock> clock = inv.makeClock();
  exchange::ProjectModel model;
  if (exchange::LoadFailure f = exchange::loadProjectModel(disk, *clock, project, model); f.failed()) {
    complain(inv, f.message);
    return f.status;
  }
  for (const std::string& notice : model.notices) complain(inv, notice);
  return writeDocument(inv, output, writer->second(model));
}

}  // namespace kv6::cli
