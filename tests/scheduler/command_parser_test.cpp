// parseCommand: the letter, number and period states, the rules for bare "A" and task 0, and
// the period text with dates and its limits.
#include <gtest/gtest.h>

#include "scheduler/command_parser.h"
#include "tests/scheduler/scheduler_rig.h"

namespace kv6::sched {
namespace {

struct Case {
  const char* text;
  char letter;
  const char* number;
  bool hasPeriod;
  int period;
  int message;
};

TEST(ParseCommand, StatesAndRules) {
  test::SchedulerRig rig;  // day calendar from Monday 12/01/86, 400 periods; today 12/22/86
  CommandContext ctx;
  ctx.firstTask = 4;
  ctx.lastTask = 9;
  ctx.currentYear = "86";
  const Case cases[] = {
      {"12", 'P', "12", false, 0, 0},
      {",30", 0, "", true, 30, 0},
      {"G12,30", 'G', "12", true, 30, 0},
      {"C5", 'C', "5", false, 0, 0},
      {"C5X", 'C', "5", false, 0, 11},
      {"X", 'X', "", false, 0, 0},  // a letter outside the list is refused by the dispatch
      {"-5", 0, "", false, 0, 10},
      {"c5", 0, "", false, 0, 10},
      {"A", 'A', "9", false, 0, 0},   // bare A adds after the last task
      {"A0", 'A', "0", false, 0, 0},
      {"0", 'P', "4", false, 0, 0},   // task 0 is the first task
      {"00", 'P', "4", false, 0, 0},
      {"5 X", 'P', "5", false, 0, 0},  // reading stops at the first blank
      {" 5", 0, "", false, 0, 0},
      {",0", 0, "", true, 1, 0},
      {",", 0, "", false, 0, 0},
      {",3x0", 0, "", true, 30, 0},     // other characters in the period are ignored
      {",999", 0, "", true, 385, 0},    // at most periodCount - 15
      {",12/10/86", 0, "", true, 8, 0},
      {",12/10", 0, "", true, 8, 0},    // the year of today
      {",12/8/6", 0, "", true, 6, 0},   // one-digit day and year: 12/08/86
      {"T,5", 'T', "", true, 5, 0},
      {"12,5X", 'P', "12", true, 5, 0},
      {"1A", 'P', "1", false, 0, 11},
  };
  for (const auto& c : cases) {
    ParsedCommand p = parseCommand(c.text, ctx, rig.h.session);
    EXPECT_EQ(p.message, c.message) << c.text;
    if (c.message != 0) continue;
    EXPECT_EQ(p.letter, c.letter) << c.text;
    EXPECT_EQ(p.numberText, c.number) << c.text;
    EXPECT_EQ(p.hasPeriod, c.hasPeriod) << c.text;
    if (c.hasPeriod) {
      EXPECT_EQ(p.period, c.period) << c.text;
    }
  }
}

TEST(ParseCommand, EmptyTableGivesTaskZeroForBareA) {
  test::SchedulerRig rig;
  CommandContext empty;
  empty.currentYear = "86";
  ParsedCommand p = parseCommand("A", empty, rig.h.session);
  EXPECT_EQ(p.numberText, "0");
}

TEST(LimitFirstPeriod, KeepsAFullWindow) {
  EXPECT_EQ(limitFirstPeriod(390, 400), 385);
  EXPECT_EQ(limitFirstPeriod(385, 400), 385);
  EXPECT_EQ(limitFirstPeriod(0, 400), 1);
  EXPECT_EQ(limitFirstPeriod(7, 10), 1) << "a calendar shorter than the window";
}

}  // namespace
}  // namespace kv6::sched
