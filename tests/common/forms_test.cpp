// The form engine, typed into through the headless keyboard: the screen and the values are
// read back as a program would.
#include "common/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colours.h"
#include "common/frame.h"
#include "tests/common/forms_fixture.h"

namespace kv6::test {
namespace {

constexpr ProgramId C = ProgramId::KV6C, S = ProgramId::KV6S, R = ProgramId::KV6R;
constexpr char kStart = static_cast<char>(kFieldStartMarker);
constexpr char kEnd = static_cast<char>(kFieldEndMarker);

// A small form: a plain 3-character field, a field without a length between, a Y/N field,
// a lower-case field, and a field without a length last.
constexpr FormSpec kSample[] = {
    {"052003", " Code ", "AB"},
    {"0620", " Hidden ", "KEEP"},
    {"072001YN", " Sure ", "Y"},
    {"082005LC", " Note ", ""},
    {"0920", " Tail ", "LAST"},
    {"END", "", ""},
};

// One 1-long field only.
constexpr FormSpec kOneKey[] = {{"103001", " Answer ", ""}, {"END", "", ""}};

struct Typed {
  explicit Typed(ProgramId id) : rig(id), form(rig.rt) {}
  Typed(ProgramId id, std::span<const FormSpec> spec) : Typed(id) { load(spec); }
  void load(std::span<const FormSpec> spec) {
    setColour(rig.rt, ColourRole::Title);
    form.loadForm(spec);
    form.currentField = 1;
    form.drawForm();
  }
  bool run(std::string_view keys) {
    rig.h.keys.type(keys);
    return rig.edit(form);
  }
  int cursorCol() const { return rig.h.machine.screen.cursorCol(); }
  int cursorRow() const { return rig.h.machine.screen.cursorRow(); }

  FormRig rig;
  Form form;
};

TEST(FormEngine, LoadsUntilEndAndReadsTheSpec) {
  Typed t(C, kSample);
  EXPECT_EQ(t.form.fieldCount(), 5);
  EXPECT_TRUE(t.form.field(6).isEnd());
  const FormField& yn = t.form.field(3);
  EXPECT_EQ(yn.row(), 7);
  EXPECT_EQ(yn.column(), 20);
  EXPECT_EQ(yn.length(), 1);
  EXPECT_EQ(yn.typeCode(), "YN");
  EXPECT_EQ(t.form.field(1).typeCode(), "");
  EXPECT_TRUE(t.form.field(1).hasLength());
  EXPECT_FALSE(t.form.field(2).hasLength());
  EXPECT_EQ(t.form.value(2), "KEEP");
}

TEST(FormEngine, FiftyFieldsAtMost) {
  std::vector<std::string> specs;
  std::vector<FormSpec> lines;
  for (int i = 0; i < 60; ++i) specs.push_back("0101");
  for (const std::string& s : specs) lines.push_back({s, "", ""});
  FormRig rig(C);
  Form form(rig.rt);
  form.loadForm(lines);
  EXPECT_EQ(form.fieldCount(), kMaxFormFields);
  EXPECT_TRUE(form.field(kMaxFormFields + 1).isEnd());
}

TEST(FormEngine, DrawsLabelMarkersAndValueOnlyForFieldsWithALength) {
  Typed t(C, kSample);
  // Label ends just before the start marker at column 19; the field is columns 20-22.
  EXPECT_EQ(t.rig.cells(5, 13, 11), std::string(" Code ") + kStart + "AB " + kEnd);
  EXPECT_EQ(t.rig.cells(7, 13, 10), std::string(" Sure ") + kStart + "Y" + kEnd + " ");
  EXPECT_EQ(t.rig.cells(8, 13, 13), std::string(" Note ") + kStart + "     " + kEnd);
  EXPECT_EQ(t.rig.row(6), std::string(80, ' '));
  EXPECT_EQ(t.rig.row(9), std::string(80, ' '));
}

TEST(FormEngine, AutoAdvanceFromTheLastPositionAndFromTheLastField) {
  Typed t(C, kSample);
  // Three characters fill field 1: the cursor is in field 3 (field 2 has no length).
  EXPECT_FALSE(t.run("XYZ"));
  EXPECT_EQ(t.form.currentField, 3);
  EXPECT_EQ(t.form.value(1), "XYZ");
  EXPECT_EQ(t.cursorRow(), 7);
  EXPECT_EQ(t.cursorCol(), 20);
  // Field 3 is one long: "N" fills it and moves on to field 4.
  EXPECT_FALSE(t.run("N"));
  EXPECT_EQ(t.form.currentField, 4);
  EXPECT_EQ(t.form.value(3), "N");
  // Filling the last field with a length (field 5 has none) goes round to field 1.
  EXPECT_FALSE(t.run("abcde"));
  EXPECT_EQ(t.form.currentField, 1);
  EXPECT_EQ(t.form.value(4), "abcde");
  EXPECT_EQ(t.cursorRow(), 5);
  EXPECT_EQ(t.cursorCol(), 20);
}

TEST(FormEngine, TabAndShiftTabSkipFieldsWithoutALength) {
  Typed t(C, kSample);
  t.rig.h.keys.pressExt(scan::ShiftTab);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.currentField, 4);  // the last field that has a length
  t.rig.h.keys.pressExt(scan::ShiftTab);
  t.rig.h.keys.pressExt(scan::ShiftTab);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.currentField, 1);
  EXPECT_FALSE(t.run("\t"));
  EXPECT_EQ(t.form.currentField, 3);
  EXPECT_FALSE(t.run("\t\t"));
  EXPECT_EQ(t.form.currentField, 1);
}

