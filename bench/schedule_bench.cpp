// computeSchedule on a full table (250 tasks, ten dependencies each where there are ten
// earlier tasks), and a full load + schedule + save of such a project, on a disk kept in
// memory (the package's own work) and on the folder disk (with the real file system).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "common/calendar.h"
#include "common/project_file.h"
#include "common/task_file.h"
#include "platform/folderdisk.h"
#include "scheduler/critical_path.h"
#include "scheduler/task_table.h"

namespace kv6 {
namespace {

// A fixed seed makes the table the same in each run, so timings can be compared. Each dependency
// points to a lower task number, so the network has no cycles.
std::unique_ptr<TaskTable> fullProject() {
  auto table = std::make_unique<TaskTable>();
  std::mt19937 rng(250);
  for (int p = 1; p <= kMaxTasks; ++p) {
    Task& t = table->task(p);
    t.description = "Task number " + std::to_string(p);
    // Lengths run from 1 to 6.5: a whole number from 1 to 6, with a half added about one time in
    // three.
    t.duration = static_cast<float>(1 + rng() % 6) + ((rng() % 3) == 0 ? 0.5f : 0.0f);
    t.startPeriod = (rng() % 10) == 0 ? static_cast<int16_t>(rng() % 200) : 0;
    t.offset = (rng() % 12) == 0 ? 1 : 0;
    t.cost = 100.0f * static_cast<float>(p);
    t.reference = "R" + std::to_string(p);
    for (int k = 1; k <= kResourceSlots; ++k) t.resourceCodes[k] = "    ";
    // The set drops repeated draws, so the loop runs until it holds enough distinct predecessors.
    // Task 4 ends up with exactly 1, 2 and 3. Task 1 asks for none, so the loop body, whose modulo
    // would then be by zero, is not entered.
    std::set<int> deps;
    while (static_cast<int>(deps.size()) < std::min(p - 1, kDependencySlots))
      deps.insert(1 + static_cast<int>(rng() % static_cast<unsigned>(p - 1)));
    // Slots count from 1, and the set hands the numbers over in ascending order.
    int k = 1;
    for (int d : deps) t.dependencies[k++] = static_cast<int16_t>(d);
    table->displayOrder[p] = static_cast<int16_t>(p);
  }
  table->taskCount = kMaxTasks;
  table->highestTask = kMaxTasks;
  return table;
}

// The start date and time scale go into the session before the calendar is built from it. Days 1
// to 5 are working days, 6 and 7 are not.
void prepareSession(SessionState& s) {
  s.dataDrive = "B";
  s.formatVersion = "2.0";
  s.projectVersion = "2.0";
  s.projectFile = "B:BENCH.KVP";
  s.startDate = "010383";
  s.timeScale = "D";
  s.criticalPath = "Y";
  CalendarInput in;
  for (int d = 1; d <= 7; ++d) in.workDayFlags[d] = d <= 5 ? "W" : "N";
  buildProjectCalendar(s, in);
}

// Whole files in memory: what the package itself spends on a load and a save.
class MemoryDisk : public Disk {
 public:
  // A missing file leaves `bytes` untouched and returns the error code; 0 means success.
  int readFile(std::string_view path, std::string& bytes) override {
    auto it = files_.find(std::string(path));
    if (it == files_.end()) return err::fileNotFound;
    bytes = it->second;
    return 0;
  }
  int writeFile(std::string_view path, std::string_view bytes) override {
    files_[std::string(path)] = std::string(bytes);
    return 0;
  }
  // Appending to a path not yet stored creates it, because the map lookup inserts an empty string
  // first.
  int appendFile(std::string_view path, std::string_view bytes) override {
    files_[std::string(path)] += bytes;
    return 0;
  }
  int exists(std::string_view path) override {
    return files_.count(std::string(path)) ? 0 : err::fileNotFound;
  }
  int list(char, std::string_view, std::vector<std::string>&) override { return 0; }
  int rename(std::string_view, std::string_view) override { return 0; }
  int remove(std::string_view path) override {
    files_.erase(std::string(path));
    return 0;
  }
  // Files are stored in list order, so if a path appears twice the later contents stay.
  int replaceFiles(const std::vector<std::pair<std::string, std::string>>& files) override {
    for (const auto& [path, bytes] : files) files_[path] = bytes;
    return 0;
  }

 private:
  std::map<std::string, std::string> files_;
};

void BM_ComputeSchedule(benchmark::State& state) {
  // The table is built once, outside the timed loop, so each pass after the first reschedules a
  // table that already holds a schedule.
  auto table = fullProject();
  for (auto _ : state) {
    computeSchedule(*table, 400);
    benchmark::DoNotOptimize(table->schedule.projectEnd);
  }
}
BENCHMARK(BM_ComputeSchedule)->Unit(benchmark::kMicrosecond);

// The untimed first save creates the files that the timed loop loads. Each pass then writes back
// what it loaded, so the next pass reads the output of the one before.
void loadScheduleSave(benchmark::State& state, Disk& disk) {
  SessionState session;
  prepareSession(session);
  auto table = fullProject();
  computeSchedule(*table, session.periodCount);
  if (saveProject(disk, session, *table, session.projectFile) != 0) {
    state.SkipWithError("first save failed");
    return;
  }
  // One table is reused for the loads, which keeps its allocation out of the timing.
  auto loaded = std::make_unique<TaskTable>();
  for (auto _ : state) {
    const LoadReport r = loadTasks(disk, session, *loaded);
    computeSchedule(*loaded, session.periodCount);
    const int e = saveProject(disk, session, *loaded, session.projectFile);
    // The count check catches a load that reports no error but brings back fewer than all the
    // tasks. After SkipWithError the loop has to be left by hand.
    if (r.error || e || loaded->taskCount != kMaxTasks) {
      state.SkipWithError("load or save failed");
      break;
    }
  }
}

void BM_LoadScheduleSave_Memory(benchmark::State& state) {
  MemoryDisk disk;
  loadScheduleSave(state, disk);
}
BENCHMARK(BM_LoadScheduleSave_Memory)->Unit(benchmark::kMicrosecond);

void BM_LoadScheduleSave_Folder(benchmark::State& state) {
  // The random suffix keeps runs that share the temporary folder apart.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kv6bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root);
  {
    // The inner block ends the disk object's life before its folder is removed. A failed benchmark
    // returns normally from loadScheduleSave, so the removal is still reached.
    FolderDisk disk(root);
    loadScheduleSave(state, disk);
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadScheduleSave_Folder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv6
