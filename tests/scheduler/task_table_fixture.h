#pragma once
// Small task tables for the scheduler's table, schedule and file tests.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "common/task_file.h"

namespace kv6::test {

// One task of a fixture, in display order.
struct FixtureTask {
  int number;
  float duration;
  std::vector<int> dependencies = {};
  int startPeriod = 0;
  int offset = 0;
  float finishPeriod = 0;
};

inline std::unique_ptr<TaskTable> makeTable(const std::vector<FixtureTask>& tasks) {
  auto table = std::make_unique<TaskTable>();
  int p = 0;
  for (const FixtureTask& f : tasks) {
    Task& t = table->tasks[f.number];
    t = Task{};
    t.description = "Task " + std::to_string(f.number);
    t.duration = f.duration;
    t.startPeriod = static_cast<int16_t>(f.startPeriod);
    t.offset = static_cast<int16_t>(f.offset);
    t.finishPeriod = f.finishPeriod;
    int k = 1;
    for (int d : f.dependencies) t.dependencies[k++] = static_cast<int16_t>(d);
    table->displayOrder[++p] = static_cast<int16_t>(f.number);
    if (f.number > table->highestTask) table->highestTask = f.number;
  }
  table->taskCount = p;
  return table;
}

// Builds the session's project calendar from its start date and time scale on a Monday to
// Friday work week without holidays.
inline void buildMondayToFriday(SessionState& session) {
  CalendarInput input;
  for (int d = 1; d <= 7; ++d) input.workDayFlags[d] = d <= 5 ? "W" : "N";
  buildProjectCalendar(session, input);
}

// The task numbers in display order.
inline std::vector<int> orderOf(const TaskTable& table) {
  std::vector<int> out;
  for (int p = 1; p <= table.taskCount; ++p) out.push_back(table.displayOrder[p]);
  return out;
}

// A project definition file as the scheduler writes it (release "2.0": twelve lines; "1.0":
// the first eight), for the projects that link tasks and loads read.
struct DefinitionText {
  std::string release = "2.0";
  std::string name;
  std::string leader;
  std::string start;
  std::string calendar = "CALENDAR";
  std::string resources = "RESOURCE";
  std::string length;
  std::string percent;

  std::string bytes() const {
    std::string out;
    auto line = [&out](std::initializer_list<std::string_view> items) {
      bool first = true;
      for (std::string_view item : items) {
        if (!first) out += ",";
        out += "\"" + std::string(item) + "\"";
        first = false;
      }
      out += "\r\n";
    };
    line({"PROJECT"});
    line({release, "X"});
    line({name});
    line({leader});
    line({start});
    line({calendar});
    line({resources});
    line({"D"});
    if (release == "1.0") return out;
    line({"Y"});
    line({""});
    line({length});
    line({percent});
    return out;
  }
};

}  // namespace kv6::test
