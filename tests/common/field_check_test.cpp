// The per-program field checks: which codes each program knows, the empty rule, the numeric
// range codes, the file-name and existence types, and what the message line shows.
#include "common/field_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/folderdisk.h"
#include "tests/common/forms_fixture.h"

namespace kv6::test {
namespace {

struct CheckCase {
  ProgramId program;
  const char* code;
  const char* text;
  int expected;
};

std::string describe(const CheckCase& c) {
  static const char* names[] = {"KV6C", "KV6S", "KV6R", "KV6P", "KV6E", "KV6D"};
  return std::string(names[static_cast<int>(c.program)]) + " code '" + c.code + "' text '" +
         c.text + "'";
}

constexpr ProgramId C = ProgramId::KV6C, S = ProgramId::KV6S, R = ProgramId::KV6R;

// Codes without outside state.
const std::vector<CheckCase> kPlainCases = {
    // Numeric range codes: KV6C 1..NN with "" failing, KV6R digits and blanks 0..NN.
    {C, "06", "", 1}, {C, "06", "0", 1}, {C, "06", "1", 0}, {C, "06", "6", 0},
    {C, "06", "7", 1}, {C, "06", "A", 1}, {C, "06", "6A", 0},
    {R, "04", "", 0}, {R, "04", "0", 0}, {R, "04", "4", 0}, {R, "04", "5", 1},
    {R, "04", "A", 1}, {R, "19", "1 2", 0}, {R, "04", "1 2", 1}, {R, "19", "1.", 1},
    // Letter codes in KV6C.
    {C, "MC", "M", 0}, {C, "MC", "D", 0}, {C, "MC", "X", 2}, {C, "MC", "", 2}, {C, "MC", "MN", 2},
    {C, "DD", "B", 0}, {C, "DD", "", 3}, {C, "DD", "1", 3}, {C, "DD", "[", 3},
    {C, "AI", "", 0}, {C, "AI", "0", 0}, {C, "AI", "255", 0}, {C, "AI", "256", 4},
    {C, "AI", "-1", 4}, {C, "AI", "AB", 0},
    {C, "TS", "W", 0}, {C, "TS", "X", 34}, {C, "TS", "", 34},
    {C, "AD", "R", 0}, {C, "AD", "X", 44},
    {C, "WN", "N", 0}, {C, "WN", "", 5}, {C, "WN", "Y", 5},
    {C, "NB", "", 7}, {C, "NB", "X", 0},
    {C, "NO", "", 0}, {C, "NO", "-1.5 ", 0}, {C, "NO", "1A", 8},
    {C, "YN", "Y", 0}, {C, "YN", "N", 0}, {C, "YN", "", 25}, {C, "YN", "X", 25},
    {C, "IS", "G", 0}, {C, "IS", "L", 0}, {C, "IS", "X", 39},
    {C, "BF", "", 32}, {C, "BF", "NEW", 0},
    // Dates: empty passes in KV6C and KV6R, fails in KV6S and for SD; years outside 80-89 fail.
    {C, "DT", "", 0}, {R, "DT", "", 0}, {S, "DT", "", 6}, {C, "SD", "", 6},
    {C, "DT", "122586", 0}, {C, "DT", "122579", 6}, {C, "DT", "122590", 6},
    {R, "DT", "010180", 0}, {R, "DT", "010179", 6}, {S, "DT", "123189", 0},
    {S, "DT", "123190", 6}, {C, "SD", "132586", 6}, {C, "SD", "123286", 6},
    {C, "SD", "002586", 6}, {C, "SD", "120086", 6},
    // KV6R's own codes.
    {R, "AI", "AB", 0}, {R, "AI", "27", 0}, {R, "AI", "300", 4},
    {R, "PW", "", 22}, {R, "PW", "59", 22}, {R, "PW", "60", 0}, {R, "PW", "999", 0},
    {R, "PW", "1000", 22},
    {R, "LP", "14", 23}, {R, "LP", "15", 0}, {R, "LP", "", 23},
    {R, "MG", "", 0}, {R, "MG", "20", 0}, {R, "MG", "21", 24},
    {R, "NP", "-1", 20}, {R, "NP", "0", 0}, {R, "NP", "500", 0},
    {R, "YN", "", 25}, {R, "XX", "", 0}, {R, "XX", "X", 0}, {R, "XX", "Y", 26},
    {R, "DD", "", 3},
    // KV6S's own codes.
    {S, "DD", "", 3}, {S, "NB", "", 7},
    {S, "NO", "12.5", 0}, {S, "NO", "1x", 8},
    {S, "NR", "1000", 0}, {S, "NR", "1001", 8}, {S, "NR", "1/2", 8},
    {S, "SC", "1.5", 0}, {S, "SC", "-1", 20},
    {S, "PC", "", 0}, {S, "PC", "100", 0}, {S, "PC", "101", 47}, {S, "PC", "5.5", 20},
    // A code a program does not know passes there.
    {S, "06", "", 0}, {S, "AI", "999", 0}, {S, "YN", "X", 0}, {R, "MC", "X", 0},
    {R, "NO", "ABC", 0}, {C, "PW", "1", 0}, {C, "XX", "Y", 0},
    {C, "LC", "anything", 0}, {R, "CM", "", 0}, {S, "TN", "", 0},
    // No code: no test.
    {C, "", "", 0}, {S, "", "x", 0},
};

TEST(FieldCheck, EachProgramAppliesItsOwnRules) {
  for (const CheckCase& c : kPlainCases) {
    FormRig rig(c.program);
    FieldCheckContext ctx;
    EXPECT_EQ(checkField(rig.rt, c.text, c.code, ctx), c.expected) << describe(c);
  }
}

TEST(FieldCheck, FormatCodeNeedsAPointInTheDeviceName) {
  struct Case {
    const char* device;
    const char* code;
    int expected;
  };
  const Case cases[] = {
      {"LPT1:", "P", 43}, {"OUT.TXT", "P", 0}, {"LPT1:", "", 0},
      {"OUT.TXT", "Q", 42}, {"LPT1:", "Q", 42}, {"B:X.PRN", "S", 0},
  };
  for (const Case& c : cases) {
    FormRig rig(R);
    FieldCheckContext ctx;
    ctx.field1 = c.device;
    EXPECT_EQ(checkField(rig.rt, c.code, "FT", ctx), c.expected)
        << c.device << " / " << c.code;
  }
}

TEST(FieldCheck, FileNameOrListNumber) {
  struct Case {
    const char* text;
    int fileCount;
    int expected;
    int nameOrNumber;
  };
  const Case cases[] = {
      {"A1", 5, 0, 2},    {"MY CAL", 0, 0, 2}, {"3", 5, 0, 1},     {"5", 5, 0, 1},
      {"6", 5, 28, 1},    {"0", 5, 28, 1},     {"1", 0, 28, 1},    {"12", 12, 0, 1},
      {"1 2", 12, 0, 1},  {"", 5, 0, 0},       {"   ", 5, 0, 0},   {"A-B", 5, 27, -1},
      {"my", 5, 27, -1},  {"A.KVC", 5, 27, -1}, {"64", 64, 0, 1},  {"65", 64, 28, 1},
  };
  for (ProgramId program : {C, R}) {
    for (const Case& c : cases) {
      FormRig rig(program);
      FieldCheckContext ctx;
      ctx.fileCount = c.fileCount;
      ctx.nameOrNumber = -1;  // untouched by a refused character
      EXPECT_EQ(checkField(rig.rt, c.text, "FN", ctx), c.expected) << c.text;
      EXPECT_EQ(ctx.nameOrNumber, c.nameOrNumber) << c.text;
    }
  }
}

TEST(FieldCheck, PeriodsAndSlashDatesInTheScheduler) {
  struct Case {
    const char* text;
    int expected;
  };
  // Project starting 03-01-86, 100 periods; today is in 1986.
  const Case cases[] = {
      {"", 0},         {"50", 0},         {"100", 0},       {"101", 6},
      {"5x", 6},       {"3/1/86", 0},     {"03/01/86", 0},  {"2/28/86", 6},
      {"12/31/85", 6}, {"1/2/7", 0},      {"1/5", 6},       {"6/5", 0},
      {"13/1/86", 6},  {"1/32/86", 6},    {"1/2/79", 6},    {"1/2/90", 6},
  };
  for (const Case& c : cases) {
    FormRig rig(S);
    rig.h.session.periodCount = 100;
    rig.h.session.startDate = "030186";
    FieldCheckContext ctx;
    EXPECT_EQ(checkField(rig.rt, c.text, "DP", ctx), c.expected) << c.text;
  }
}

TEST(FieldCheck, PeriodNumbersResourceCodesAndDependencies) {
  FormRig rig(S);
  rig.h.session.periodCount = 100;
  rig.h.session.resourceCodes[3] = "ENG";
  FieldCheckContext ctx;
  ctx.taskStandsBefore = [](int task) { return task >= 1 && task <= 4; };
  struct Case {
    const char* code;
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"NP", "5.5", 0}, {"NP", "100", 0}, {"NP", "101", 37}, {"NP", "5-", 20},
      {"RS", "ENG", 0}, {"RS", "ENG2", 21}, {"RS", "eng", 21}, {"RS", "", 0},
      {"TD", "0", 0},   {"TD", "", 0},    {"TD", "4", 0},    {"TD", "5", 14},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkField(rig.rt, c.text, c.code, ctx), c.expected) << c.code << " " << c.text;