TEST(FormEngine, FieldsWithoutALengthKeepTheirDefault) {
  Typed t(C, kSample);
  EXPECT_TRUE(t.run("Q\t\t\t\r"));
  EXPECT_EQ(t.form.value(2), "KEEP");
  EXPECT_EQ(t.form.value(5), "LAST");
  EXPECT_EQ(t.form.value(1), "QB");
  EXPECT_EQ(t.form.formChanged, 1);
}

TEST(FormEngine, LowerCaseStaysOnlyInLowerCaseFields) {
  Typed t(C, kSample);
  EXPECT_TRUE(t.run("ab\t\tMy no\r"));
  EXPECT_EQ(t.form.value(1), "AB");
  EXPECT_EQ(t.form.value(4), "My no");
  EXPECT_EQ(t.rig.cells(8, 20, 5), "My no");
}

TEST(FormEngine, ErasingAFieldStoresTheEmptyText) {
  Typed t(C, kSample);
  t.rig.h.keys.pressExt(scan::Right);
  t.rig.h.keys.pressExt(scan::Right);
  // Two back, and a third at the start marker that does nothing.
  EXPECT_TRUE(t.run("\b\b\b\r"));
  EXPECT_EQ(t.form.value(1), "");
  EXPECT_EQ(t.form.formChanged, 1);
  EXPECT_EQ(t.rig.cells(5, 19, 5), std::string(1, kStart) + "   " + kEnd);
}

TEST(FormEngine, ArrowsStopAtTheMarkersAndRightLeavesAtTheEnd) {
  Typed t(C, kSample);
  t.rig.h.keys.pressExt(scan::Left);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.cursorCol(), 20);
  t.rig.h.keys.pressExt(scan::Right);
  t.rig.h.keys.pressExt(scan::Right);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.cursorCol(), 22);
  EXPECT_EQ(t.form.currentField, 1);
  // editForm starts again at the field's first position: two more steps reach the end marker.
  for (int i = 0; i < 3; ++i) t.rig.h.keys.pressExt(scan::Right);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.currentField, 3);
  EXPECT_EQ(t.cursorCol(), 20);
  EXPECT_EQ(t.cursorRow(), 7);
}

TEST(FormEngine, HomeGoesToTheFirstFieldWithALength) {
  constexpr FormSpec kHiddenFirst[] = {
      {"0520", "", "X"}, {"062003", " A ", ""}, {"072003", " B ", ""}, {"END", "", ""}};
  Typed t(C, kHiddenFirst);
  t.form.currentField = 3;
  t.rig.h.keys.pressExt(scan::Home);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.currentField, 2);
  EXPECT_EQ(t.cursorRow(), 6);
}

