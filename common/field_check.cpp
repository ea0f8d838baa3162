#include "common/field_check.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/calendar.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/messages.h"
#include "common/numbers.h"

namespace kv6 {
namespace {

// The kinds of test a type code can name. Which code names which test, whether "" passes and
// which message a refusal gives differs per program: see the rule tables below.
enum class Test {
  rangeOneToN,      // 1 <= value <= NN, no character test (KV6C)
  digitsZeroToN,    // only digits and blanks, 0 <= value <= NN (KV6R)
  oneOf,            // exactly one of the characters in `chars`
  letter,           // not below "A" and not above "Z" in character order
  valueRange,       // low <= value <= high
  valueAtLeast,     // value >= low
  date,             // MMDDYY, month 1-12, day 1-31, year 80-89
  nonEmpty,         // anything but "" (the empty test does the work)
  characters,       // only the characters in `chars` (digits always allowed)
  charactersMax,    // only `chars` and digits, and value <= high
  periodOrDate,     // KV6S DP
  periodNumber,     // KV6S NP: digits "." blanks (message), value <= periodCount (message2)
  percent,          // digits and blanks (message), 0 <= value <= 100 (message2)
  resourceCode,     // one of the 60 resource codes
  taskBefore,       // 0, or an existing task before the one being edited
  literal,          // exactly `chars`
  formatCode,       // one of `chars` (message), field 1 holds "." (message2)
  nameOrNumber,     // FN
  mustExist,        // value + "." + ext exists; `sameDrive`: the value carries its drive
  mustNotExist,     // utility drive ":" value "." ext does not exist
};

struct CheckRule {
  std::string_view code;  // "##" stands for every numeric range code
  Test test;
  bool emptyPasses;
  int message;
  std::string_view chars = "";  // letters of oneOf / characters / literal, or the extension
  int low = 0;
  int high = 0;
  int message2 = 0;
  bool dataDriveInFront = false;  // existence checks: put `dataDrive` before a value without ":"
};

// KV6C: empty, digits, MC, DD, AI, TS, AD, WN, DT, SD, NB, NO, FN, CF, RF, YN, PF, OF, TF, NF,
// BF, IS.
constexpr std::array kMainMenuRules = {
    CheckRule{"##", Test::rangeOneToN, false, 1},
    CheckRule{"MC", Test::oneOf, false, 2, "MNCD"},
    CheckRule{"DD", Test::letter, false, 3},
    CheckRule{"AI", Test::valueRange, true, 4, "", 0, 255},
    CheckRule{"TS", Test::oneOf, false, 34, "DWM"},
    CheckRule{"AD", Test::oneOf, false, 44, "CDR"},
    CheckRule{"WN", Test::oneOf, false, 5, "WN"},
    CheckRule{"DT", Test::date, true, 6},
    CheckRule{"SD", Test::date, false, 6},
    CheckRule{"NB", Test::nonEmpty, false, 7},
    CheckRule{"NO", Test::characters, true, 8, ".- "},
    CheckRule{"FN", Test::nameOrNumber, true, 27, "", 0, 0, 28},
    CheckRule{"CF", Test::mustExist, false, 32, "KVC", 0, 0, 0, true},
    CheckRule{"RF", Test::mustExist, false, 32, "KVR", 0, 0, 0, true},
    CheckRule{"YN", Test::oneOf, false, 25, "YN"},
    CheckRule{"PF", Test::mustExist, true, 32, "KVS", 0, 0, 0, true},
    CheckRule{"OF", Test::mustExist, false, 32, "KVO"},
    CheckRule{"TF", Test::mustExist, false, 32, "KVP"},
    CheckRule{"NF", Test::mustNotExist, true, 45},
    CheckRule{"BF", Test::nonEmpty, false, 32},
    CheckRule{"IS", Test::oneOf, false, 39, "LTG"},
};

// KV6S: empty, DD, DT, NB, NO, NR, DP, NP, SC, PC, RS, TD.
constexpr std::array kSchedulerRules = {
    CheckRule{"DD", Test::letter, false, 3},
    CheckRule{"DT", Test::date, false, 6},
    CheckRule{"NB", Test::nonEmpty, false, 7},
    CheckRule{"NO", Test::characters, true, 8, ".- "},
    CheckRule{"NR", Test::charactersMax, true, 8, ".- ", 0, 1000},
    CheckRule{"DP", Test::periodOrDate, true, 6},  // 37 for a date after the calendar
    CheckRule{"NP", Test::periodNumber, true, 20, "", 0, 0, 37},
    CheckRule{"SC", Test::characters, true, 20, ". "},
    CheckRule{"PC", Test::percent, true, 20, "", 0, 100, 47},
    CheckRule{"RS", Test::resourceCode, true, 21},
    CheckRule{"TD", Test::taskBefore, true, 14},
};

// KV6R: empty, digits, DD, AI, PW, LP, MG, NP, YN, XX, FT, FN, DT.
constexpr std::array kReportMenuRules = {
    CheckRule{"##", Test::digitsZeroToN, true, 1},
    CheckRule{"DD", Test::letter, false, 3},
    CheckRule{"AI", Test::valueRange, true, 4, "", 0, 255},
    CheckRule{"PW", Test::valueRange, false, 22, "", 60, 999},
    CheckRule{"LP", Test::valueRange, false, 23, "", 15, 999},
    CheckRule{"MG", Test::valueRange, true, 24, "", 0, 20},
    CheckRule{"NP", Test::valueAtLeast, true, 20, "", 0},
    CheckRule{"YN", Test::oneOf, false, 25, "YN"},
    CheckRule{"XX", Test::literal, true, 26, "X"},
    CheckRule{"FT", Test::formatCode, true, 42, "SATLMP", 0, 0, 43},
    CheckRule{"FN", Test::nameOrNumber, true, 27, "", 0, 0, 28},
    CheckRule{"DT", Test::date, true, 6},
};

std::span<const CheckRule> rulesOf(ProgramId program) {
  switch (program) {
    case ProgramId::KV6C: return kMainMenuRules;
    case ProgramId::KV6S: return kSchedulerRules;
    case ProgramId::KV6R: return kReportMenuRules;
    default: return {};
  }
}

const CheckRule* ruleFor(ProgramId program, std::string_view code) {
  std::string_view key = isRangeCode(code) ? std::string_view("##") : code;
  for (const CheckRule& rule : rulesOf(program))
    if (rule.code == key) return &rule;
  return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Character checks test each character from the first and stop at the first offender.
bool onlyDigitsAnd(std::string_view text, std::string_view others) {
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return isDigit(c) || others.find(c) != std::string_view::npos;
  });
}

bool isOneOf(std::string_view text, std::string_view chars) {
  return text.size() == 1 && chars.find(text[0]) != std::string_view::npos;
}

int rangeBound(std::string_view code) { return static_cast<int>(numericValue(code.substr(0, 2))); }

std::string currentYearText(Runtime& rt) {
  int year = rt.machine().clock.now().year % 100;
  return std::string{static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10)};
}