  FieldCheckContext noTable;  // without the scheduler's look-up no task number is accepted
  EXPECT_EQ(checkField(rig.rt, "1", "TD", noTable), 14);
}

TEST(FieldCheck, ExistenceChecksLookOnTheRightDrive) {
  FormRig rig(C);
  rig.h.putFile("B:OFFICE.KVC", "x");
  rig.h.putFile("B:RES.KVR", "x");
  rig.h.putFile("B:REP.KVS", "x");
  rig.h.putFile("C:PROF.KVO", "x");
  rig.h.putFile("B:P1.KVP", "x");
  struct Case {
    const char* code;
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"CF", "OFFICE", 0},   {"CF", "B:OFFICE", 0}, {"CF", "C:OFFICE", 32}, {"CF", "NONE", 32},
      {"CF", "", 32},        {"CF", "OFF ICE", 0},  {"RF", "RES", 0},       {"RF", "OFFICE", 32},
      {"PF", "", 0},         {"PF", "REP", 0},      {"PF", "NOREP", 32},    {"OF", "C:PROF", 0},
      {"OF", "PROF", 32},    {"TF", "B:P1", 0},     {"TF", "P1", 32},       {"TF", "", 32},
  };
  for (const Case& c : cases) {
    FieldCheckContext ctx;
    EXPECT_EQ(checkField(rig.rt, c.text, c.code, ctx), c.expected) << c.code << " " << c.text;
  }
  // KV6R has no existence types.
  FormRig report(R);
  FieldCheckContext ctx;
  EXPECT_EQ(checkField(report.rt, "NONE", "CF", ctx), 0);
}

