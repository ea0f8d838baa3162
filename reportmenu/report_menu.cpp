/*
 * Draws the report menu, runs its one-field form and turns the digit typed into a MenuChoice.
 * Nothing is carried out here: the caller acts on the choice and calls again for the next one,
 * which draws the screen afresh.
 */
#include "reportmenu/report_menu.h"

#include <array>
#include <string_view>

#include "common/colours.h"
#include "common/frame.h"
#include "common/messages.h"

namespace kv6 {

namespace {

// Row 13, column 26, one character, type code 04 for the range 0 to 4. A fifth option needs this
// code raised as well as a new menu line and comparison.
constexpr std::array<FormSpec, 2> kOptionForm{{
    {"13260104", " Enter Option: ", ""},
    {"END", "", ""},
}};

constexpr std::array<std::string_view, 4> kMenuLines{
    " 1  Output Profile Maintenance ",
    " 2  Set Up Report Options      ",
    " 3  Select & Print Reports     ",
    " 4  Reprint Previous Report(s) ",
};

void drawMenu(ReportMenuState& state) {
  Runtime& rt = state.rt;
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  state.screen().writeAt(2, 34, " REPORT MENU ");
  for (int i = 0; i < 4; ++i) state.screen().writeAt(6 + i, 25, kMenuLines[i]);
  setColour(rt, ColourRole::Prompt);
  state.screen().writeAt(15, 5, " Enter The Option You Wish To Perform And Press The RETURN Key ");
  setColour(rt, ColourRole::Title);
}

}  // namespace

MenuChoice runReportMenu(ReportMenuState& state) {
  drawMenu(state);
  Form& form = state.form;
  form.loadForm(kOptionForm);
  form.currentField = 1;
  form.drawForm();
  // What the print program found in a task file it read, one line each time.
  showMenuLine(state.rt);
  form.editForm();
  // ESC is tested before the field is read, so a digit typed before ESC is ignored.
  if (form.escapeHit()) return MenuChoice::leave;
  // One position: a blank typed alone reads back as "".
  const std::string& option = form.value(1);
  if (option == "1") return MenuChoice::profiles;
  if (option == "2") return MenuChoice::definitions;
  if (option == "3") return MenuChoice::selectAndPrint;
  if (option == "4") return MenuChoice::reprint;
  return MenuChoice::none;
}

}  // namespace kv6
