#include "demo/demo_program.h"

#include <array>
#include <string>

#include "common/frame.h"
#include "common/runtime.h"
#include "demo/colour_question.h"
#include "demo/demo_wait.h"
#include "demo/welcome_screens.h"

namespace kv6 {

namespace {

constexpr std::string_view kScriptName = "SCRIPT1.FIL";
constexpr std::string_view kScriptOnB = "B:SCRIPT1.FIL";
constexpr std::string_view kFirstSpeed = "1500";
// The demonstration project and its resource list, which the script creates again.
constexpr std::array<std::string_view, 3> kDemoFiles{"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"};

// Starts the self-running demonstration: opens the script as channel 3, removes the files an
// earlier run made, asks about colour on the first run only, shows the two welcome screens and
// hands over to the main menu, which from then on takes its keys from the script.
class DemoProgram : public Program {
 public:
  explicit DemoProgram(Context& ctx) : Program(ctx), rt_(ctx, ProgramId::KV6D) {}

  void run() override {
    TextScreen& s = screen();
    s.setActivePage(0);
    s.setVisiblePage(0);

    openScript();
    deleteDemoFiles();
    if (!restarted()) askColour();

    s.setCursorVisible(false);
    s.locate(1, 1);
    s.color(7, 0);
    s.setBorder(0);
    s.clear();
    colours_ = demo::makeColourTable(session().demoColour == "Y");

    demo::drawFirstWelcome(s, colours_);
    demo::waitForScript(rt_, nullptr);  // the speed lines are not on this screen
    demo::scrollScreenEmpty(s);

    demo::drawSecondWelcome(s, colours_, session().demoSpeed);
    demo::waitForScript(rt_, [this] { demo::drawSpeedMarker(screen(), colours_, session().demoSpeed); });
    demo::scrollScreenEmpty(s);

    // A script used up by the welcome screens (an empty or cut-off file) leaves the main menu
    // nothing to read (the rest of the current line is lost at the hand-over): its end would
    // start the demonstration again at once, over and over, without ever reading the
    // keyboard. It is refused like a missing one.
    if (script().atEnd()) noScriptToPlay();
    startMainMenu();
  }

 private:
  // A restart (ESC in a pause of another program, or leaving the scheduler) keeps the answer
  // and the speed the viewer chose.
  bool restarted() {
    const std::string& c = session().demoColour;
    return c == "Y" || c == "N";
  }

  // The script is read from its first line on every start. Missing under both names: the
  // error line, then back to the operating system.
  void openScript() {
    script().close();
    rt_.lineBuffer.clear();
    for (std::string_view name : {kScriptName, kScriptOnB}) {
      session().demoScript = std::string(name);
      std::string content;
      if (machine().disk.readFile(name, content) != 0) continue;
      script().open = true;
      script().name = std::string(name);
      script().content = std::move(content);
      script().position = 0;
      return;
    }
    noScriptToPlay();
  }

  // The error line, then back to the operating system.
  [[noreturn]] void noScriptToPlay() {
    script().close();
    TextScreen& s = screen();
    machine().bell();
    s.color(7, 0);
    s.clear();
    s.writeAt(10, 20, "ERROR - SCRIPT FILE DOES NOT RESIDE ON DISK");
    machine().display.present(s);
    quitToSystem();
  }

  // On the drive the script was found on. A file that is not there is skipped.
  void deleteDemoFiles() {
    const std::string prefix = session().demoScript.starts_with("B:") ? "B:" : "";
    for (std::string_view file : kDemoFiles) machine().disk.remove(prefix + std::string(file));
  }

  void askColour() {
    const bool beepOnDemo = machine().disk.exists("BEEP.KV6") != 0;
    const bool monochromeAdapter = machine().display.monochrome();
    TextScreen& s = screen();
    s.setActivePage(0);
    s.setVisiblePage(0);
    s.color(7, 0);
    s.setBorder(0);
    s.clear();
    session().demoSpeed = std::string(kFirstSpeed);
    session().demoColour = demo::askColourQuestion(rt_, monochromeAdapter, beepOnDemo);
  }

  // The main menu starts afresh: only the three demonstration fields carry over, so every run
  // of the demonstration begins from the same state.
  void startMainMenu() {
    SessionState fresh;
    fresh.demoScript = session().demoScript;
    fresh.demoColour = session().demoColour;
    fresh.demoSpeed = session().demoSpeed;
    session() = fresh;
    handOver("KV6C");
  }

  Runtime rt_;
  demo::ColourTable colours_{};
};

}  // namespace

std::unique_ptr<Program> makeDemoProgram(Context& ctx) { return std::make_unique<DemoProgram>(ctx); }

}  // namespace kv6