TEST(FieldCheck, NewNameMustNotExistOnTheUtilityDrive) {
  FormRig rig(C);
  rig.h.putFile("B:OFFICE.KVC", "x");
  rig.h.putFile("C:OTHER.KVC", "x");
  FieldCheckContext ctx;
  ctx.utilityDrive = 'B';
  ctx.utilityExtension = "KVC";
  EXPECT_EQ(checkField(rig.rt, "OFFICE", "NF", ctx), 45);
  EXPECT_EQ(checkField(rig.rt, "NEWCAL", "NF", ctx), 0);
  EXPECT_EQ(checkField(rig.rt, "OTHER", "NF", ctx), 0);
  EXPECT_EQ(checkField(rig.rt, "", "NF", ctx), 0);  // the empty name is BF's to refuse
  // A copy to another drive is refused when the name exists there.
  EXPECT_EQ(checkField(rig.rt, "C:OTHER", "NF", ctx), 45);
  EXPECT_EQ(checkField(rig.rt, "C:OFFICE", "NF", ctx), 0);
}

TEST(FieldCheck, ExistenceCheckRunsUnderTheFileErrorTrap) {
  FormRig rig(C);
  rig.h.putFile("B:OFFICE.KVC", "x");
  FieldCheckContext ctx;
  // An absent file is a trapped failure like any other: it is logged.
  EXPECT_EQ(checkField(rig.rt, "NONE", "CF", ctx), 32);
  EXPECT_EQ(rig.rt.traceCount, 1);
  EXPECT_EQ(rig.h.session.errorNumbers[1], err::fileNotFound);
  // A drive that is not ready shows the recovery text; after RETURN the look-up is repeated.
  rig.h.disk.failAt(DiskOp::Exists, 1, err::diskNotReady);
  rig.h.keys.type("x\r");
  EXPECT_EQ(checkField(rig.rt, "OFFICE", "CF", ctx), 0);
  EXPECT_EQ(rig.h.session.errorNumbers[2], err::diskNotReady);
  EXPECT_EQ(rig.h.keys.remaining(), 0u);
}

