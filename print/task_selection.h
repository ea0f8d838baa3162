#pragma once
// Which tasks a report prints and in what order: the task number range, critical-only and
// open-only, the sort keys built from up to three of the 19 report items, and the key whose
// change starts a new page.
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "print/print_run.h"

namespace kv6::print {

// "Task Number" .. "Late Finish Date/Duration/Float" for items 1..19; "" otherwise.
std::string_view itemName(int item);

// The item a sort item text names: its number 1..19 (a number outside counts as 1), 0 for an
// empty text.
int sortItemOf(std::string_view text);
// The new page item of a text: 1..18 (outside counts as 1), 0 for an empty text.
int newPageItemOf(std::string_view text);

// A number text of width w: the package's number text with its sign position made "0", then
// "0" put in front up to w characters (a longer text stays whole). 300 at width 5 is "00300".
std::string widthNumberText(double value, int width);
// The key text of an amount of money (the direct, resource and total cost items): the amount
// to the cent, its whole part zero-filled to 15 digits, then the point and two decimals, after
// "0" - or, for a credit (a negative amount), after "-" with every digit's complement - so that
// the texts compare as the amounts do: -500 before -20, 200.25 before 1500, 99999 before 123456.
// (A number text zero-filled to a fixed width would order none of these right.)
std::string amountKeyText(double value, Precision precision);
// The value as a 16-bit two's-complement integer in two characters, high byte first.
std::string twoByteCode(long value);
// The value + 32768 in two characters, high byte first: codes that compare as the numbers do,
// negative ones first (for the offset, which may be negative).
std::string signedTwoByteCode(long value);

// The key component of a sort item (1..19) for a task.
std::string sortComponent(int item, const PrintTask& task, const SessionState& session);
// The whole key of the task at table position i: the components of the job's sort items and
// i as five digits.
std::string sortKey(const PrintRun& run, int position);

// Fills run.printOrder: the task positions in key order when the job is sorted (shows
// "Sorting Tasks"), otherwise in table order; a 0 after the last.
void buildPrintOrder(PrintRun& run);

// The selection tests of the job: number range, critical only, open only.
bool taskSelected(const PrintRun& run, const PrintTask& task);

// The value of the new page item (1..18) for a task, as a text compared for equality only.
std::string newPageKey(int item, const PrintTask& task, const SessionState& session);

}  // namespace kv6::print