TEST(FormEngine, TheSingleFieldRuleIsTheSchedulers) {
  struct Case {
    ProgramId program;
    bool endsOnFirstKey;
  };
  for (Case c : {Case{S, true}, Case{C, false}, Case{R, false}}) {
    Typed t(c.program, kOneKey);
    EXPECT_EQ(t.run("y"), c.endsOnFirstKey) << static_cast<int>(c.program);
    if (c.endsOnFirstKey) {
      EXPECT_EQ(t.form.value(1), "Y");
      continue;
    }
    // The other programs wait for RETURN (the full field goes round to itself).
    EXPECT_EQ(t.form.currentField, 1);
    EXPECT_TRUE(t.run("\r"));
    EXPECT_EQ(t.form.value(1), "Y");
  }
}

TEST(FormEngine, AnInvalidFieldKeepsTheCursorAndIsStoredAnyway) {
  Typed t(C, kSample);
  t.form.currentField = 3;
  const std::size_t bells = t.rig.bells();
  EXPECT_FALSE(t.run("X"));  // auto-advance refused
  EXPECT_EQ(t.form.currentField, 3);
  EXPECT_EQ(t.form.value(3), "X");
  EXPECT_EQ(t.form.fieldError, 25);
  EXPECT_TRUE(t.rig.rowShowsMessage(25)) << t.rig.row(24);
  EXPECT_EQ(t.rig.bells(), bells + 1);
  EXPECT_EQ(t.cursorCol(), 20);
  // RETURN and TAB keep it there too.
  EXPECT_FALSE(t.run("\r\t"));
  EXPECT_EQ(t.form.currentField, 3);
  EXPECT_TRUE(t.rig.rowShowsMessage(25));
  t.rig.h.keys.pressExt(scan::ShiftTab);
  t.rig.h.keys.pressExt(scan::Home);
  EXPECT_FALSE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.currentField, 3);
  // A valid answer clears the message line and moves on.
  EXPECT_FALSE(t.run("N"));
  EXPECT_EQ(t.form.currentField, 4);
  EXPECT_TRUE(t.rig.messageLineBlank());
  EXPECT_EQ(t.form.value(3), "N");
}

TEST(FormEngine, ADisabledFunctionKeyBeepsAndChangesNothing) {
  for (ProgramId program : {C, S, R}) {
    Typed t(program, kSample);
    const std::string before = t.rig.h.screenText();
    const std::size_t bells = t.rig.bells();
    t.rig.h.keys.pressExt(scan::F2);
    EXPECT_FALSE(t.rig.edit(t.form));
    EXPECT_EQ(t.rig.bells(), bells + 1);
    EXPECT_EQ(t.rig.h.screenText(), before);
    EXPECT_EQ(t.form.currentField, 1);
    EXPECT_EQ(t.cursorCol(), 20);
    EXPECT_FALSE(t.form.functionKeyHit(2));
    // Without beepOn the refusal is silent.
    t.rig.h.session.beepOn = 0;
    t.rig.h.keys.pressExt(scan::F2);
    EXPECT_FALSE(t.rig.edit(t.form));
    EXPECT_EQ(t.rig.bells(), bells + 1);
  }
}

TEST(FormEngine, AnEnabledFunctionKeyStoresAndEnds) {
  Typed t(C, kSample);
  t.form.keyMask = "1010000001";
  t.rig.h.keys.type("Z");
  t.rig.h.keys.pressExt(scan::F3);
  EXPECT_TRUE(t.rig.edit(t.form));
  EXPECT_TRUE(t.form.functionKeyHit(3));
  EXPECT_FALSE(t.form.functionKeyHit(1));
  EXPECT_EQ(t.form.value(1), "ZB");
  // The next run clears the flags; ESC ends without storing.
  t.rig.h.keys.type("Q\x1b");
  EXPECT_TRUE(t.rig.edit(t.form));
  EXPECT_TRUE(t.form.escapeHit());
  EXPECT_FALSE(t.form.functionKeyHit(3));
  EXPECT_EQ(t.form.value(1), "ZB");
}

