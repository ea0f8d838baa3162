#pragma once
// The progress screen of the print program: a title bar, the footer " ESC=ABORT PRINT " and a
// status line at row 12 that tells what the program is doing.
#include <string_view>

#include "common/diagnostics.h"
#include "print/print_run.h"

namespace kv6::print {

inline constexpr int kStatusRow = 12;
inline constexpr int kStatusColumn = 5;
inline constexpr std::string_view kFooterAbortPrint = " ESC=ABORT PRINT ";

// Video page 0 drawn and shown, screen colours, cleared, cursor hidden; row 1 and row 25 bars.
void drawProgressScreen(PrintRun& run);
// Row 12: 74 blanks in screen colours, then " " + text + " " in status colours; then the
// keyboard is checked for the print interruption.
void showStatus(PrintRun& run, std::string_view text);

}  // namespace kv6::print
