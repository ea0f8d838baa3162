#pragma once
// The detail report: the 19 columns with their widths and heading lines, the layout of a
// frame (the columns that fit the line), the task lines of the plain report with the time
// graph line, and the totals line under the cost columns.
#include <array>
#include <string>
#include <string_view>

#include "print/print_run.h"

namespace kv6::print {

struct ColumnSpec {
  int width;
  std::array<std::string_view, 3> heading;  // heading lines 1, 2, 3
};

// Columns 1..19 (entry 0 unused). The time graph (19) takes the rest of the line.
const ColumnSpec& columnSpec(int column);

// Starts a frame: frame number + 1, page 1, and the columns marked "X" that fit are placed
// ("Y"). Returns false when nothing could be placed (the job ends).
bool layoutFrame(PrintRun& run);
// The three heading lines of the frame (plain report); for the time graph also the window's
// periods and last period.
void buildHeadingLines(PrintRun& run);
// The text a column of the plain report prints for a task (not the time graph).
std::string columnText(const PrintRun& run, int column, const PrintTask& task);
// The time graph line of a task for the frame's window, as wide as the graph.
std::string graphLine(const PrintRun& run, const PrintTask& task);
// Every selected task of the frame in print order: plain lines (when detail records are
// wanted) or export lines.
void printTaskLines(PrintRun& run);
// The totals of columns 15, 17 and 18 of the frame, on one line left open.
void printTotals(PrintRun& run);
// Frame 1 of a job whose schedule runs past the calendar: ends the totals line and says so
// on a line of its own.
void printPastCalendarNote(PrintRun& run);
// After a frame: the graph column goes on to the next window while periods are left; every
// other placed column is done.
void finishFrame(PrintRun& run);

}  // namespace kv6::print
