// The package's own programs, headless on a folder disk in a temporary folder:
//  - the whole road "open a 250-task project, schedule, save, leave": a cold start of the main
//    menu program, option 4, the project chosen by name, its definition accepted, the calendar
//    built and the resources read, the scheduler loading and scheduling 250 tasks and drawing
//    its first screen, command S, RETURN in the save form, F10;
//  - one keystroke in the scheduler, from the key handed to the program to the next screen
//    handed to the terminal (the renderer's diff and the escape sequences included), over a
//    mix of typing, screen changes, paging and a task change that reschedules all 250 tasks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "package/programs.h"
#include "common/project_file.h"
#include "common/session.h"
#include "common/task_file.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"
#include "bench/big_project.h"
#include "tests/e2e/terminal_model.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Keys handed out one at a time; notes when each was handed to the program.
class TimedKeys : public KeySource {
 public:
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(Key::chr(static_cast<uint8_t>(c)));
  }
  void press(Key k) { keys_.push_back(k); }
  std::optional<Key> poll() override {
    if (keys_.empty()) return std::nullopt;
    return wait();
  }
  Key wait() override {
    if (keys_.empty()) throw NoMoreKeys();
    Key k = keys_.front();
    keys_.pop_front();
    handedAt = Clock::now();
    waiting = true;
    ++handed;
    return k;
  }
  std::size_t queued() const { return keys_.size(); }
  Clock::time_point handedAt;
  std::size_t handed = 0;  // keys handed out so far
  bool waiting = false;  // a key was handed out and its screen not yet presented

 private:
  std::deque<Key> keys_;
};

// The model display, timing each key from hand-out to the screen presented after it.
class TimedDisplay : public e2e::ModelDisplay {
 public:
  explicit TimedDisplay(TimedKeys& keys) : keys_(keys) {}
  void present(const TextScreen& screen) override {
    ModelDisplay::present(screen);
    if (!keys_.waiting) return;
    keys_.waiting = false;
    if (keys_.handed < timeFromKey) return;
    keyTimes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - keys_.handedAt).count());
    keyBytes += sentBytes;
    keyChangedCells += static_cast<std::size_t>(changedCells);
  }
  std::size_t keyBytes = 0;         // bytes sent for the timed keys
  std::size_t keyChangedCells = 0;  // cells those keys changed
  std::size_t timeFromKey = 1;  // the first key (counted from 1) whose screen is timed
  std::vector<double> keyTimes;  // microseconds per key

 private:
  TimedKeys& keys_;
};

fs::path dataFolder() { return fs::path(KV6_SOURCE_DIR) / "data"; }

// A working folder with the shipped configuration, messages, calendar and resources, and the
// 250-task project BIG on drive B.
class World {
 public:
  World()
      : root_(fs::temp_directory_path() / ("kv6bench-" + std::to_string(std::random_device{}()))),
        disk((fs::create_directories(root_), root_)),
        display(keys),
        devices(disk),
        machine(display, keys, disk, clock, devices),
        ctx{session, machine, script} {
    fs::create_directories(root_ / "B");
    for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "B/CALENDAR.KVC", "B/RESOURCE.KVR"})
      fs::copy_file(dataFolder() / f, root_ / f);
    SessionState s = bigProjectSession();
    auto table = fullProject();
    if (saveProject(disk, s, *table, "B:BIG.KVP") != 0) throw std::runtime_error("cannot write BIG");
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  bool run() {
    try {
      runPrograms(packagePrograms(), "KV6C", ctx, &running);
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    }
  }

 private:
  fs::path root_;

 public:
  FolderDisk disk;
  TimedKeys keys;
  TimedDisplay display;
  FixedClock clock;
  SpoolDevices devices;
  Machine machine;
  SessionState session;
  ScriptChannel script;
  Context ctx;
  std::string running;
};

// From a cold start into the scheduler on BIG: title screen, option 4, BIG, definition as is.
void openBig(TimedKeys& keys) { keys.type("x4\rBIG\r\r"); }

void BM_OpenScheduleSaveLeave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    world->disk.resetCounts();
    openBig(world->keys);
    world->keys.type("S\r\r");  // command S, RETURN in the save form
    world->keys.press(Key::ext(scan::F10));
    state.ResumeTiming();
    const bool ended = world->run();
    state.PauseTiming();
    // The save wrote the task file and the definition (one temporary file each); the status bar
    // counts all 250 tasks.
    const bool saved = world->disk.count(DiskOp::Write) == 2;
    const bool full = world->display.shownRow(1).find("Avail: 0 ") != std::string::npos;
    if (!ended || !saved || !full || world->running != "KV6S") {
      state.SkipWithError(("the road did not end in a save and F10; stopped in " + world->running).c_str());
      break;
    }
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenScheduleSaveLeave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The keys of one round in the scheduler, as a person types them at the command line.
void schedulerRound(TimedKeys& k) {
  k.type("T\r");                          // the TASKS screen
  k.press(Key::ext(scan::PgDn));          // a page on
  k.press(Key::ext(scan::PgUp));          // and back
  k.type("G\r");                          // the GRAPH screen
  k.press(Key::ext(scan::F6));            // fifteen periods right
  k.press(Key::ext(scan::F5));            // and back
  k.type("120\r");                        // go to task 120
  k.type("L\r");                          // the LEVEL screen
  k.type("G\r");
  k.type("C5\r\t\t");                     // change task 5: to its duration
  k.type("4\r");                          // a new duration: reschedule and redraw
  k.type("C5\r\t\t2\r");                  // and back
}

void BM_SchedulerKeystroke(benchmark::State& state) {
  std::vector<double> all;
  std::size_t bytes = 0, cells = 0;
  for (auto _ : state) {
    auto world = std::make_unique<World>();
    openBig(world->keys);
    // The keys of the opening road (their last one loads the project) are not timed.
    world->display.timeFromKey = world->keys.queued() + 1;
    for (int round = 0; round < 5; ++round) schedulerRound(world->keys);
    world->run();
    const std::vector<double>& times = world->display.keyTimes;
    if (times.empty() || world->running != "KV6S") {
      state.SkipWithError("the scheduler took no keys");
      break;
    }
    double sum = 0;
    for (double t : times) sum += t;
    state.SetIterationTime(sum / 1e6 / static_cast<double>(times.size()));
    all.insert(all.end(), times.begin(), times.end());
    bytes += world->display.keyBytes;
    cells += world->display.keyChangedCells;
  }
  if (all.empty()) return;
  std::sort(all.begin(), all.end());
  state.counters["keys"] = static_cast<double>(all.size());
  state.counters["median_us"] = all[all.size() / 2];
  state.counters["p99_us"] = all[all.size() * 99 / 100];
  state.counters["max_us"] = all.back();
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / static_cast<double>(all.size());
  state.counters["bytes_per_changed_cell"] = cells ? static_cast<double>(bytes) / static_cast<double>(cells) : 0;
}
BENCHMARK(BM_SchedulerKeystroke)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace kv6