TEST(FieldCheck, MessageLineShownWithTheRangeBoundOrCleared) {
  FormRig rig(C);
  FieldCheckContext ctx;
  const std::size_t bellsBefore = rig.bells();
  EXPECT_EQ(checkField(rig.rt, "0", "06", ctx), 1);
  EXPECT_TRUE(rig.rowShowsMessage(1)) << rig.row(24);
  // Positions 50-51 of the text are cells 51-52 of row 24.
  EXPECT_EQ(rig.cells(24, 51, 2), "06");
  EXPECT_EQ(rig.bells(), bellsBefore + 1);

  // A check without a code tests nothing and leaves the line alone.
  EXPECT_EQ(checkField(rig.rt, "", "", ctx), 0);
  EXPECT_TRUE(rig.rowShowsMessage(1));
  // A passing check with a code (even one this program does not know) clears it.
  EXPECT_EQ(checkField(rig.rt, "ok", "DN", ctx), 0);
  EXPECT_TRUE(rig.messageLineBlank()) << rig.row(24);

  EXPECT_EQ(checkField(rig.rt, "X", "YN", ctx), 25);
  EXPECT_TRUE(rig.rowShowsMessage(25));
  EXPECT_EQ(rig.cells(24, 51, 2), "  ");  // no digits for a letter code
  EXPECT_EQ(checkField(rig.rt, "Y", "YN", ctx), 0);
  EXPECT_TRUE(rig.messageLineBlank());
}

TEST(FieldCheck, FieldErrorOfLeavesTheScreenAlone) {
  FormRig rig(C);
  FieldCheckContext ctx;
  const std::string before = rig.row(24);
  EXPECT_EQ(fieldErrorOf(rig.rt, "X", "YN", ctx), 25);
  EXPECT_EQ(rig.row(24), before);
}

TEST(FieldCheck, SlashDatesAndDateTexts) {
  struct Case {
    const char* text;
    const char* mmddyy;
  };
  const Case cases[] = {
      {"1/2/87", "010287"}, {"12/25", "122586"}, {"1/2/7", "010287"},
      {"01/02/88", "010288"}, {"1 /2x/87", "010287"}, {"3/1/86", "030186"},
  };
  for (const Case& c : cases) EXPECT_EQ(slashDateText(c.text, "86"), c.mmddyy) << c.text;

  EXPECT_TRUE(isValidDateText("010180"));
  EXPECT_TRUE(isValidDateText("123189"));
  EXPECT_FALSE(isValidDateText("12318"));
  EXPECT_FALSE(isValidDateText(""));
  EXPECT_TRUE(isRangeCode("04"));
  EXPECT_FALSE(isRangeCode("AI"));
  EXPECT_FALSE(isRangeCode(""));
}

}  // namespace
}  // namespace kv6::test
