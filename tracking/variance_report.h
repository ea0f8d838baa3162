#pragma once
// The variance of a project as text for a terminal (lines of at most 80 characters), as CSV
// (one line per task and one for the project, RFC 4180 quoting) and as one JSON document.
// The figures are those of tracking/variance.h; the guide shows each layout.
#include <string>

#include "common/baseline_file.h"
#include "tracking/variance.h"

namespace kv6::tracking {

inline constexpr int kReportWidth = 80;

std::string varianceText(const ProjectVariance& v);
std::string varianceCsv(const ProjectVariance& v);
std::string varianceJson(const ProjectVariance& v);

// The baselines of a project, one line each (kv6c baseline --list).
std::string baselineListText(const BaselineSet& set);

// An amount with two decimals ("4800.00") and periods ("12", "12.50"), whatever the locale.
std::string moneyText(double value);
std::string periodsText(double value);

// "1986-11-03" of a date MMDDYY of a plan that starts on `start` (MMDDYY): a date past 1989
// is in 1990 or later (see yearInPlan); "" for "".
std::string isoOfDateText(const std::string& mmddyy, const std::string& start);

}  // namespace kv6::tracking
