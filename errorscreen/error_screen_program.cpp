#include "errorscreen/error_screen_program.h"

#include <string>

#include "common/frame.h"
#include "common/start_up_files.h"

namespace kv6 {

namespace {

constexpr std::size_t kLineRoom = 80 - 9;  // columns 10 to 80

// A number as the screens print it: a blank (or "-") before it and a blank after it.
std::string numberText(int value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

// Shows a missing file or the logged failures, waits for a key, clears the log and returns to
// the main menu. It draws no footer, so the main menu starts with its title screen again.
// A missing start-up file (the configuration, the message file) is the exception: the main
// menu cannot start without it and would bring this screen back for ever, so the key ends the
// package instead, and the line after it says how to set the folder up.
class ErrorScreenProgram : public Program {
 public:
  using Program::Program;

  void run() override {
    // Whatever brought the error screen, the project that was being opened or edited is
    // closed (every way on leads to the main menu or out): another copy may edit it now.
    session().openProject.reset();
    TextScreen& s = screen();
    s.setActivePage(0);
    s.setVisiblePage(0);
    s.color(15, 0);
    s.setBorder(0);
    s.clear();
    if (session().missingFile.empty()) drawUnexpectedError();
    else drawFileNotFound();
    machine().waitKey();
    clearLog();
    script().close();
    if (folderNotSetUp()) {
      resetScreen(s);
      quitToSystem();
    }
    handOver("KV6C");
  }

 private:
  bool folderNotSetUp() { return isStartUpFile(session().missingFile); }

  void drawUnexpectedError() {
    TextScreen& s = screen();
    s.writeAt(1, 1, "*ERROR*  AN UNEXPECTED CONDITION HAS OCCURRED WITHIN ADVANCED VELTRANE 6");
    s.writeAt(2, 10, "Please save your work and report these numbers to your support contact.");
    s.writeAt(3, 1, " Please record the following numbers for error determination:");
    for (int i = 1; i <= kErrorLogSize; ++i) {
      std::string first = numberText(session().errorNumbers[i]);
      s.writeAt(3 + i, 1, first);
      // The next print zone starts at column 15 (or the one after, for a long first item).
      int zone = first.size() < 14 ? 15 : 29;
      s.writeAt(3 + i, zone, numberText(session().errorLines[i]));
    }
    s.writeAt(20, 40, "PRESS ANY KEY TO RETURN TO MAIN MENU");
  }

  void drawFileNotFound() {
    TextScreen& s = screen();
    // A name read from a damaged file can be of any length: the line is cut at the screen's
    // edge rather than wrapped over the hint below (or scrolling the screen from row 25).
    std::string line = " ERROR  File  " + session().missingFile + "  Could Not Be Found On Disk. ";
    s.writeAt(10, 10, line.substr(0, kLineRoom));
    s.writeAt(12, 10, "        Please Refer To APPENDIX B - NAMING CONVENTIONS ");
    s.writeAt(13, 10, "        To Determine The Type Of File Not Found And Then ");
    s.writeAt(14, 10, "        Correct The File Name And/Or Drive Designator. ");
    if (folderNotSetUp()) {
      s.writeAt(16, 10, "        This Folder Is Not Set Up: Run  kv6c --init  In It. ");
      s.writeAt(18, 15, " Press Any Key To End ");
      return;
    }
    s.writeAt(18, 15, " Press Any Key To Return To Menu ");
  }

  void clearLog() {
    session().errorNumbers.fill(0);
    session().errorLines.fill(0);
  }
};

}  // namespace

std::unique_ptr<Program> makeErrorScreenProgram(Context& ctx) {
  return std::make_unique<ErrorScreenProgram>(ctx);
}

}  // namespace kv6
