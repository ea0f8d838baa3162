#include "menu/main_menu_program.h"

#include "common/frame.h"
#include "common/config_file.h"
#include "common/file_chooser.h"
#include "common/kept_files.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/save_recovery.h"
#include "menu/configuration_screen.h"
#include "menu/main_menu.h"
#include "menu/title_screen.h"

namespace kv6 {

namespace {

// The one line of the first menu: a configuration that was not read (or only in part), else (on a cold start)
// the recovery pairs endings by a signal left on the data drive (the first and how many more).
menu::StartNotice startNotice(Runtime& rt, int configNotice, bool coldStart) {
  if (configNotice != 0) return {configNotice, std::string(kConfigFileName)};
  if (!coldStart) return {};
  return menu::recoveryNotice(recoveryPairs(rt.machine().disk, dataDriveLetter(rt.session())));
}

class MainMenuProgram : public Program {
 public:
  explicit MainMenuProgram(Context& ctx) : Program(ctx), rt_(ctx, ProgramId::KV6C) {}

  void run() override {
    TextScreen& s = screen();
    // Every framed screen of the package leaves the "E" of " ESC=RETURN " at row 25, column 2;
    // anything else there means the package was started afresh.
    const bool coldStart = s.visible()[kFooterRow - 1][1].ch != 'E';
    if (coldStart) session().calendarStale = 1;

    startProgram(rt_);
    s.setCursorVisible(false);
    s.setActivePage(0);
    s.setVisiblePage(0);
    s.color(colour::white, colour::black);
    s.setBorder(colour::black);
    s.clear();

    // The main menu has no project open: another copy may edit it now.
    session().openProject.reset();
    // Whatever an interrupted save left behind is finished or undone before any file is read.
    const RecoveryReport recovered = recoverInterruptedSaves(rt_);
    const int configNotice = menu::loadConfiguration(rt_);
    menu::applyStartUpSettings(rt_);
    if (coldStart) menu::showTitleScreen(rt_);
    menu::runMainMenu(rt_, recovered, startNotice(rt_, configNotice, coldStart));
  }

 private:
  Runtime rt_;
};

}  // namespace

std::unique_ptr<Program> makeMainMenuProgram(Context& ctx) {
  return std::make_unique<MainMenuProgram>(ctx);
}

}  // namespace kv6
