/*
 * Runs the main menu as an endless loop: each pass redraws the screen, takes one option from a
 * one-field form and calls the routine for it. A routine that returns brings the menu back, while
 * a hand-over ends the loop. What the start has to tell, a recovery report or else a notice, goes
 * in with the first pass only.
 */
#include "menu/main_menu.h"

#include <array>
#include <string_view>

#include "common/colours.h"
#include "common/forms.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/save_recovery.h"
#include "menu/calendar_definition.h"
#include "menu/configuration_screen.h"
#include "menu/file_utilities.h"
#include "menu/project_definition.h"
#include "menu/resource_definition.h"

namespace kv6::menu {

namespace {

// The digits must agree with the comparisons in runMainMenu. The texts are padded to one width so
// the block has an even right edge.
constexpr std::array<std::string_view, 6> kOptions{{
    " 1  Installation/Configuration ",
    " 2  Calendar Definition        ",
    " 3  Resource Definition        ",
    " 4  Project Schedule           ",
    " 5  Project Reports            ",
    " 6  Utilities Menu             ",
}};

constexpr FormSpec kOptionForm[] = {
    {"14260106", " Enter Option: ", ""},
    {"END", "", ""},
};

// Draws the menu and runs the option form; "" when it was left with ESC.
// `atStart` is shown on the message line under the menu.
std::string chooseOption(Runtime& rt, const RecoveryReport& atStart, const StartNotice& notice) {
  TextScreen& screen = rt.screen();
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  screen.writeAt(2, 34, " MAIN MENU ");
  // Option k lands on row 6 + k, so the six fill rows 6 to 11.
  for (int k = 0; k < 6; ++k) screen.writeAt(6 + k, 25, kOptions[k]);
  setColour(rt, ColourRole::Prompt);
  screen.writeAt(18, 7, " Enter The Option You Wish To Perform And Press The RETURN Key ");
  setColour(rt, ColourRole::Title);

  Form form(rt);
  form.loadForm(kOptionForm);
  form.currentField = 1;
  form.drawForm();
  showRecovery(rt, atStart);
  // A line another program left for the menus comes before the start's notice.
  if (atStart.outcome == RecoveryReport::Outcome::nothing && !showMenuLine(rt)) showNotice(rt, notice);
  // The empty string matches no option, so ESC just draws the menu again.
  if (!form.editUntilValid()) return "";
  return form.value(1);
}

}  // namespace

StartNotice recoveryNotice(const std::vector<std::string>& pairs) {
  if (pairs.empty()) return {};
  if (pairs.size() == 1) return {msg::editsKept, pairs.front()};
  // Three pairs give message 65 with the first name and a count of 2.
  return {msg::severalEditsKept, pairs.front(), static_cast<long>(pairs.size() - 1)};
}

void showNotice(Runtime& rt, const StartNotice& notice) {
  if (notice.message == 0) return;
  if (notice.more > 0)
    showNamedMessage(rt, notice.message, notice.name, {notice.more});
  else
    showMessageWithNames(rt, notice.message, {notice.name});
}

void runMainMenu(Runtime& rt, const RecoveryReport& atStart, const StartNotice& notice) {
  for (bool first = true;; first = false) {
    // Later passes get empty reports, so old news is not repeated.
    const std::string option =
        chooseOption(rt, first ? atStart : RecoveryReport{}, first ? notice : StartNotice{});
    if (option == "1") runConfigurationScreen(rt);
    if (option == "2") runCalendarDefinition(rt);
    if (option == "3") runResourceDefinition(rt);
    if (option == "4") runProjectDefinition(rt);
    if (option == "5") handOver("KV6R");
    if (option == "6") runFileUtilities(rt);
  }
}

}  // namespace kv6::menu
