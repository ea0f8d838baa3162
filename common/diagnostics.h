#pragma once
// Values the programs share for checking a machine's capacity.
#include <string_view>

namespace kv6 {

// A project start date (January 1, 1980) that makes the scheduler's status bar and the print
// program's progress screen show the free memory.
inline constexpr std::string_view kDiagnosticStartDate = "010180";

}  // namespace kv6
