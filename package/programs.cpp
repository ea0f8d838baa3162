#include "package/programs.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/start_up_files.h"
#include "demo/demo_program.h"
#include "errorscreen/error_screen_program.h"
#include "menu/main_menu_program.h"
#include "platform/cp437.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"
#include "platform/terminal.h"
#include "platform/terminal_restore.h"
#include "print/print_program.h"
#include "reportmenu/report_menu_program.h"
#include "scheduler/scheduler_program.h"

namespace kv6 {

const ProgramRegistry& packagePrograms() {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.add("KV6C", makeMainMenuProgram);
    r.add("KV6S", makeSchedulerProgram);
    r.add("KV6R", makeReportMenuProgram);
    r.add("KV6P", makePrintProgram);
    r.add("KV6E", makeErrorScreenProgram);
    r.add("KV6D", makeDemoProgram);
    return r;
  }();
  return registry;
}

int runPackageInTerminal(const char* firstProgram, Clock& clock, const char* commandName) {
  FolderDisk disk(std::filesystem::current_path());
  SpoolDevices devices(disk);
  std::string unusableType;
  auto terminal = openTerminal(&unusableType);
  if (!terminal && !unusableType.empty()) {
    // A terminal whose type cannot be used: the user is at it and can name another type.
    std::fprintf(stderr, "%s: the screens cannot run here: %s (try TERM=xterm-256color)\n",
                 commandName, unusableType.c_str());
    return 1;
  }
  if (!terminal) {
    // kv6d has no commands; kv6c's help lists those that need no terminal.
    if (std::string_view(commandName) == "kv6d")
      std::fprintf(stderr, "%s: the screens need a terminal\n", commandName);
    else
      std::fprintf(stderr, "%s: the screens need a terminal (see '%s --help' for the commands that do not)\n",
                   commandName, commandName);
    return 1;
  }
  // A folder that was never set up shows the error screen that names CONFIG.KV6 (the main menu
  // cannot run without it); however the package is then ended, any key or Ctrl+C, one line
  // afterwards says what sets the folder up.
  const std::string missing = missingStartUpFile(disk);
  if (!missing.empty()) setPartingNote(setUpNote(commandName, missing));
  Machine machine(*terminal, *terminal, disk, clock, devices);
  machine.display.present(machine.screen);
  SessionState session;
  ScriptChannel script;
  Context ctx{session, machine, script};
  runPrograms(packagePrograms(), firstProgram, ctx);
  // The terminal shows the screen as the package left it (F10 clears it) before it is given
  // back.
  machine.display.present(machine.screen);
  const bool ownScreen = terminal->ownScreen();
  terminal.reset();  // restores the terminal
  // Like the PC's text screen, what the package left on the screen stays readable after it
  // ends (the demo's missing-script line, say); a screen reset on quitting leaves nothing.
  // A terminal without a screen of its own still shows it.
  if (ownScreen) std::fputs(finalScreenText(machine.screen).c_str(), stdout);
  setPartingNote("");
  if (const std::string stillMissing = missingStartUpFile(disk); !stillMissing.empty())
    std::fputs(setUpNote(commandName, stillMissing).c_str(), stdout);
  return 0;
}

std::string finalScreenText(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (const auto& row : screen.visible()) {
    std::string text;
    for (const Cell& cell : row) text += cp437ToUtf8(cell.ch);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

}  // namespace kv6
