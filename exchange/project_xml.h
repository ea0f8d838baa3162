#pragma once
// Project XML, the interchange format of desktop project tools (often called MSPDI): what the
// writer and the reader share. The field-by-field mapping is the table of each direction, in
// project_xml_writer.cpp and project_xml_reader.cpp, repeated in docs/GUIDE.md.
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "common/session.h"
#include "common/task_file.h"

namespace kv6::exchange {

inline constexpr std::string_view kProjectXmlNamespace = "http://schemas.microsoft.com/project";

// Duration and lag formats of the format (DurationFormat, LagFormat).
namespace durationformat {
inline constexpr int minutes = 3, elapsedMinutes = 4, hours = 5, elapsedHours = 6, days = 7,
                     elapsedDays = 8, weeks = 9, elapsedWeeks = 10, months = 11,
                     elapsedMonths = 12, percent = 19, elapsedPercent = 20;
}  // namespace durationformat
// The format of the package's time scale: days 7, weeks 9, months 11.
int durationFormatOfScale(std::string_view timeScale);

// Link types (PredecessorLink/Type).
namespace linktype {
inline constexpr int finishFinish = 0, finishStart = 1, startFinish = 2, startStart = 3;
}
// Constraint types (ConstraintType).
namespace constrainttype {
inline constexpr int asSoonAsPossible = 0, startNoEarlierThan = 4;
}

// The xsd:duration of a number of seconds, "PT16H0M0S"; seconds with a fraction only when
// the value needs one. The Chars form writes it at `first` (kDurationTextRoom characters are
// room enough) and returns its end.
std::string durationText(double seconds);
inline constexpr std::size_t kDurationTextRoom = 512;
char* durationChars(char* first, double seconds);
// Seconds of an xsd:duration ("PT16H30M0S", "P2DT4H", "PT1.5H"); false when it is not one.
// White space around it is passed over. The tools write hours ("PT16H0M0S"); a day or a month
// of the date part has no length of its own, so `units` gives it (by default a day of 24 hours,
// and months refused but for a count of 0); years are refused but for a count of 0
// ("P0Y0M1DT0H0M0S"). `datePart`: set to whether the text counts days or months.
struct DurationUnits {
  double secondsPerDay = 86400;
  double secondsPerMonth = 0;  // 0: months are not read
};
bool parseDuration(std::string_view text, double& seconds, const DurationUnits& units = {}, bool* datePart = nullptr);

// What a project element may be at most: a file larger than this is refused before parsing.
inline constexpr std::size_t kMaxProjectXmlBytes = 16u * 1024 * 1024;

// The longest duration the package holds, in periods (the task form's six-digit field): a task's
// and a baseline entry's.
inline constexpr double kMaxDurationPeriods = 999999;

}  // namespace kv6::exchange
