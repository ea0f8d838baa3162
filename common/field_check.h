#pragma once
// Field checks: every form field carries a two-character type code (characters 7-8 of its
// spec) that names the test its text must pass when the form engine stores it. Each of KV6C,
// KV6S and KV6R knows only its own codes, and a code can mean a different test in two programs;
// the differences are the per-program rule tables in field_check.cpp, not separate copies.
#include <functional>
#include <string>
#include <string_view>

#include "common/runtime.h"

namespace kv6 {

// What a check may need besides the text and its code. The form engine owns one of these per
// form (Form::checks) and fills `field1` before every check; the chooser fills `fileCount`.
struct FieldCheckContext {
  // Value of field 1 of the form (the device name, for FT).
  std::string field1;
  // Number of names found by the last file scan (FN list numbers lie in 1..fileCount).
  int fileCount = 0;
  // Set by the FN check: 2 = a name (holds a letter), 1 = a list number (digits, no letter),
  // 0 = empty (only blanks or nothing). Left alone by every other code.
  int nameOrNumber = 0;
  // Drive letter and extension (without dot) of the file utility, for NF: the new name must
  // not exist there yet. A new name carrying its own "d:" is looked up on that drive instead.
  char utilityDrive = 'B';
  std::string utilityExtension;
  // KV6S, TD: true when `task` is an existing task standing before the task being edited in
  // the task order. Supplied by the scheduler; when empty every nonzero number is refused.
  std::function<bool(int task)> taskStandsBefore;
};

// Checks `text` (trailing blanks already removed) against `typeCode` as the program `rt.id`
// knows it, and returns the message number of the first failing test, 0 when it passes.
// When the result is not 0 the message is shown on row 24 (for a numeric range code the two
// digits of the code go into positions 50-51 of the text). When it is 0 and `typeCode` is not
// empty, row 24 is cleared; with an empty code nothing is tested and row 24 is left alone.
// A code the program does not know passes. Existence checks (CF, RF, PF, OF, TF, NF) open the
// file under the file-error trap and close it at once.
int checkField(Runtime& rt, std::string_view text, std::string_view typeCode,
               FieldCheckContext& ctx);

// The same tests without touching the screen: the message number only. For callers that must
// decide before showing anything, and for the tests of the rule tables.
int fieldErrorOf(Runtime& rt, std::string_view text, std::string_view typeCode,
                 FieldCheckContext& ctx);

// True when a type code is a numeric range code: its first character is not a capital letter
// (the two digits "04", "19" ... give the upper bound).
bool isRangeCode(std::string_view typeCode);

// The scheduler's reading of a date typed with "/": split at each "/" into month, day and year
// (characters other than digits ignored), a one-digit month or day gets a leading "0", a
// one-digit year a leading "8", a missing year is `currentYear` (two digits, e.g. "86").
// Returns MMDDYY; the caller checks the ranges.
std::string slashDateText(std::string_view text, std::string_view currentYear);

// True when MMDDYY has month 1-12, day 1-31 and year 80-89 (numeric values of characters
// 1-2, 3-4 and 5-6).
bool isValidDateText(std::string_view mmddyy);

// Of a project definition read from its file (damaged, or edited by hand): the first of its
// start date, time scale and critical-path answer that the definition form would refuse, as
// "Project Start Date \"Q10386\": " and the form's message (6, 34 or 25, from the message file
// on `disk`); "" when the form takes all three. The commands refuse such a definition, as the
// screen holds it until the field is mended.
std::string refusedDefinitionValue(Disk& disk, std::string_view startDate, std::string_view timeScale,
                                   std::string_view criticalPath);

}  // namespace kv6
