#pragma once
// The report menu: four options and the option field (0-4).
#include "reportmenu/report_menu_state.h"

namespace kv6 {

enum class MenuChoice { none, profiles, definitions, selectAndPrint, reprint, leave };

// Draws the menu, runs its option form and tells what was chosen: `leave` for ESC, `none`
// for "" or "0". F10 on the form does not return (the form engine quits).
MenuChoice runReportMenu(ReportMenuState& state);

}  // namespace kv6
