#pragma once
// The state of one run of the report print program: the job in hand, its settings from the
// report definition and the output profile, the tasks of the project being printed, the cost
// tables, the frame and page state and the output. Each part of the program (job start-up,
// selection, layout, pages, summaries, exports) works on this one record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "common/output_profile.h"
#include "common/program.h"
#include "common/report_definition.h"
#include "common/runtime.h"
#include "common/session.h"
#include "common/task_file.h"
#include "print/places.h"
#include "print/print_output.h"

namespace kv6::print {

inline constexpr int kColumnCount = 19;
inline constexpr int kGraphColumn = 19;
inline constexpr int kSortItems = 3;

// The two export kinds and the paged, headed report.
enum class OutputKind { plain, txt, prn };

// How the items of an export line are decorated (empty texts for the plain report).
struct Decoration {
  std::string stringQuote;
  std::string numberQuote;
  std::string dateQuote;
  std::string separator;
};

// One task as the print program holds it. Texts have their trailing blanks removed; the
// resource codes keep their four characters ("    " = a free slot).
struct PrintTask {
  int16_t number = 0;
  std::string reference;
  std::string description;
  float duration = 0;
  float earlyStart = 0;
  int16_t scheduledStart = 0;  // period of the fixed start date, 0 = none
  int16_t offset = 0;
  float cost = 0;  // direct cost
  std::array<int16_t, kDependencySlots + 1> dependencies{};
  std::array<std::string, kResourceSlots + 1> resourceCodes{};
  std::array<float, kResourceSlots + 1> resourceQuantities{};
  float completion = 0;  // 0 while unfinished
  int16_t floatCode = 0;
  int16_t percentDone = 0;

  // Derived while loading.
  int16_t startPeriod = 0;  // whole part of the early start (may lie past the calendar)
  char status = 'N';        // 'N', 'C' or 'F'
  double resourceCost = 0;  // a sum, kept wider than the single fields it adds

  bool finished() const { return completion != 0; }
};

struct TaskList {
  std::array<PrintTask, kMaxTasks + 1> tasks{};  // [1..count], in task file order
  int count = 0;
};

// A value per period [1..400]: the costs, or one resource's load. Sums of single fields,
// made in double precision.
using PeriodLoads = std::array<double, kMaxPeriods + 1>;

// Filled while the tasks are loaded.
struct CostTable {
  PeriodLoads perPeriod{};
  double totalDirect = 0;
  double totalResource = 0;
  double total = 0;
};

// What one job takes from its report definition and output profile.
struct JobSettings {
  ReportDefinition definition;
  OutputProfile profile;
  std::string definitionFile;  // the report definition and output profile as opened
  std::string profileFile;
  std::string projectName;  // file names without extension, for the status line
  std::string reportName;
  std::string profileName;

  bool widthUnlimited = false;  // the width text "999"
  int leftMargin = 1;
  int lineWidth = 79;
  int linesPerPage = 66;
  int topMargin = 0;
  int bottomMargin = 0;
  bool singleSheets = false;
  std::string deviceName;

  OutputKind kind = OutputKind::plain;
  Decoration decoration;
  std::string formatCode;

  bool detail = true;
  bool costSummary = false;
  bool resourceSummary = false;
  bool sorted = false;
  std::array<int, kSortItems + 1> sortItems{};  // [1..3], 0 = not given
  std::array<std::string, kSortItems + 1> sortNames{};
  int newPageItem = 0;  // 1..18, 0 = none
  int todayPeriod = 0;
  int lineSpacingBlanks = 0;
  int fromTask = 0;
  int toTask = 0;
  bool criticalOnly = false;
  bool openOnly = false;

  int usableLines() const { return linesPerPage - topMargin - bottomMargin; }
};

// Column marks: "" not selected, "X" still to print, "Y" in this frame, "Z" printed.
enum class Mark : char { none = ' ', pending = 'X', placed = 'Y', printed = 'Z' };

struct FrameState {
  std::array<Mark, kColumnCount + 1> marks{};
  std::array<int, kColumnCount + 1> positions{};  // start column of each placed column
  int frameNumber = 0;
  int pageNumber = 1;
  int graphStart = 0;  // first character column of the time graph
  int graphWidth = 0;
  int firstPeriod = 1;  // first period of the time graph window
  int periodsPerWindow = 0;
  int lastPeriod = 0;
  TimeScaleHeadings graph;
  std::array<std::string, 4> headingLines{};  // [1..3]
  int linesOnPage = 0;
  std::string previousKey = "!!";
  bool taskPrinted = false;  // a task line was printed in this frame
  int framesPrinted = 0;

  bool placed(int column) const { return marks[column] == Mark::placed; }
};

// One page end, as the run met it (frame, page number before the end): the job's page log.
struct PageEnd {
  int frame;
  int page;
};

class PrintRun {
 public:
  explicit PrintRun(Context& ctx);

  Runtime rt;
  SessionState& session;
  Machine& machine;

  JobSettings job;
  FrameState frame;
  std::unique_ptr<TaskList> tasks;
  CostTable costs;
  std::array<int16_t, kMaxTasks + 2> printOrder{};  // task positions; 0 ends the list
  double projectLength = 0;
  bool pastCalendar = false;  // some task of the job has periods after the calendar's last
  ReportOutput out;

  bool outputDeleted = false;      // format "S": the output file was deleted in this run
  bool previousJobOnScreen = false;
  DateTime jobTime;
  std::vector<PageEnd> pageLog;  // every page end of the run, in order

  // A run without a person at the keys (kv6c print): a page end does not wait for a key, and
  // a notice that would wait for one ends the run at once with its text in `notice`.
  bool unattended = false;
  std::string notice;
  // The task files the run read, as read ("B:HOUSE.KVT"), so that a run without a person at the
  // keys can say what they held when they did not check out.
  std::vector<std::string> taskFilesRead;
  // The files whose first item was not their type word (the bell sounded), as opened.
  std::vector<std::string> wrongKindFiles;
  // The files read only in part (cut short or damaged: calendar, resource list, report
  // definition, profile), as opened, so that a run without a person at the keys can say so.
  std::vector<std::string> readInPartFiles;
  // Run once the job's settings are derived, before its output is opened (may hand over).
  std::function<void(PrintRun&)> beforeOutput;

  // The project length as far as the graph and the summaries can show it: the calendar holds
  // periods 1 to 400 only.
  int periodsShown() const {
    return static_cast<int>(std::clamp(projectLength, 0.0, static_cast<double>(kMaxPeriods)));
  }
  bool quickPrint() const { return !session.quickPrintReport.empty(); }
  bool onScreen() const;
  bool plain() const { return job.kind == OutputKind::plain; }
  const PrintTask& task(int position) const { return tasks->tasks[position]; }
};

// Runs the whole job list and hands control back (never returns).
[[noreturn]] void runPrint(PrintRun& run);

}  // namespace kv6::print
