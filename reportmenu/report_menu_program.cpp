#include "reportmenu/report_menu_program.h"

#include "common/error_trap.h"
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
    for (;;) {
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
