#include "common/calendar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/numbers.h"

namespace kv6 {

namespace {

constexpr std::array<int, 13> kMonthLengths = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<std::string_view, 13> kMonthNames = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

enum class Scale { days, weeks, months };

Scale scaleOf(std::string_view timeScale) {
  if (timeScale == "W") return Scale::weeks;
  if (timeScale == "M") return Scale::months;
  return Scale::days;
}

int periodCountOf(Scale scale) {
  switch (scale) {
    case Scale::weeks: return 300;
    case Scale::months: return 200;
    case Scale::days: break;
  }
  return 400;
}

int valueOf(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return 0;
  return static_cast<int>(numericValue(text.substr(from, count)));
}

// A date text MMDDYY rearranged as YYMMDD, for comparing dates as texts.
std::string yymmdd(std::string_view mmddyy) {
  auto part = [&](std::size_t from) {
    return from < mmddyy.size() ? std::string(mmddyy.substr(from, 2)) : std::string();
  };
  return part(4) + part(0) + part(2);
}

// The holidays' dates, read from their texts once per build (a day-scale build looks every
// candidate day up in them).
using HolidayDates = std::array<DateParts, kHolidayCount + 1>;
HolidayDates holidayDatesOf(const CalendarInput& input) {
  HolidayDates dates{};
  for (int h = 1; h <= kHolidayCount && !input.holidays[h].empty(); ++h)
    dates[static_cast<std::size_t>(h)] = datePartsOf(input.holidays[h]);
  return dates;
}

// Holiday look-up of a day-scale build: true when the day is a holiday, whose entry is then
// used up ("999999"). `dates` holds the entries' dates as they were when the build began; an
// entry used up since is passed over by its text.
bool takeHoliday(CalendarInput& input, const HolidayDates& dates, int month, int day, int year) {
  for (int h = 1; h <= kHolidayCount; ++h) {
    std::string& entry = input.holidays[h];
    if (entry.empty()) return false;
    if (entry.compare(0, 2, "99") == 0) continue;
    const DateParts& parts = dates[static_cast<std::size_t>(h)];
    if (parts.month == month && parts.day == day && parts.year == year) {
      entry = "999999";
      return true;
    }
  }
  return false;
}

int calendarEntry(const SessionState& session, int period) {
  if (period < 1 || period > kMaxPeriods) return 0;
  return session.projectCalendar[period];
}

}  // namespace

DateParts datePartsOf(std::string_view mmddyy) {
  return {valueOf(mmddyy, 0, 2), valueOf(mmddyy, 2, 2), valueOf(mmddyy, 4, 2)};
}

int16_t dateCode(int month, int day, int year) {
  const int lastDigit = ((year % 10) + 10) % 10;
  return static_cast<int16_t>(month * 1000 + day * 10 + lastDigit);
}

int16_t dateCodeOfText(std::string_view mmddyy) {
  if (mmddyy.size() < 5) return 0;
  std::string digits(mmddyy.substr(0, 4));
  digits += mmddyy.back();
  // A text that is not a date (month or day out of range) must still give a 16-bit value.
  return static_cast<int16_t>(std::clamp(numericValue(digits), -32768.0, 32767.0));
}

int monthLength(int month, int yy) {
  if (month < 1 || month > 12) return 31;
  if (month == 2 && isLeapYear(yy)) return 29;
  return kMonthLengths[month];
}

std::string_view monthName(int month) {
  if (month < 1 || month > 12) return "";
  return kMonthNames[month];
}

bool isLeapYear(int yy) { return yy % 4 == 0 && yy != 0; }

long dayNumber(int month, int day, int yy) {
  int k = 0;
  if (month <= 2) k = isLeapYear(yy) ? 1 : 2;
  return static_cast<long>(std::floor(365.25 * yy)) + static_cast<long>(std::floor(30.56 * month)) +
         k + day;
}

int weekdayOf(std::string_view mmddyy) {
  const DateParts d = datePartsOf(mmddyy);
  const long n = dayNumber(d.month, d.day, d.year);
  return static_cast<int>((((n + 2) % 7) + 7) % 7) + 1;
}

int buildProjectCalendar(std::string_view startDate, std::string_view timeScale,
                         CalendarInput& input, std::array<int16_t, kMaxPeriods + 1>& calendar,
                         int16_t& periodCount) {
  const Scale scale = scaleOf(timeScale);
  periodCount = static_cast<int16_t>(periodCountOf(scale));
  DateParts start = datePartsOf(startDate);
  // A start date that is not a date (a damaged project file) still builds: a month outside
  // 1-12 is taken as January, a day below 1 as the first.
  int month = (start.month >= 1 && start.month <= 12) ? start.month : 1;
  int day = std::max(start.day, 1);
  int year = start.year;
  if (scale != Scale::months && day > monthLength(month, year)) {
    // Carry the day into the next month here, so the weekday belongs to the day that becomes
    // the first candidate.
    day = 1;
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  const std::string firstDay = std::string(1, char('0' + month / 10)) + char('0' + month % 10) +
                               char('0' + day / 10 % 10) + char('0' + day % 10) +
                               char('0' + (year / 10) % 10) + char('0' + year % 10);
  int weekday = weekdayOf(firstDay) - 1;
  day -= 1;
  int weekCounter = -1;
  if (scale == Scale::months) month -= 1;

  const HolidayDates holidays = holidayDatesOf(input);
  // The days of the year some holiday of the list may fall on (month x 32 + day): the list is
  // looked up only for those. An entry passed over ("99...") or not a day of a month matches
  // no candidate.
  std::array<bool, 13 * 32> holidayDay{};
  for (int h = 1; h <= kHolidayCount && !input.holidays[h].empty(); ++h) {
    const DateParts& d = holidays[static_cast<std::size_t>(h)];
    if (input.holidays[h].compare(0, 2, "99") != 0 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31)
      holidayDay[static_cast<std::size_t>(d.month * 32 + d.day)] = true;
  }
  std::array<bool, 8> workDay{};
  for (int d = 1; d <= 7; ++d) workDay[static_cast<std::size_t>(d)] = input.workDayFlags[d] == "W";
  int count = 0;
  for (int candidate = 0; candidate < kCandidateLimit; ++candidate) {
    if (scale == Scale::months) {
      day = 1;
      ++month;
    } else {
      if (++weekday == 8) weekday = 1;
      if (++day > monthLength(month, year)) {
        ++month;
        day = 1;
      }
    }
    if (month >= 13) {
      month = 1;
      ++year;
    }
    if (scale == Scale::weeks && weekCounter >= 0) ++weekCounter;
    if (scale != Scale::months && !workDay[static_cast<std::size_t>(weekday)]) continue;
    if (scale == Scale::weeks && weekCounter < 0) weekCounter = 1;
    if (scale == Scale::days && holidayDay[static_cast<std::size_t>(month * 32 + day)] &&
        takeHoliday(input, holidays, month, day, year))
      continue;
    if (scale == Scale::weeks) {
      if (weekCounter > 7) weekCounter = 1;
      if (weekCounter != 1) continue;
    }
    calendar[++count] = dateCode(month, day, year);
    if (count == periodCount) break;
  }
  // Periods of this calendar that the build could not fill (a week without a work day) hold no
  // date rather than the dates of the calendar built before, which would put another
  // project's dates on this one. Entries past periodCount are never used and stay as they were.
  for (int k = count + 1; k <= periodCount; ++k) calendar[static_cast<std::size_t>(k)] = 0;
  return count;
}

int buildProjectCalendar(SessionState& session, CalendarInput& input) {
  return buildProjectCalendar(session.startDate, session.timeScale, input,
                              session.projectCalendar, session.periodCount);
}

namespace {

// A date as one number that grows with it: years since 1980 x 10000 + month x 100 + day.
long dateKey(int years, int month, int day) { return years * 10000L + month * 100L + day; }

// The key of a date code of the 1980s (the package's dates).
long keyOfDateCode(int code) {
  return dateKey(((code % 10) + 10) % 10, code / 1000, (code / 10) % 100);
}

// Calls `visit(k, key)` for each filled entry in order, with the date it begins as a key; a
// year digit lower than the one before counts as the next decade (a calendar that runs past
// 1989), so the keys grow as the dates do also across New Year. Stops when `visit` returns
// true, and returns that period; 0 when it never does.
template <class Visit>
int walkPeriods(const SessionState& session, Visit visit) {
  const int last = std::clamp<int>(session.periodCount, 0, kMaxPeriods);
  int decade = 0;
  int previousDigit = -1;
  for (int k = 1; k <= last; ++k) {
    const int entry = session.projectCalendar[k];
    if (entry <= 0) break;  // entries past the ones filled
    const int digit = entry % 10;
    if (digit < previousDigit) decade += 10;
    previousDigit = digit;
    if (visit(k, dateKey(decade + digit, entry / 1000, (entry / 10) % 100))) return k;
  }
  return 0;
}

// The last filled period, and the key of the day it begins (0, 0 for an empty calendar).
std::pair<int, long> lastPeriodOf(const SessionState& session) {
  std::pair<int, long> last{0, 0};
  walkPeriods(session, [&](int k, long key) {
    last = {k, key};
    return false;
  });
  return last;
}

long keyOfDateText(std::string_view mmddyy) {
  auto number = [&](std::size_t at) { return (mmddyy[at] - '0') * 10 + (mmddyy[at + 1] - '0'); };
  return dateKey(number(4) - 80, number(0), number(2));
}

// The first period that begins on the day `target` (a key) or after it, the entries in date
// order, with the key of the day it begins; {0, 0} when none does. A date after the last period
// of its year finds the first period of the next year (matching the year digit alone would find
// none there).
std::pair<int, long> periodFrom(const SessionState& session, long target) {
  long begins = 0;
  const int period = walkPeriods(session, [&](int, long key) {
    begins = key;
    return key >= target;
  });
  return period > 0 ? std::pair<int, long>{period, begins} : std::pair<int, long>{0, 0};
}

}  // namespace

int periodOfDateCode(const SessionState& session, int code) {
  const int period = periodFrom(session, keyOfDateCode(code)).first;
  return period > 0 ? period : 1;
}

int periodOfDate(const SessionState& session, std::string_view mmddyy) {
  return periodOfDateCode(session, dateCodeOfText(mmddyy));
}

bool dateAfterCalendar(const SessionState& session, std::string_view mmddyy) {
  const long lastBegins = lastPeriodOf(session).second;
  if (lastBegins == 0 || mmddyy.size() < 6) return false;
  return keyOfDateText(mmddyy) > lastBegins;
}

std::string todayText(const DateTime& today) {
  auto two = [](int n) {
    n = ((n % 100) + 100) % 100;
    return std::string{char('0' + n / 10), char('0' + n % 10)};
  };
  return two(today.month) + two(today.day) + two(today.year);
}

int todayPeriod(const SessionState& session, const DateTime& today) {
  const std::string now = todayText(today);
  if (yymmdd(session.startDate) > yymmdd(now)) return 0;
  // Past the day the last period begins, today is in the last period (no period begins on it
  // or after it, where Date to period gives period 1).
  const long day = keyOfDateText(now);
  auto [period, begins] = periodFrom(session, day);
  if (period == 0) return lastPeriodOf(session).first;
  // The look-up finds the period that begins on today or after it. A month or a week holds
  // the days up to the next one's beginning: today is in the one before, unless a week begins
  // today (a month's first day gives the month before, as the month scale always has).
  if (session.timeScale == "M") period -= 1;
  else if (session.timeScale == "W" && period > 1 && begins > day) period -= 1;
  return period;
}

std::string periodDateText(const SessionState& session, int period) {
  const int code = calendarEntry(session, period);
  if (code <= 0) return {};
  // The code's digits blank-padded to five (MMDDY, a month below 10 with a blank), with the
  // decade's "8" before the year digit. Made in place: reports ask for it for every task.
  std::string text(6, ' ');
  int rest = code;
  for (int i = 5; i >= 0 && rest > 0; --i) {
    if (i == 4) continue;  // the decade's place
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  text[4] = '8';
  return text;
}

std::string periodReportDate(const SessionState& session, int period) {
  return slashedDate(periodDateText(session, period));
}

int planStartYear(std::string_view start) { return 1980 + (datePartsOf(start).year % 10 + 10) % 10; }

int yearInPlan(std::string_view mmddyy, std::string_view start) {
  const int digit = (datePartsOf(mmddyy).year % 10 + 10) % 10;
  int year = planStartYear(start);
  while (year % 10 != digit) ++year;
  return year;
}

std::string slashedDate(std::string_view mmddyy) {
  if (mmddyy.size() < 6) return std::string(mmddyy);
  std::string out;
  out.reserve(8);
  out.append(mmddyy.substr(0, 2)).append(1, '/').append(mmddyy.substr(2, 2)).append(1, '/');
  out.append(mmddyy.substr(4, 2));
  return out;
}

long serialOfDateText(std::string_view dateText) {
  const int yy = valueOf(dateText, 4, 2);
  const int mm = valueOf(dateText, 0, 2);
  const int dd = valueOf(dateText, 2, 2);
  const long base = 365L * yy + (yy + 3) / 4;  // ceiling(yy / 4) for yy >= 0
  if (base == 0) return 0;
  long serial = base + dd;
  for (int m = 1; m < mm && m <= 12; ++m) serial += monthLength(m, yy);
  return serial;
}

long periodSerial(const SessionState& session, int period) {
  return serialOfDateText(periodDateText(session, period));
}

PeriodHeadingLines periodHeadingLines(const std::array<int16_t, kMaxPeriods + 1>& calendar,
                                      int periodCount, std::string_view timeScale,
                                      int firstPeriod, int count) {
  const Scale scale = scaleOf(timeScale);
  const int lastBuilt = std::clamp(periodCount, 0, kMaxPeriods);
  PeriodHeadingLines h;
  h.monthLine = " ";
  h.dayLine = scale == Scale::months ? " " : "";
  int rememberedMonth = -1;
  for (int i = 0; i < count; ++i) {
    const int p = firstPeriod + i;
    // A period outside the calendar reads as the code 0: blank names and days.
    const int code = (p >= 1 && p <= lastBuilt) ? std::max<int>(calendar[p], 0) : 0;
    const std::string s = " " + std::to_string(code);
    if (i == 0) h.yearText = std::string("198") + s.back();
    const int month = code / 1000;  // the code's text without its last three characters
    if (month == rememberedMonth) {
      h.monthLine += "   ";
      // Months alternate between the lines: a repeated (blank) month keeps both lines in step.
      if (scale == Scale::months) h.dayLine += "   ";
    } else {
      rememberedMonth = month;
      const std::string name(monthName(month).empty() ? "   " : monthName(month));
      if (scale != Scale::months) {
        h.monthLine += name;
      } else if (month % 2 == 0) {
        h.monthLine += name;
        h.dayLine += "   ";
      } else {
        h.dayLine += name;
        h.monthLine += "   ";
      }
    }
    std::string number = std::to_string(p);
    if (number.size() > 3) number = number.substr(number.size() - 3);
    h.periodLine += std::string(3 - number.size(), ' ') + number;
    if (scale != Scale::months) h.dayLine += " " + (s.size() >= 3 ? s.substr(s.size() - 3, 2) : "  ");
  }
  return h;
}

TimeScaleHeadings timeScaleHeadings(const SessionState& session, int firstPeriod, int width,
                                    int todayPeriod) {
  TimeScaleHeadings h;
  width = std::max(width, 0);
  h.periodsPerWindow = (width + 1) / 3;  // width / 3 rounded to the nearest whole number
  h.lastPeriod = firstPeriod + h.periodsPerWindow - 1;
  h.ruler.assign(static_cast<std::size_t>(width), ' ');
  for (int col = 3; col <= width; col += 3) h.ruler[col - 1] = '.';
  // Periods 0 to n of the window, stopping after the calendar's last period.
  const int lastBuilt = std::clamp<int>(session.periodCount, 0, kMaxPeriods);
  const int count = std::clamp(lastBuilt - firstPeriod + 1, 0, h.periodsPerWindow + 1);
  PeriodHeadingLines lines = periodHeadingLines(session.projectCalendar, session.periodCount,
                                                session.timeScale, firstPeriod, count);
  h.monthLine = std::move(lines.monthLine);
  h.dayLine = std::move(lines.dayLine);
  h.periodLine = std::move(lines.periodLine);
  if (count > 0 && firstPeriod >= 1) h.yearText = lines.yearText;
  // The first month name is followed by the two-digit year (only where the line reaches).
  for (std::size_t k = 0; k < 2 && h.yearText.size() == 4; ++k) {
    if (4 + k < h.monthLine.size()) h.monthLine[4 + k] = h.yearText[2 + k];
  }
  // Today's period 0 (today before the start) is never in a window.
  if (todayPeriod >= 1 && firstPeriod <= todayPeriod && todayPeriod <= h.lastPeriod) {
    const std::size_t at = static_cast<std::size_t>((todayPeriod - firstPeriod) * 3 + 2);
    if (at < h.monthLine.size()) h.monthLine[at] = '+';
  }
  const std::size_t cut = static_cast<std::size_t>(3 * h.periodsPerWindow);
  for (std::string* line : {&h.monthLine, &h.dayLine, &h.periodLine}) {
    if (line->size() > cut) line->resize(cut);
  }
  return h;
}

std::string calendarKeyOf(const SessionState& session) {
  return session.startDate + session.calendarFile + session.timeScale;
}

bool projectCalendarNeedsBuild(SessionState& session) {
  if (session.calendarStale == 0 && session.calendarKey != calendarKeyOf(session)) {
    session.calendarStale = 1;
  }
  return session.calendarStale == 1;
}

void alignStartToScale(SessionState& session) {
  if (session.timeScale == "M" && session.startDate.size() >= 4) session.startDate.replace(2, 2, "01");
}

void calendarFilesChanged(SessionState& session) { session.calendarStale = 1; }

void rebuildProjectCalendar(SessionState& session, CalendarInput& input) {
  session.calendarKey = calendarKeyOf(session);
  buildProjectCalendar(session, input);
  session.calendarStale = 0;
}

}  // namespace kv6
