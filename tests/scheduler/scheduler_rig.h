#pragma once
// Starts the scheduler headless on a small prepared project: the session as the main menu
// leaves it (project fields, a Monday-to-Friday calendar, resources), a task file written from
// a fixture table, and the other programs replaced by stops that record where control went.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/calendar.h"
#include "common/colours.h"
#include "common/project_file.h"
#include "common/task_file.h"
#include "scheduler/critical_path.h"
#include "scheduler/scheduler_program.h"
#include "tests/scheduler/task_table_fixture.h"
#include "tests/support/harness.h"

// The screen shows `text` at row r from column c.
#define EXPECT_AT(rig, r, c, text) EXPECT_EQ((rig).at(r, c, std::string(text).size()), std::string(text))

namespace kv6::test {

// A program that only records that control reached it.
class StopProgram : public Program {
 public:
  StopProgram(Context& ctx, std::string name) : Program(ctx), name_(std::move(name)) {}
  void run() override { quitToSystem(); }

 private:
  std::string name_;
};

struct SchedulerRig {
  explicit SchedulerRig(std::string timeScale = "D", std::string startDate = "120186") {
    h.install("MESSAGES.KV6");
    SessionState& s = h.session;
    s.formatVersion = "2.0";
    s.installationText = "TEST SITE";
    s.displayMode = "C";
    s.dataDrive = "B";
    setDefaultSymbols(s);
    s.helpMenu = "Y";
    s.initialScreen = "T";
    s.projectFile = "B:TEST.KVP";
    s.newProject = "Y";
    s.projectVersion = "2.0";
    s.projectName = "TEST PROJECT";
    s.startDate = std::move(startDate);
    s.calendarFile = "WEEK";
    s.resourceFile = "RES";
    s.timeScale = std::move(timeScale);
    s.criticalPath = "Y";
    s.beepOn = 1;
    s.resourceCodes[1] = "WELD";
    s.resourceDescriptions[1] = "Welder";
    s.resourceCodes[2] = "PNT";
    s.resourceDescriptions[2] = "Painter";
    rebuildCalendar();
  }

  void rebuildCalendar() { buildMondayToFriday(h.session); }

  // Writes the table as the project's task file and opens the project as an existing one.
  void useTasks(const TaskTable& table) {
    h.session.newProject = "";
    h.putFile("B:TEST.KVT", taskFileBytes(table, h.session));
  }
  // A table of n independent one-period tasks 1..n.
  static std::unique_ptr<TaskTable> independentTasks(int n) {
    auto table = std::make_unique<TaskTable>();
    for (int i = 1; i <= n; ++i) {
      table->tasks[i].description = "Task " + std::to_string(i);
      table->tasks[i].duration = 1;
      table->displayOrder[i] = static_cast<int16_t>(i);
    }
    table->taskCount = n;
    table->highestTask = n;
    return table;
  }

  // Runs KV6S with the keys typed so far. Returns the program control went to ("KV6C",
  // "KV6R", "KV6P", "KV6D", "KV6E"), "KV6S" for a return to the operating system from the
  // scheduler, or "" when the scheduler is still waiting for a key.
  std::string run() {
    ProgramRegistry registry;
    registry.add("KV6S", [](Context& c) { return makeSchedulerProgram(c); });
    for (const char* name : {"KV6C", "KV6R", "KV6P", "KV6D", "KV6E"}) {
      std::string n = name;
      registry.add(n, [n](Context& c) { return std::make_unique<StopProgram>(c, n); });
    }
    try {
      return runPrograms(registry, "KV6S", h.ctx, &h.running);
    } catch (const NoMoreKeys&) {
      return "";
    }
  }
  std::string run(std::string_view keys) {
    h.keys.type(keys);
    return run();
  }

  void type(std::string_view keys) { h.keys.type(keys); }
  void press(uint8_t scanCode) { h.keys.pressExt(scanCode); }

  std::string row(int r) const { return h.row(r); }
  // Text of a row from a column, `n` characters.
  std::string at(int r, int col, std::size_t n) const { return h.row(r).substr(static_cast<std::size_t>(col - 1), n); }
  uint8_t attr(int r, int col) const { return h.machine.screen.attrAt(r, col); }
  uint8_t ch(int r, int col) const { return h.machine.screen.charAt(r, col); }
  std::size_t bells() const { return h.display.bells(); }

  // The task file written by a save, decoded record by record.
  std::vector<TaskRecord> savedTasks(std::string_view path = "B:TEST.KVT", bool* endFound = nullptr) {
    std::string bytes = h.readFile(path);
    TaskRecordReader reader(bytes, false);
    std::vector<TaskRecord> out;
    TaskRecord r;
    while (reader.next(r)) out.push_back(r);
    if (endFound) *endFound = reader.endRecordFound();
    return out;
  }

  Harness h;
};

}  // namespace kv6::test