// "A file exists when it can be opened for reading": opened under the file-error trap (which
// logs a failure and runs the disk-error recovery for a faulty disk) and closed at once.
constexpr int kExistenceCheckLocation = 1400;

bool fileExists(Runtime& rt, const std::string& path) {
  Disk& disk = rt.machine().disk;
  return trapped(rt, kExistenceCheckLocation, [&] { return disk.exists(path); }) == 0;
}

std::string existencePath(Runtime& rt, const CheckRule& rule, std::string_view text) {
  const std::string name = withoutBlanks(text);
  if (rule.dataDriveInFront) return namedFilePath(name, rule.chars, rt.session());
  return name + "." + std::string(rule.chars);
}

// The utility's new name: looked up on the utility drive; a copy's new name that carries its
// own "d:" is looked up on that drive, so an existing file there is not silently replaced.
std::string newNamePath(const FieldCheckContext& ctx, std::string_view text) {
  std::string name = withoutBlanks(text);
  std::string path = name.find(':') == std::string::npos ? std::string{ctx.utilityDrive, ':'} : "";
  return path + name + "." + ctx.utilityExtension;
}

int checkDatePeriod(Runtime& rt, std::string_view text) {
  if (!onlyDigitsAnd(text, "/. ")) return 6;
  const SessionState& s = rt.session();
  if (text.find('/') == std::string_view::npos)
    return numericValue(text) <= s.periodCount ? 0 : 6;
  std::string date = slashDateText(text, currentYearText(rt));
  if (!isValidDateText(date)) return 6;
  auto yymmdd = [](std::string_view mmddyy) {
    return std::string(mmddyy.substr(4, 2)) + std::string(mmddyy.substr(0, 4));
  };
  if (s.startDate.size() >= 6 && yymmdd(date) < yymmdd(s.startDate)) return 6;
  // Date to period would take such a date as period 1: refuse it, saying why.
  if (dateAfterCalendar(s, date)) return 37;
  return 0;
}

int checkNameOrNumber(std::string_view text, FieldCheckContext& ctx, const CheckRule& rule) {
  for (char c : text)
    if (c != ' ' && !isDigit(c) && !isCapital(c)) return rule.message;
  bool letter = std::any_of(text.begin(), text.end(), isCapital);
  bool digit = std::any_of(text.begin(), text.end(), isDigit);
  ctx.nameOrNumber = letter ? 2 : digit ? 1 : 0;
  if (ctx.nameOrNumber != 1) return 0;
  double number = numericValue(text);
  return number >= 1 && number <= ctx.fileCount ? 0 : rule.message2;
}

