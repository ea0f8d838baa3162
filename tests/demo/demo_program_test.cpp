// The demonstration program: script opening, clean-up, colour question, welcome screens, its
// own pause rules and the restart.
#include <gtest/gtest.h>

#include <functional>

#include "common/demo_playback.h"
#include "demo/colour_question.h"
#include "demo/demo_program.h"
#include "demo/welcome_screens.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

using test::Harness;
using test::StandInRegistry;

// A program made of a function, for stand-ins that need to do more than stop.
class FunctionProgram : public Program {
 public:
  FunctionProgram(Context& ctx, std::function<void(Context&)> body)
      : Program(ctx), body_(std::move(body)) {}
  void run() override { body_(context()); }

 private:
  std::function<void(Context&)> body_;
};

std::string cells(const Harness& h, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out.push_back(static_cast<char>(h.display.shown()[row - 1][c - 1].ch));
  return out;
}

// ---- The colour answer ----

TEST(ColourAnswer, PiecesOfYyNnAreTakenOthersRefused) {
  struct Case {
    std::string_view answer;
    bool monochrome;
    std::optional<std::string> colour;
  };
  const Case cases[] = {
      {"Y", false, "Y"},   {"y", false, "Y"},  {"N", false, "N"},  {"n", false, "N"},
      {"Nn", false, "N"},  {"yN", false, "N"}, {"YyNn", false, "N"},
      {"y", true, std::nullopt},  {"Y", true, std::nullopt},  {"n", true, "N"},
      {"Yy", true, "N"},  // a piece of the text, but not "Y" itself
      {"", false, std::nullopt},  {"x", false, std::nullopt}, {"NY", false, std::nullopt},
      {"yes", false, std::nullopt}, {" Y", false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(demo::colourAnswer(c.answer, c.monochrome), c.colour)
        << "answer \"" << c.answer << "\" monochrome " << c.monochrome;
}

// ---- The program run up to its hand-over to the main menu ----

struct DemoRun : Harness {
  StandInRegistry reg{"KV6C"};
  explicit DemoRun(std::string_view script = "ab\r\nmenu\r\n", std::string_view at = "SCRIPT1.FIL") {
    if (!script.empty()) putFile(at, script);
  }
  bool start() { return run("KV6D", reg.registry()); }
  bool reachedMenu() const { return reg.reached == std::vector<std::string>{"KV6C"}; }
};

TEST(DemoColourQuestion, RefusedAnswersAreAskedAgainWithTheBell) {
  struct Case {
    std::string_view typed;
    bool monochrome;
    std::string colour;
    std::size_t refusals;
  };
  const Case cases[] = {
      {"y\rn\r", true, "N", 1},      // no colour on a monochrome display
      {"Nn\r", false, "N", 0},
      {"x\r\rY\r", false, "Y", 2},   // "x" and the empty answer are refused
      {"Yy\r", true, "N", 0},
  };
  for (const Case& c : cases) {
    DemoRun d;
    d.display.setMonochrome(c.monochrome);
    d.keys.type(c.typed);
    EXPECT_TRUE(d.start()) << c.typed;
    EXPECT_TRUE(d.reachedMenu()) << c.typed;
    EXPECT_EQ(d.session.demoColour, c.colour) << c.typed;
    EXPECT_EQ(d.display.bells(), c.refusals) << c.typed;
    EXPECT_EQ(d.session.demoSpeed, "1500") << c.typed;
  }
}

TEST(DemoColourQuestion, MonochromeKeepsAskingAfterY) {
  DemoRun d;
  d.display.setMonochrome(true);
  d.keys.type("Y\ry\r");
  EXPECT_FALSE(d.start());  // still waiting for an acceptable answer
  EXPECT_EQ(d.running, "KV6D");
  EXPECT_EQ(d.display.bells(), 2u);
  EXPECT_NE(d.row(10).find("Would you like to see the demo in color (Y or N):"), std::string::npos);
  EXPECT_EQ(d.row(10).substr(17, 49), std::string(demo::kColourQuestion));
  EXPECT_TRUE(d.session.demoColour.empty());
}

TEST(DemoColourQuestion, NoBellWhenTheBeepFileIsPresent) {
  DemoRun d;
  d.putFile("BEEP.KV6", "");
  d.keys.type("x\rq\rn\r");
  ASSERT_TRUE(d.start());
  EXPECT_EQ(d.session.demoColour, "N");
  EXPECT_EQ(d.display.bells(), 0u);
}

TEST(DemoColourQuestion, BackspaceAndEscEditTheAnswer) {
  DemoRun d;
  d.keys.type("x\b");
  d.keys.press(Key::chr(keychar::Esc));
  d.keys.type("qq\x1bN\r");
  ASSERT_TRUE(d.start());
  EXPECT_EQ(d.session.demoColour, "N");
  EXPECT_EQ(d.display.bells(), 0u);  // the edited answer was "N" at the first RETURN
}

// ---- The script and the demonstration files ----

TEST(DemoScriptFile, MissingUnderBothNamesShowsTheErrorAndEnds) {
  DemoRun d("");
  EXPECT_TRUE(d.start());
  EXPECT_TRUE(d.reg.reached.empty());
  EXPECT_EQ(d.row(10).substr(19, 43), "ERROR - SCRIPT FILE DOES NOT RESIDE ON DISK");
  EXPECT_EQ(d.display.bells(), 1u);
  EXPECT_FALSE(d.script.open);
}

TEST(DemoScriptFile, DemoFilesAreDeletedOnTheDriveTheScriptIsOn) {
  struct Case {
    std::vector<std::string_view> scripts;
    std::string demoScript;
    std::string cleanedPrefix, keptPrefix;
  };
  const Case cases[] = {
      {{"B:SCRIPT1.FIL"}, "B:SCRIPT1.FIL", "B:", ""},
      {{"SCRIPT1.FIL"}, "SCRIPT1.FIL", "", "B:"},
      {{"SCRIPT1.FIL", "B:SCRIPT1.FIL"}, "SCRIPT1.FIL", "", "B:"},
  };
  for (const Case& c : cases) {
    DemoRun d("");
    for (auto at : c.scripts) d.putFile(at, "ab\r\nmenu\r\n");
    for (std::string_view f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR", "OTHER.KVP"}) {
      d.putFile(std::string("B:") + std::string(f), "x");
      d.putFile(f, "x");
    }
    d.keys.type("n\r");
    ASSERT_TRUE(d.start()) << c.demoScript;
    EXPECT_TRUE(d.reachedMenu());
    EXPECT_EQ(d.session.demoScript, c.demoScript);
    EXPECT_TRUE(d.script.open);
    EXPECT_EQ(d.script.name, c.demoScript);
    for (std::string_view f : {"DECK.KVP", "DECK.KVT", "DEMORESC.KVR"}) {
      EXPECT_FALSE(d.hasFile(c.cleanedPrefix + std::string(f))) << c.demoScript << " " << f;
      EXPECT_TRUE(d.hasFile(c.keptPrefix + std::string(f))) << c.demoScript << " " << f;
    }
    EXPECT_TRUE(d.hasFile(c.cleanedPrefix + "OTHER.KVP"));
  }
}

TEST(DemoScriptFile, TheMainMenuStartsOnTheLineAfterTheWelcomeWaits) {
  // Both waits take their key from the first line; the rest of it is lost at the hand-over.
  DemoRun d("ab lost\r\n' a comment\r\nnext\r\n");
  d.keys.type("n\r");
  ASSERT_TRUE(d.start());
  EXPECT_EQ(d.script.content.substr(d.script.position), "' a comment\r\nnext\r\n");
}

// ---- Welcome screens and the waits ----

TEST(DemoWelcomeScreens, FrameBannerAndColoursInColourAndMonochrome) {
  struct Case {
    bool colour;
    int banner, product, frame, paragraph;
  };
  const Case cases[] = {{true, 9, 14, 2, 3}, {false, 7, 7, 7, 7}};
  for (const Case& c : cases) {
    TextScreen s;
    demo::ColourTable table = demo::makeColourTable(c.colour);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[15], 15);
    demo::drawFirstWelcome(s, table);
    EXPECT_EQ(s.rowText(3).substr(9, 61), "W E L C O M E    T O    A D V A N C E D    V E L T R A N E  6");
    EXPECT_EQ(s.rowText(5).substr(28, 25), "Project Management System");
    EXPECT_EQ(s.attrAt(3, 10), makeAttr(c.banner, 0));
    EXPECT_EQ(s.attrAt(5, 29), makeAttr(c.product, 0));
    EXPECT_EQ(s.attrAt(7, 12), makeAttr(c.paragraph, 0));
    EXPECT_EQ(s.attrAt(1, 2), makeAttr(c.frame, 0));
    // Nine lines of introduction, and the frame left whole around them.
    for (int row = 7; row <= 15; ++row) EXPECT_NE(s.rowText(row).substr(6, 66), std::string(66, ' ')) << row;
    for (int row = 1; row <= 24; ++row) {
      for (int col : {2, 3, 78, 79}) EXPECT_EQ(s.charAt(row, col), 219) << row << "," << col;
      EXPECT_EQ(s.charAt(row, 1), ' ');
      EXPECT_EQ(s.charAt(row, 80), ' ');
    }
    EXPECT_EQ(s.rowText(17).substr(48, 18), "MEMORY REQUIRMENTS");
    EXPECT_EQ(s.rowText(21).substr(9, 55), "  JUNIOR VELTRANE 6  75 Task Capacity    128K      128K");
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_EQ(s.cursorCol(), 1);
  }
}

TEST(DemoWelcomeScreens, SecondScreenSpeedLinesAndMarker) {
  TextScreen s;
  demo::ColourTable table = demo::makeColourTable(true);
  demo::drawSecondWelcome(s, table, "1500");
  EXPECT_EQ(s.rowText(17).substr(19, 43), "DEMO SPEED                    FUNCTION KEYS");
  EXPECT_EQ(s.rowText(18).substr(19, 47), "F1 - 10 min. (VERY FAST)     ESC - RESTART DEMO");
  EXPECT_EQ(s.rowText(19).substr(19, 48), "F3 - 15 min. (FAST)          F10 - RETURN TO DOS");
  for (const auto& choice : demo::kSpeedTable) {
    EXPECT_EQ(s.rowText(choice.row).substr(19, choice.lineText.size()), choice.lineText);
    EXPECT_EQ(s.rowText(choice.row).substr(13, 5), choice.demoSpeed == "1500" ? "---->" : "     ");
  }
  EXPECT_EQ(s.attrAt(20, 14), makeAttr(14, 0));
  EXPECT_EQ(s.rowText(15).substr(6, 50), "and return you to DOS. We hope you enjoy the show!");
}

TEST(DemoWaits, F7InASecondScreenPauseMovesTheMarkerAndSetsTheSpeed) {
  DemoRun d("a%5\r\nmenu\r\n");  // a key for the first screen, a pause for the second
  d.keys.type("n\r");
  d.keys.pressExt(scan::F7);
  ASSERT_TRUE(d.start());
  EXPECT_TRUE(d.reachedMenu());
  EXPECT_EQ(d.session.demoSpeed, "4000");
  // What the viewer saw after the key: the second screen with the marker on the F7 line.
  EXPECT_EQ(cells(d, 21, 14, 5), "---->");
  EXPECT_EQ(cells(d, 20, 14, 5), "     ");
  EXPECT_EQ(cells(d, 21, 20, 19), "F7 - 45 min. (SLOW)");
  // The screen is scrolled empty before the hand-over.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(d.row(row), std::string(80, ' ')) << row;
}

TEST(DemoWaits, KeysDuringAPause) {
  struct Case {
    Key key;
    bool toMenu;
    std::string speed;
    bool pauseRanOut;
  };
  const Case cases[] = {
      {Key::chr(keychar::Esc), true, "1500", true},  // ignored: the pause goes on
      {Key::chr('x'), true, "1500", false},
      {Key::ext(scan::Down), true, "1500", false},
      {Key::ext(scan::F1), true, "500", false},
      {Key::ext(scan::F9), true, "5500", false},
      {Key::ext(scan::F2), true, "1500", false},  // not a speed key: only ends the wait
      {Key::ext(scan::F10), false, "1500", false},
  };
  for (const Case& c : cases) {
    DemoRun d("%1b\r\nmenu\r\n");  // first screen: a pause of one unit; second screen: "b"
    d.keys.type("n\r");
    d.keys.press(c.key);
    ASSERT_TRUE(d.start());
    EXPECT_EQ(d.reachedMenu(), c.toMenu) << int(c.key.ch) << "/" << int(c.key.scan);
    EXPECT_EQ(d.session.demoSpeed, c.speed) << int(c.key.scan);
    // One unit at speed 1500 is 1500 + kPollsAddedPerUnit polls of 1 ms; the key came at the
    // first poll.
    if (c.pauseRanOut) {
      EXPECT_EQ(d.clock.slept(), (1500 + kPollsAddedPerUnit - 1) * kPollDelayMs) << int(c.key.ch);
    } else {
      EXPECT_LT(d.clock.slept(), 1000) << int(c.key.ch) << "/" << int(c.key.scan);
    }
    if (!c.toMenu) {
      EXPECT_EQ(d.row(1), std::string(80, ' '));
    }
  }
}

TEST(DemoWaits, CaptionsCommentsAndViewerWaitBeforeTheKey) {
  DemoRun d("' the welcome screens\r\n@0605HELLO\r\n%0a\r\nb\r\nmenu\r\n");
  d.keys.type("n\r");
  d.keys.type("z");  // the viewer's key for "%0", thrown away
  ASSERT_TRUE(d.start());
  EXPECT_EQ(d.keys.remaining(), 0u);
  EXPECT_EQ(cells(d, 6, 5, 5), "HELLO");  // shown at the "%0" wait on the first screen
}

TEST(DemoWaits, ACaptionStopsAtTheRightEdge) {
  // Row 25 from column 75 with a longer text: past column 80 it would scroll the screen.
  DemoRun d("@2575ABCDEFGHIJ\r\n%0a\r\nb\r\nmenu\r\n");
  d.keys.type("n\r");
  d.keys.type("z");
  ASSERT_TRUE(d.start());
  EXPECT_EQ(cells(d, 25, 75, 6), "ABCDEF");
  // Nothing scrolled: the frame's top row is still on row 1.
  EXPECT_EQ(static_cast<unsigned char>(cells(d, 1, 2, 1)[0]), 219);
}

// The end of the script ends the welcome waits; a script used up there would start the
// demonstration again and again without reading the keyboard, so it is refused like a
// missing one instead of being handed to the main menu.
TEST(DemoWaits, AScriptUsedUpByTheWelcomeScreensIsRefused) {
  for (std::string_view script : {"' nothing but a comment\r\n", "", "a\r\n", "ab lost\r\n"}) {
    DemoRun d("");
    d.putFile("SCRIPT1.FIL", script);
    d.keys.type("n\r");
    EXPECT_TRUE(d.start()) << script;  // no key was needed beyond the colour answer
    EXPECT_TRUE(d.reg.reached.empty()) << script;
    EXPECT_EQ(d.row(10).substr(19, 43), "ERROR - SCRIPT FILE DOES NOT RESIDE ON DISK") << script;
    EXPECT_FALSE(d.script.open) << script;
  }
  // One key left for the main menu is enough.
  DemoRun d("ab\r\nc\r\n");
  d.keys.type("n\r");
  ASSERT_TRUE(d.start());
  EXPECT_TRUE(d.reachedMenu());
}

// ---- The restart ----

TEST(DemoRestart, NoColourQuestionTheSpeedKeptTheFilesDeletedAgain) {
  Harness h;
  h.putFile("SCRIPT1.FIL", "a%5\r\nmenu line\r\n");
  int menuStarts = 0;
  std::vector<std::size_t> scriptPositions;
  std::vector<std::string> projectNames;
  std::vector<bool> deckThere;
  ProgramRegistry reg;
  reg.add("KV6D", makeDemoProgram);
  reg.add("KV6C", [&](Context& c) {
    return std::make_unique<FunctionProgram>(c, [&](Context& ctx) {
      ++menuStarts;
      scriptPositions.push_back(ctx.script.position);
      projectNames.push_back(ctx.session.projectName);
      deckThere.push_back(ctx.machine.disk.exists("DECK.KVP") == 0);
      if (menuStarts == 2) quitToSystem();
      // What the demonstration leaves before it starts again.
      ctx.machine.disk.writeFile("DECK.KVP", "x");
      ctx.session.projectName = "DECK";
      ctx.script.close();
      handOver("kv6d");
    });
  });
  h.keys.type("n\r");
  h.keys.pressExt(scan::F7);
  ASSERT_TRUE(h.run("KV6D", reg));  // a colour question on the restart would run out of keys
  EXPECT_EQ(menuStarts, 2);
  EXPECT_EQ(h.session.demoColour, "N");
  EXPECT_EQ(h.session.demoSpeed, "4000");
  EXPECT_EQ(scriptPositions, (std::vector<std::size_t>{5, 5}));  // read from its first line again
  EXPECT_EQ(projectNames, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(deckThere, (std::vector<bool>{false, false}));
  EXPECT_EQ(h.row(10).find("Would you like"), std::string::npos);
}

}  // namespace
}  // namespace kv6
