/*
 * Runs the report menu as a program: it prepares the screen, then shows the menu and calls the
 * chosen option again and again until control is handed to another program. One state object
 * serves the whole run, so paths and definition values from one option are still there for the
 * next. The trapped file read and the field check shared by the profile and definition code are
 * here too.
 */
#include "reportmenu/report_menu_program.h"

#include "common/error_trap.h"
#include "common/field_check.h"
#include "common/frame.h"
#include "reportmenu/definition_screens.h"
#include "reportmenu/profile_screen.h"
#include "reportmenu/report_menu.h"
#include "reportmenu/report_selection.h"

namespace kv6 {

int readUnderTrap(ReportMenuState& state, int location, std::string_view path,
                  std::string& bytes) {
  return trapped(state.rt, location, [&] { return state.disk().readFile(path, bytes); });
}

RefusedValue firstRefusedValue(Runtime& rt, std::span<const FormSpec> spec,
                               std::span<const std::string* const> values) {
  FieldCheckContext checks;
  // Set before the loop because the FT check of a later field needs the device name from field 1.
  if (values.size() > 1 && values[1] != nullptr) checks.field1 = *values[1];
  for (std::size_t n = 1; n <= spec.size() && n < values.size(); ++n) {
    const std::string_view fieldSpec = spec[n - 1].spec;
    if (fieldSpec == "END") break;
    // A spec shorter than eight characters, such as "054014", has no type code, so there is
    // nothing to check.
    if (values[n] == nullptr || fieldSpec.size() < 8) continue;
    const std::string_view typeCode = fieldSpec.substr(6, 2);
    // The form engine checks a field's text without its trailing blanks.
    std::string text = *values[n];
    // For a text of blanks only the search gives npos, and npos + 1 is 0, so the whole text is
    // erased; "80 " becomes "80".
    text.erase(text.find_last_not_of(' ') + 1);
    const int message = fieldErrorOf(rt, text, typeCode, checks);
    if (message == 0) continue;
    std::string label(spec[n - 1].label);
    label.erase(label.find_last_not_of(' ') + 1);
    label.erase(0, label.find_first_not_of(' '));
    return {message, label, *values[n], std::string(typeCode)};
  }
  return {};
}

namespace {

class ReportMenuProgram : public Program {
 public:
  explicit ReportMenuProgram(Context& ctx) : Program(ctx), state_(ctx) {}

  void run() override {
    Runtime& rt = state_.rt;
    startProgram(rt);
    rt.screen().setCursorVisible(false);
    setColour(rt, ColourRole::Screen);
    rt.screen().clear();
    state_.form.keyMask = "0000000001";
    session().quickPrintReport = "";
    // The scheduler is not come back to from here: its project is closed, another copy may
    // edit it now.
    session().openProject.reset();
    for (;;) {
      // The cases that hand over have no break: they count on handOver not returning. The others
      // come back here and the menu is shown again.
      switch (runReportMenu(state_)) {
        case MenuChoice::leave:
          handOver("KV6C");
        case MenuChoice::profiles:
          maintainOutputProfiles(state_);
          break;
        case MenuChoice::definitions:
          maintainReportDefinitions(state_);
          break;
        case MenuChoice::selectAndPrint:
          selectAndPrint(state_);
          break;
        case MenuChoice::reprint:
          // The print program prints again what the transfer file holds.
          handOver("KV6P");
        case MenuChoice::none:
          break;
      }
    }
  }

 private:
  ReportMenuState state_;
};

}  // namespace

std::unique_ptr<Program> makeReportMenuProgram(Context& ctx) {
  return std::make_unique<ReportMenuProgram>(ctx);
}

}  // namespace kv6