int runTest(Runtime& rt, const CheckRule& rule, std::string_view text, std::string_view code,
            FieldCheckContext& ctx) {
  const double value = numericValue(text);
  switch (rule.test) {
    case Test::rangeOneToN:
      return value >= 1 && value <= rangeBound(code) ? 0 : rule.message;
    case Test::digitsZeroToN:
      if (!onlyDigitsAnd(text, " ")) return rule.message;
      return value >= 0 && value <= rangeBound(code) ? 0 : rule.message;
    case Test::oneOf:
      return isOneOf(text, rule.chars) ? 0 : rule.message;
    case Test::letter:
      return text >= std::string_view("A") && text <= std::string_view("Z") ? 0 : rule.message;
    case Test::valueRange:
      return value >= rule.low && value <= rule.high ? 0 : rule.message;
    case Test::valueAtLeast:
      return value >= rule.low ? 0 : rule.message;
    case Test::date:
      return isValidDateText(text) ? 0 : rule.message;
    case Test::nonEmpty:
      return text.empty() ? rule.message : 0;
    case Test::characters:
      return onlyDigitsAnd(text, rule.chars) ? 0 : rule.message;
    case Test::charactersMax:
      if (!onlyDigitsAnd(text, rule.chars)) return rule.message;
      return value <= rule.high ? 0 : rule.message;
    case Test::periodOrDate:
      return checkDatePeriod(rt, text);
    case Test::periodNumber:
      if (!onlyDigitsAnd(text, ". ")) return rule.message;
      return value <= rt.session().periodCount ? 0 : rule.message2;
    case Test::percent:
      if (!onlyDigitsAnd(text, " ")) return rule.message;
      return value >= 0 && value <= rule.high ? 0 : rule.message2;
    case Test::resourceCode: {
      const auto& codes = rt.session().resourceCodes;
      bool found = std::find(codes.begin() + 1, codes.end(), std::string(text)) != codes.end();
      return found ? 0 : rule.message;
    }
    case Test::taskBefore: {
      int task = static_cast<int>(value);
      if (task == 0) return 0;
      return ctx.taskStandsBefore && ctx.taskStandsBefore(task) ? 0 : rule.message;
    }
    case Test::literal:
      return text == rule.chars ? 0 : rule.message;
    case Test::formatCode:
      if (!isOneOf(text, rule.chars)) return rule.message;
      return ctx.field1.find('.') != std::string::npos ? 0 : rule.message2;
    case Test::nameOrNumber:
      return checkNameOrNumber(text, ctx, rule);
    case Test::mustExist:
      return fileExists(rt, existencePath(rt, rule, text)) ? 0 : rule.message;
    case Test::mustNotExist:
      return fileExists(rt, newNamePath(ctx, text)) ? rule.message : 0;
  }
  return 0;
}

}  // namespace

bool isRangeCode(std::string_view typeCode) {
  return !typeCode.empty() && !isCapital(typeCode[0]);
}

std::string slashDateText(std::string_view text, std::string_view currentYear) {
  std::array<std::string, 3> parts;
  std::size_t part = 0;
  for (char c : text) {
    if (c == '/') {
      if (++part > 2) break;
      continue;
    }
    if (isDigit(c)) parts[part] += c;
  }
  auto pad = [](std::string digits, char lead) {
    if (digits.size() == 1) digits.insert(digits.begin(), lead);
    return digits;
  };
  std::string year = part >= 2 && !parts[2].empty() ? pad(parts[2], '8') : std::string(currentYear);
  return pad(parts[0], '0') + pad(parts[1], '0') + year;
}

bool isValidDateText(std::string_view mmddyy) {
  auto at = [&](std::size_t pos) {
    return pos < mmddyy.size() ? numericValue(mmddyy.substr(pos, 2)) : 0.0;
  };
  double month = at(0), day = at(2), year = at(4);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 80 && year <= 89;
}

int fieldErrorOf(Runtime& rt, std::string_view text, std::string_view typeCode,
                 FieldCheckContext& ctx) {
  if (typeCode.empty()) return 0;
  const CheckRule* rule = ruleFor(rt.id, typeCode);
  if (rule == nullptr) return 0;
  // The empty test comes first in every program.
  if (text.empty()) {
    if (rule->test == Test::nameOrNumber) ctx.nameOrNumber = 0;
    return rule->emptyPasses ? 0 : rule->message;
  }
  return runTest(rt, *rule, text, typeCode, ctx);
}

int checkField(Runtime& rt, std::string_view text, std::string_view typeCode,
               FieldCheckContext& ctx) {
  if (typeCode.empty()) return 0;
  int error = fieldErrorOf(rt, text, typeCode, ctx);
  if (error != 0)
    showMessage(rt, error, typeCode);
  else
    clearMessageLine(rt);
  return error;
}

std::string refusedDefinitionValue(Disk& disk, std::string_view startDate, std::string_view timeScale,
                                   std::string_view criticalPath) {
  auto refused = [&](std::string_view field, std::string_view value, int message, std::string_view fallback) {
    return std::string(field) + " \"" + std::string(value) + "\": " + messageRecordText(disk, message, fallback);
  };
  if (!isValidDateText(startDate)) return refused("Project Start Date", startDate, 6, "not a date of the 1980s (MMDDYY)");
  if (timeScale != "D" && timeScale != "W" && timeScale != "M")
    return refused("Time Scale", timeScale, 34, "the time scale must be D, W or M");
  if (criticalPath != "Y" && criticalPath != "N")
    return refused("Critical Path", criticalPath, 25, "the answer must be Y or N");
  return "";
}

}  // namespace kv6
