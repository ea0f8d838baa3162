#pragma once
// Reading the Command field: a command letter, a task number and a period.
#include <string>
#include <string_view>

#include "common/session.h"

namespace kv6::sched {

// What parseCommand needs to know about the table and the calendar.
struct CommandContext {
  int firstTask = 0;         // task number at position 1, 0 when the table is empty
  int lastTask = 0;          // task number at the last position, 0 when the table is empty
  std::string currentYear;   // two digits, for a date typed without its year
};

struct ParsedCommand {
  char letter = 0;         // 0 when the text had no letter
  std::string numberText;  // digits of the task number, "" when none was given
  std::string periodText;  // digits and "/" after a ",", "" when none was given
  bool hasPeriod = false;  // a non-empty period text was given
  int period = 0;          // the period to show first when hasPeriod
  int message = 0;         // 10 or 11 when the text is refused
  bool hasNumber() const { return !numberText.empty(); }
};

// The three states letter, number, period, reading up to the first blank; then the rules for
// bare "A", for "P" with 0, and for the period (dates, 0 meaning 1, the upper limit).
// Dates go through the session's project calendar; the upper limit is its `periodCount`.
ParsedCommand parseCommand(std::string_view text, const CommandContext& ctx, const SessionState& session);

// The period of a text typed into a date-or-period place: a text with "/" is a date read by
// the scheduler's date reader and looked up in the calendar; any other text is a period number.
// `roundUp` takes a fractional period up to the next whole one.
int periodOfTypedText(std::string_view text, std::string_view currentYear, const SessionState& session,
                      bool roundUp);

// The leftmost period that still leaves a full window of 16 periods: at most periodCount - 15,
// at least 1.
int limitFirstPeriod(int period, int periodCount);

}  // namespace kv6::sched
