/*
 * Splits a command text into letter, task number and period in one pass, then fills in defaults
 * and limits the period. Refusals come back as a message number for dispatchCommand to show.
 * periodOfTypedText also serves the finish form, which rounds fractions up.
 */
#include "scheduler/command_parser.h"

#include <cmath>

#include "common/calendar.h"
#include "common/field_check.h"
#include "common/numbers.h"

namespace kv6::sched {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int limitFirstPeriod(int period, int periodCount) {
  // With 100 periods, 90 becomes 85 and the window shows 85 to 100. A calendar of 15 periods or
  // fewer gives 0 or less, so 1 is returned.
  if (period > periodCount - 15) period = periodCount - 15;
  return period < 1 ? 1 : period;
}

int periodOfTypedText(std::string_view text, std::string_view currentYear, const SessionState& session,
                      bool roundUp) {
  if (text.find('/') != std::string_view::npos)
    return periodOfDateCode(session, dateCodeOfText(slashDateText(text, currentYear)));
  double v = numericValue(text);
  if (roundUp) v = std::ceil(v);
  // Held to 16 bits before the cast, since converting an out-of-range double to int is undefined.
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int>(v);
}

ParsedCommand parseCommand(std::string_view text, const CommandContext& ctx, const SessionState& session) {
  enum class State { letter, number, period };
  ParsedCommand out;
  State state = State::letter;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') break;
    // A leading digit stands for P: "12" reads as P with number 12, while "G12,30" gives G, 12 and
    // 30.
    if (i == 0 && isDigit(c)) {
      out.letter = 'P';
      state = State::number;
      out.numberText.push_back(c);
      continue;
    }
    if (c == ',') {
      state = State::period;
      continue;
    }
    switch (state) {
      case State::letter:
        if (c >= 'A' && c <= 'Z') {
          out.letter = c;
          state = State::number;
          continue;
        }
        out.message = 10;
        return out;
      case State::number:
        if (isDigit(c)) {
          out.numberText.push_back(c);
          continue;
        }
        out.message = 11;
        return out;
      case State::period:
        // Other characters in the period are dropped, not refused.
        if (isDigit(c) || c == '/') out.periodText.push_back(c);
        continue;
    }
  }

  if (out.letter == 'A' && out.numberText.empty()) out.numberText = std::to_string(ctx.lastTask);
  if (out.letter == 'P' && numericValue(out.numberText) == 0) out.numberText = std::to_string(ctx.firstTask);

  if (out.periodText.empty()) return out;
  int period = 0;
  if (out.periodText.find('/') != std::string::npos) {
    period = periodOfTypedText(out.periodText, ctx.currentYear, session, false);
  } else {
    period = periodOfTypedText(out.periodText, ctx.currentYear, session, false);
    // Only a typed number 0 is turned into 1; dates go straight to the limit below.
    if (period == 0) {
      out.periodText = "1";
      period = 1;
    }
  }
  out.hasPeriod = true;
  out.period = limitFirstPeriod(period, session.periodCount);
  return out;
}

}  // namespace kv6::sched
