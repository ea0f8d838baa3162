#pragma once
// The two export kinds "TXT" and "PRN": one line per task of delimited items, and the cost and
// resource summaries as wrapped lists of numbers. No headings, no pages.
#include <string>

#include "print/print_run.h"

namespace kv6::print {

// Output kind and item decoration of a format code: "T" gives "TXT" with every item quoted;
// "L" and "P" give "PRN" with unquoted numbers; "M" gives "PRN" with unquoted numbers and
// dates; anything else the plain report.
void setOutputKind(JobSettings& job, const std::string& formatCode);

// A number item: the number text (sign position, shortest form of up to seven significant
// digits) followed by a space: 5 gives " 5 ", 0.5 gives " .5 ".
std::string numberItem(double value);
// The date item text of a period: the report form, or the serial number for format "M".
std::string exportDate(const PrintRun& run, long period);

// One task's export line, every item followed by the separator.
void writeExportLine(PrintRun& run, const PrintTask& task);
// The cost list (periods 1 to the project length) and one list per resource, wrapped before
// an item that would bring the running width to 240.
void writeExportSummaries(PrintRun& run);

}  // namespace kv6::print