TEST(FormEngine, PageKeysAreF1AndF3InTheMainMenuAndScheduler) {
  struct Case {
    ProgramId program;
    uint8_t key;
    int flag;  // 0: not a function key there
  };
  const Case cases[] = {{C, scan::PgDn, 1}, {C, scan::PgUp, 3}, {S, scan::PgDn, 1},
                        {S, scan::PgUp, 3}, {R, scan::PgDn, 0}, {R, scan::PgUp, 0}};
  for (const Case& c : cases) {
    Typed t(c.program, kSample);
    t.form.keyMask = "1010000001";
    t.rig.h.keys.pressExt(c.key);
    const bool ended = t.rig.edit(t.form);
    EXPECT_EQ(ended, c.flag != 0) << static_cast<int>(c.program) << " " << int(c.key);
    if (c.flag != 0) {
      EXPECT_TRUE(t.form.functionKeyHit(c.flag));
    }
  }
}

TEST(FormEngine, F10LeavesTheMainMenuAndReportMenu) {
  for (ProgramId program : {C, R}) {
    Typed t(program, kSample);
    t.rig.h.keys.pressExt(scan::F10);
    EXPECT_THROW(t.rig.edit(t.form), QuitSignal);
    // The screen is reset for the operating system.
    EXPECT_EQ(t.rig.row(5), std::string(80, ' '));
  }
  // In demo mode the demonstration starts again.
  Typed demo(C, kSample);
  demo.rig.h.session.demoScript = "SCRIPT1.FIL";
  demo.rig.h.script.open = true;
  demo.rig.h.script.content = "^D\r\n";
  try {
    demo.rig.edit(demo.form);
    ADD_FAILURE() << "no hand-over";
  } catch (const HandOverSignal& h) {
    EXPECT_EQ(h.target, "KV6D");
  }
}

TEST(FormEngine, TheSchedulersLeaveKeysRunItsLeaveRoutineWithoutStoring) {
  for (uint8_t key : {scan::F7, scan::F8, scan::F10}) {
    Typed t(S, kSample);
    t.form.keyMask = "1111111101";
    if (key == scan::F10) t.form.keyMask = "1111111111";
    int left = 0;
    t.form.leaveRoutine = [&](int n) { left = n; };
    t.rig.h.keys.type("Q");
    t.rig.h.keys.pressExt(key);
    EXPECT_TRUE(t.rig.edit(t.form));
    EXPECT_EQ(left, key - 58);
    EXPECT_EQ(t.form.value(1), "AB");  // typed, but not stored
    EXPECT_TRUE(t.form.functionKeyHit(key - 58));
  }
  // F1 is no leave key: it stores.
  Typed t(S, kSample);
  t.form.keyMask = "1111111101";
  t.form.leaveRoutine = [](int) { ADD_FAILURE() << "F1 left"; };
  t.rig.h.keys.type("Q");
  t.rig.h.keys.pressExt(scan::F1);
  EXPECT_TRUE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.value(1), "QB");
}

