// Writes the benchmark's 250-task project into a folder twice over, for the two sides of
// bench/print_vs_tj3.sh:
//   - the package's files: CONFIG.KV6, MESSAGES.KV6, drive B with the shipped calendar and
//     resources, the project BIG (scheduled, as the scheduler saves it), the report definition
//     BIGCSV and the output profile BIGCSV (a comma-separated export of the task columns);
//   - big.tjp: the same tasks, lengths in working days and dependencies for TaskJuggler, with a
//     CSV task report of the same columns.
// Usage: bench_print_network FOLDER   (the folder must exist)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/big_project.h"
#include "common/output_profile.h"
#include "common/project_file.h"
#include "common/report_definition.h"
#include "platform/folderdisk.h"
#include "scheduler/critical_path.h"

namespace fs = std::filesystem;
using namespace kv6;

namespace {

constexpr int kPeriods = 400;  // a daily calendar: long enough for the whole network

std::string tjpOf(const TaskTable& table) {
  std::string t;
  t += "project big \"Bench project of 250 tasks\" 1987-01-02 +2y {\n"
       "  timeformat \"%Y-%m-%d\"\n"
       "  now 1987-03-02\n"
       "}\n\n";
  for (int p = 1; p <= table.taskCount; ++p) {
    const int n = table.displayOrder[p];
    const Task& task = table.task(n);
    t += "task t" + std::to_string(n) + " \"" + task.description + "\" {\n";
    t += "  length " + std::to_string(static_cast<int>(task.duration)) + "d\n";
    std::string deps;
    for (int k = 1; k <= kDependencySlots && task.dependencies[k] != 0; ++k)
      deps += (deps.empty() ? "" : ", ") + std::string("t") + std::to_string(task.dependencies[k]);
    if (!deps.empty()) t += "  depends " + deps + "\n";
    t += "}\n";
  }
  t += "\ntaskreport tasks \"big\" {\n"
       "  formats csv\n"
       "  columns no, id, name, duration, start, end\n"
       "}\n";
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_print_network FOLDER\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path data = fs::path(KV6_SOURCE_DIR) / "data";
  fs::create_directories(folder / "B");
  for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "B/CALENDAR.KVC", "B/RESOURCE.KVR"})
    fs::copy_file(data / f, folder / f, fs::copy_options::overwrite_existing);

  FolderDisk disk(folder);
  SessionState s = bigProjectSession();
  auto table = fullProject();
  computeSchedule(*table, kPeriods);
  if (saveProject(disk, s, *table, "B:BIG.KVP") != 0) {
    std::fputs("cannot write B:BIG.KVP\n", stderr);
    return 1;
  }

  // Task number, reference, description, duration, early and late start and finish, float.
  ReportDefinition d;
  d.title = "Bench tasks";
  d.outputProfileName = "BIGCSV";
  for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 10}) d.columnItems[static_cast<std::size_t>(i)] = "X";
  OutputProfile p;
  p.deviceName = "B:BIG.CSV";
  p.formatCode = "L";
  if (writeReportDefinition(disk, "B:BIGCSV.KVS", d, "2.0", "BENCH") != 0 ||
      writeOutputProfile(disk, "B:BIGCSV.KVO", p, "2.0", "BENCH") != 0) {
    std::fputs("cannot write the report definition or profile\n", stderr);
    return 1;
  }
  std::ofstream(folder / "big.tjp", std::ios::binary) << tjpOf(*table);
  return 0;
}
