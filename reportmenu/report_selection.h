#pragma once
// Select and print (report menu option 3): up to four projects, up to four report definitions
// and one output profile, chosen one after the other; the choice goes into the transfer file
// and control to the print program.
#include "reportmenu/report_menu_state.h"

namespace kv6 {

// Returns to the report menu on ESC in any of the three choices, or when nothing was typed on
// the definition choice, or when XFER2.KV6 could not be written (the failure is in the error
// log); otherwise writes XFER2.KV6 and hands over to KV6P (does not return).
void selectAndPrint(ReportMenuState& state);

}  // namespace kv6