// ESC ends the input without storing the field; when the caller goes on with the same form
// (the user answered "go on editing" to the leave question), what was typed still counts as
// typed, so leaving the field stores what the screen shows and RETURN accepts that.
TEST(FormEngine, AfterEscapeTheSameFormGoesOnWithTheTypingStillCounted) {
  struct Case {
    const char* how;
    Key leave;
  } cases[] = {{"TAB", Key::chr(9)}, {"Shift+Tab", Key::ext(scan::ShiftTab)}};
  for (ProgramId id : {C, S, R}) {
    for (const Case& c : cases) {
      Typed t(id, kSample);
      t.rig.h.keys.type("Q\x1b");
      EXPECT_TRUE(t.rig.edit(t.form));
      ASSERT_TRUE(t.form.escapeHit());
      EXPECT_EQ(t.form.value(1), "AB") << "ESC does not store";
      EXPECT_EQ(t.cursorCol(), 21) << "the cursor stays where the typing left it";
      t.rig.h.keys.press(c.leave);
      t.rig.h.keys.type("\r");
      EXPECT_TRUE(t.rig.edit(t.form));
      EXPECT_EQ(t.rig.cells(5, 20, 3), "QB ") << c.how;
      EXPECT_EQ(t.form.value(1), "QB") << c.how << ": what the screen shows is what is kept";
    }
  }
  // A form drawn again after ESC starts afresh: its field shows and keeps the stored value.
  Typed t(C, kSample);
  t.rig.h.keys.type("Q\x1b");
  EXPECT_TRUE(t.rig.edit(t.form));
  t.form.drawForm();
  t.rig.h.keys.press(Key::chr(9));
  t.rig.h.keys.type("\r");
  EXPECT_TRUE(t.rig.edit(t.form));
  EXPECT_EQ(t.rig.cells(5, 20, 3), "AB ");
  EXPECT_EQ(t.form.value(1), "AB");
}

TEST(FormEngine, LineFeedEndsOnlyInTheScheduler) {
  Typed s(S, kSample);
  EXPECT_TRUE(s.run("Q\n"));
  EXPECT_TRUE(s.form.lineFeedHit());
  EXPECT_EQ(s.form.value(1), "QB");
  Typed r(S, kSample);
  EXPECT_TRUE(r.run("Q\r"));
  EXPECT_FALSE(r.form.lineFeedHit());
  Typed c(C, kSample);
  EXPECT_FALSE(c.run("Q\n"));
  EXPECT_EQ(c.rig.cells(5, 20, 3), "QB ");  // LINE FEED is not written either
  EXPECT_EQ(c.cursorCol(), 21);
}

TEST(FormEngine, EndJumpsBetweenTheTaskFormGroups) {
  // 22 one-character fields, field 9 of type TD (the task form's shape).
  std::vector<std::string> specs;
  for (int i = 1; i <= 22; ++i)
    specs.push_back((i < 10 ? "0" : "") + std::to_string(i) + "5001" + (i == 9 ? "TD" : "  "));
  std::vector<FormSpec> lines;
  for (const std::string& s : specs) lines.push_back({s, "", ""});
  lines.push_back({"END", "", ""});
  struct Case {
    int from, to;
  };
  for (Case c : {Case{1, 1}, Case{2, 9}, Case{8, 9}, Case{9, 20}, Case{19, 20}, Case{20, 2},
                 Case{22, 2}}) {
    Typed t(S, lines);
    t.form.currentField = c.from;
    t.rig.h.keys.pressExt(scan::End);
    EXPECT_FALSE(t.rig.edit(t.form));
    EXPECT_EQ(t.form.currentField, c.to) << "from " << c.from;
  }
  // Elsewhere End is an ordinary key.
  Typed c(C, lines);
  c.form.currentField = 3;
  c.rig.h.keys.pressExt(scan::End);
  EXPECT_FALSE(c.rig.edit(c.form));
  EXPECT_EQ(c.form.currentField, 3);
}

TEST(FormEngine, WhichCodesAreWritten) {
  constexpr FormSpec kWide[] = {{"054010LC", " Text ", ""}, {"END", "", ""}};
  struct Case {
    uint8_t code;
    bool written;
  };
  const Case cases[] = {{32, true},   {65, true},   {122, true},  {123, false}, {126, false},
                        {127, false}, {128, true},  {219, true},  {255, true},  {1, false},
                        {31, false},  {'"', false}};
  for (const Case& c : cases) {
    Typed t(C, kWide);
    t.rig.h.keys.press(Key::chr(c.code));
    EXPECT_FALSE(t.rig.edit(t.form));
    EXPECT_EQ(static_cast<uint8_t>(t.rig.cells(5, 40, 1)[0]), c.written ? c.code : ' ')
        << int(c.code);
    EXPECT_EQ(t.cursorCol(), c.written ? 41 : 40) << int(c.code);
    EXPECT_EQ(t.form.formChanged, c.written ? 1 : 0) << int(c.code);
  }
}

TEST(FormEngine, ADoubleQuoteIsRefusedWithTheBell) {
  Typed t(C, kSample);
  const std::size_t bells = t.rig.bells();
  EXPECT_TRUE(t.run("A\"B\r"));
  EXPECT_EQ(t.form.value(1), "AB");
  EXPECT_EQ(t.rig.bells(), bells + 1);
}

TEST(FormEngine, SymbolFieldsTurnOneCharacterIntoItsCodeInTheMainMenu) {
  constexpr FormSpec kSymbols[] = {
      {"053003AI", " Critical ", " 61"}, {"063003AI", " Float ", "46"}, {"END", "", ""}};
  Typed c(C, kSymbols);
  // drawForm shows the character of each code beside the field in the symbol colours.
  EXPECT_EQ(c.rig.cells(5, 36, 3), " = ");
  EXPECT_EQ(c.rig.cells(6, 36, 3), " . ");
  const uint8_t symbolAttr = roleAttr(ColourRole::Symbol, c.rig.rt.useColour);
  EXPECT_EQ(c.rig.h.machine.screen.attrAt(5, 37), symbolAttr);
  struct Case {
    const char* typed;
    const char* stored;
    const char* preview;
  };
  // Typed over the default: a character and two blanks fill the field and move on.
  const Case cases[] = {{"#  ", " 35", " # "}, {"=  ", " 61", " = "}, {"219", "219", " \xdb "},
                        {"AB ", "AB", " \0 "}, {"7  ", " 55", " 7 "}, {"07 ", "07", " \x07 "}};
  for (const Case& k : cases) {
    Typed t(C, kSymbols);
    EXPECT_FALSE(t.run(k.typed)) << k.typed;
    EXPECT_EQ(t.form.currentField, 2) << k.typed;
    EXPECT_EQ(t.form.value(1), k.stored) << k.typed;
    EXPECT_EQ(t.rig.cells(5, 30, 3), (std::string(k.stored) + "   ").substr(0, 3)) << k.typed;
    EXPECT_EQ(t.rig.cells(5, 36, 3), std::string(k.preview, 3)) << k.typed;
  }
  // A backspace erases the cell left of the cursor.
  Typed back(C, kSymbols);
  back.rig.h.keys.pressExt(scan::Right);
  back.rig.h.keys.pressExt(scan::Right);
  EXPECT_TRUE(back.run("\b\b\r"));
  EXPECT_EQ(back.form.value(1), "  1");
  // 256 is refused with message 4 and no preview is drawn.
  Typed bad(C, kSymbols);
  EXPECT_FALSE(bad.run("256"));
  EXPECT_EQ(bad.form.currentField, 1);
  EXPECT_EQ(bad.form.fieldError, 4);
  EXPECT_EQ(bad.rig.cells(5, 36, 3), " = ");
}

TEST(FormEngine, LettersInAReportMenuSymbolFieldPassAsTheyAre) {
  constexpr FormSpec kCodes[] = {{"053003AI", " Code ", ""}, {"END", "", ""}};
  Typed t(R, kCodes);
  EXPECT_TRUE(t.run("=\r"));
  EXPECT_EQ(t.form.value(1), "=");
  EXPECT_EQ(t.form.fieldError, 0);
  EXPECT_EQ(t.rig.cells(5, 36, 3), "   ");
  Typed letters(R, kCodes);
  EXPECT_TRUE(letters.run("ESC\r"));
  EXPECT_EQ(letters.form.value(1), "ESC");
}

TEST(FormEngine, TheDrawnPageIsShownWhenInputStarts) {
  Typed t(C);
  t.rig.rt.usePages = true;
  drawFrame(t.rig.rt);  // flips: draws on page 1 while page 0 stays in view
  ASSERT_EQ(t.rig.h.machine.screen.visiblePage(), 0);
  t.load(kSample);
  EXPECT_EQ(t.rig.h.machine.screen.visiblePage(), 0);
  EXPECT_FALSE(t.run(""));
  EXPECT_EQ(t.rig.h.machine.screen.visiblePage(), 1);
  EXPECT_EQ(t.rig.h.shownRow(5).substr(12, 11), std::string(" Code ") + kStart + "AB " + kEnd);
}

TEST(FormEngine, DemoKeysComeFromTheScript) {
  Typed t(C, kSample);
  t.rig.h.session.demoScript = "SCRIPT1.FIL";
  t.rig.h.session.demoSpeed = "500";
  t.rig.h.script.open = true;
  // "XYZ" fills field 1, an empty line gives no key, "N" fills field 3, TAB (byte 137) goes
  // round to field 1, "Q" is typed there, then fields 3 and 4 by TAB, RETURN as byte 141.
  t.rig.h.script.content = "XYZ\r\n\r\nN\r\n\x89Q\x89\x89ok\x8d\r\n";
  t.rig.h.keys.type("Q");  // the keyboard is not read
  EXPECT_TRUE(t.rig.edit(t.form));
  EXPECT_EQ(t.form.value(1), "QYZ");
  EXPECT_EQ(t.form.value(3), "N");
  EXPECT_EQ(t.form.value(4), "ok");
  EXPECT_EQ(t.rig.h.keys.remaining(), 1u);
}

TEST(FormEngine, SwitchedOffFieldsAreNeitherDrawnNorReached) {
  FormRig rig(R);
  Form form(rig.rt);
  form.loadForm(kSample);
  form.switchOff(3);
  form.currentField = 1;
  form.drawForm();
  EXPECT_EQ(rig.row(7), std::string(80, ' '));
  rig.h.keys.type("\t");
  EXPECT_FALSE(rig.edit(form));
  EXPECT_EQ(form.currentField, 4);
}

// A menu option field with F1 enabled: F1 ends the input whatever the check found.
constexpr FormSpec kOptionWithF1[] = {{"14260106", " Option ", ""}, {"END", "", ""}};

TEST(FormEngine, EditUntilValidRunsAgainAfterAnInvalidEndAndKeepsTheChange) {
  struct Case {
    const char* before;  // keys up to F1, which ends the input on an invalid "7"
    const char* after;   // keys of the next run
    bool ended;          // editUntilValid returned (true) or still waited (false)
    bool valid;          // returned true: not left with ESC
    const char* value;
    int formChanged;
  };
  for (Case c : {Case{"7", "3\r", true, true, "3", 1}, Case{"7", "\x1b", true, false, "7", 1},
                 Case{"7", "", false, false, "7", 1}, Case{"", "", false, false, "", 0},
                 Case{"3", "\r", true, true, "3", 1}}) {
    Typed t(C, kOptionWithF1);
    t.form.keyMask = "1000000001";
    t.rig.h.keys.type(c.before);
    t.rig.h.keys.pressExt(scan::F1);
    t.rig.h.keys.type(c.after);
    bool valid = false;
    bool ended = true;
    try {
      valid = t.form.editUntilValid();
    } catch (const NoMoreKeys&) {
      ended = false;
    }
    EXPECT_EQ(ended, c.ended) << c.before << "|" << c.after;
    if (!ended) {
      // Still waiting in the field: the invalid value's message stays on row 24.
      EXPECT_TRUE(t.rig.rowShowsMessage(1)) << c.before;
      continue;
    }
    EXPECT_EQ(valid, c.valid) << c.before << "|" << c.after;
    EXPECT_EQ(t.form.value(1), c.value) << c.before << "|" << c.after;
    // What was typed in the first run still counts as a change after the second.
    EXPECT_EQ(t.form.formChanged, c.formChanged) << c.before << "|" << c.after;
  }
}

TEST(FormEngine, ReadFieldTextDropsOnlyTrailingBlanks) {
  FormRig rig(C);
  rig.h.machine.screen.writeAt(3, 10, " A B  ");
  EXPECT_EQ(readFieldText(rig.h.machine.screen, 3, 10, 6), " A B");
  EXPECT_EQ(readFieldText(rig.h.machine.screen, 3, 20, 6), "");
}

}  // namespace
}  // namespace kv6::test
