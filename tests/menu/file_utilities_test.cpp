// The file utilities: the utility menu, rename, delete and copy of each kind over the file
// chooser, projects as the pair .KVP/.KVT, the copy item by item and record by record, drive
// changes, the refusals (32, 44, 45, 27) and failures that must not report success.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/calendar_file.h"
#include "common/datafile.h"
#include "common/frame.h"
#include "common/task_file.h"
#include "menu/file_utilities.h"
#include "menu/file_utility_copy.h"
#include "platform/file_lock.h"
#include "common/colours.h"
#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::Harness;
using test::kEsc;
using test::kTab;
using test::linesOf;

// Steps back one field. A form opens in its name field, so this key is how the tests reach the
// drive field on the row above it.
const Key kShiftTab = Key::ext(scan::ShiftTab);

// Runs the utility menu alone, as the main menu program does, and returns to the system when
// the user leaves it.
struct UtilitiesProgram : Program {
  using Program::Program;
  // The line after runFileUtilities is reached when the user leaves the utility menu, so the flag
  // tells that ending apart from a run that stopped because the typed keys were used up.
  // quitToSystem then ends the run without starting another program.
  void run() override {
    Runtime rt(context(), ProgramId::KV6C);
    startProgram(rt);
    menu::runFileUtilities(rt);
    left = true;
    quitToSystem();
  }
  // Static because the registry's factory builds the program during the run and the tests never
  // hold the object. The value outlives a run, so the AtUtilities constructor clears it before
  // each test case.
  static inline bool left = false;
};

// Registers the small program above under the main menu's own id. Running "KV6C" with this
// registry therefore goes straight to the utility menu, with no title screen or main menu to type
// through.
ProgramRegistry utilitiesOnly() {
  ProgramRegistry r;
  r.add("KV6C", [](Context& c) { return std::make_unique<UtilitiesProgram>(c); });
  return r;
}

// A session as the utility menu expects to find it: B is the data drive the forms start on, and
// the version and installation text are what calendarFileText writes into a calendar. Files and
// keys are prepared first and then go() runs; a second visit needs a second object or more queued
// keys.
struct AtUtilities : test::MenuHarness {
  AtUtilities() {
    session.dataDrive = "B";
    session.formatVersion = "2.0";
    session.installationText = "TEST INSTALLATION";
    UtilitiesProgram::left = false;
  }
  // true when the user left the utility menu; false when the keys ran out on a form.
  bool go() { return run("KV6C", utilitiesOnly()); }
  // Queues the keys for later and runs nothing. One ESC on the utility menu leaves it. On a form
  // it goes back to the menu, so leaving altogether from there takes two, and a disk-error
  // dialogue uses up one more.
  void esc(int n = 1) {
    for (int k = 0; k < n; ++k) keys.press(kEsc);
  }
  // Columns 2 to 10 of the message row. With no message showing, this is nine blanks and not an
  // empty string, which a comparison has to allow for.
  std::string message() { return row(24).substr(1, 9); }  // "ERROR-032"
  // The cells of `row` from column `col` for the length of `text`.
  std::string at(int r, int col, std::string_view text) const {
    // Screen columns count from 1 and the row string from 0. Taking the length from the expected
    // text means that its leading and trailing blanks are compared too.
    return row(r).substr(static_cast<std::size_t>(col - 1), text.size());
  }
  // Looks through slots 1 to 20 of the session's error numbers; slot 0 is not looked at. This
  // shows that an error was recorded even after the screen has moved on and row 24 no longer
  // carries it.
  bool logged(int error) const {
    for (int k = 1; k <= 20; ++k)
      if (session.errorNumbers[k] == error) return true;
    return false;
  }
  // Names of the files in a drive's folder (temporary files included).
  std::vector<std::string> folderOf(char drive) {
    // Reads the real folder behind the drive letter, so leftovers that the program would not list
    // are seen as well. A drive whose folder was never made gives an empty list. The lock file is
    // left out because it belongs to the locking and not to the user's files, and the names are
    // sorted because directory order is unspecified.
    std::vector<std::string> out;
    std::filesystem::path p = folder.path() / std::string(1, drive);
    if (!std::filesystem::exists(p)) return out;
    for (const auto& e : std::filesystem::directory_iterator(p))
      if (e.path().filename() != kLockFileName) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// ---- Fixtures ----

// A definition file of `release` ("2.0" writes all twelve lines, "1.0" eight).
std::string definitionBytes(const std::string& release, const std::string& name) {
  // Release and installation share one line, so the twelve lines hold thirteen items, and a copy
  // with one item a line has one line more than its source. Any release other than "1.0",
  // including an unknown or empty one, gets the four extra lines.
  DataFileWriter w;
  w.line({"PROJECT"});
  w.line({release, "SOME INSTALLATION"});
  w.line({name + " PROJECT"});
  w.line({"A. LEADER"});
  w.line({"110386"});
  w.line({"OFFICE"});
  w.line({"STAFF"});
  w.line({"D"});
  if (release != "1.0") {
    w.line({"Y"});
    w.line({""});
    w.line({" 12"});
    w.line({" 40"});
  }
  return w.bytes();
}

// Values depend on n so that records exchanged, repeated or dropped show up in a byte comparison.
// Durations run from 1 to 7: task 6 gets 6 % 7 + 1 = 7 and task 7 gets 1. From task 2 on, each
// task depends on the one before it. Dependencies and resource codes are filled from index 1.
TaskRecord taskOf(int n) {
  TaskRecord t;
  t.taskNumber = static_cast<int16_t>(n);
  t.description = "Task " + std::to_string(n);
  t.duration = static_cast<float>(n % 7 + 1);
  t.cost = 100.0f * n;
  if (n > 1) t.dependencies[1] = static_cast<int16_t>(n - 1);
  for (int r = 1; r <= kResourceSlots; ++r) t.resourceCodes[r] = "    ";
  t.reference = "R" + std::to_string(n);
  return t;
}

// `tasks` records, the end record, then `junk` records the copy must leave behind.
std::string taskFileOf(int tasks, bool oldLayout, int junk = 0, bool withEnd = true) {
  // The end record is the last task again with its description replaced by the marker, so the
  // description is what tells it from a task. With no tasks it is built from task 0, which gives a
  // file holding the end record alone. The records after it are numbered from 901, which keeps
  // them distinct from real tasks.
  std::string bytes;
  auto encode = [&](const TaskRecord& t) {
    return oldLayout ? encodeOldTaskRecord(t) : encodeTaskRecord(t);
  };
  for (int n = 1; n <= tasks; ++n) bytes += encode(taskOf(n));
  if (withEnd) {
    TaskRecord end = taskOf(tasks);
    end.description = std::string(kEndMarker);
    bytes += encode(end);
  }
  for (int n = 1; n <= junk; ++n) bytes += encode(taskOf(900 + n));
  return bytes;
}

// The path is given with its drive and without an extension; substr(2) drops the "B:" so that
// B:HOUSE gets the project name "HOUSE PROJECT". The task file uses the older record layout for
// release "1.0", which keeps the pair consistent.
void putProject(Harness& h, const std::string& path, const std::string& release = "2.0",
                int tasks = 3) {
  h.putFile(path + ".KVP", definitionBytes(release, path.substr(2)));
  h.putFile(path + ".KVT", taskFileOf(tasks, release == "1.0"));
}

// Flattens a file into its items regardless of how they share lines. Source and copy can then be
// compared by content even where their line breaks differ.
std::vector<std::string> itemsOf(const std::string& bytes) {
  DataFileReader r(bytes);
  std::vector<std::string> out;
  while (!r.atEnd()) out.push_back(r.next());
  return out;
}

// ---- The utility menu ----

TEST(FileUtilities, MenuShowsTheFiveKindsAndEscReturnsToTheCaller) {
  // A single ESC with no files on any drive: the menu itself needs none. The screen can still be
  // read after the program has ended, which is how the texts below are checked.
  AtUtilities h;
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_TRUE(UtilitiesProgram::left);
  EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ");
  const char* lines[] = {" 1  Calendar Files     ", " 2  Resource Files     ",
                         " 3  Project Files      ", " 4  Device Profiles    ",
                         " 5  Report Definitions "};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(h.row(6 + k).substr(29, 23), lines[k]) << k;
  EXPECT_EQ(h.at(13, 3, "             Enter Option: "), "             Enter Option: ");
  EXPECT_EQ(h.at(14, 3, " (R)ename,(D)elete,(C)opy: "), " (R)ename,(D)elete,(C)opy: ");
  EXPECT_EQ(h.row(18).substr(7, 68),
            " Enter The Option And Function You Wish To Perform And Press RETURN ");
  EXPECT_EQ(h.machine.screen.charAt(25, 2), 'E') << "the frame's footer";
}

TEST(FileUtilities, FunctionLeftEmptyIsRefusedWith44AndTheCursorGoesToIt) {
  AtUtilities h;
  h.keys.type("3");          // fills the option field and moves on to the function field
  h.keys.press(kShiftTab);   // back to the option field, function still empty
  // RETURN is pressed in the option field, which is valid, so the refusal can only come from the
  // function field further down. The cursor has to move there to show the user what is missing.
  h.keys.type("\r");
  EXPECT_FALSE(h.go());
  EXPECT_EQ(h.message(), "ERROR-044");
  EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ") << "no utility was started";
  EXPECT_EQ(h.machine.screen.cursorRow(), 14);
  EXPECT_EQ(h.machine.screen.cursorCol(), 31);
}

TEST(FileUtilities, OptionAndFunctionChooseTheFormAndTitle) {
  struct Case {
    const char* typed;
    const char* title;
    const char* sentence;  // row 4 from column 3
    int nameRow;
    const char* nameLabel;
  };
  // Only a project exists on B, so the other kinds show the sentence for an empty list, and the
  // form still opens. Rename and copy ask for the name on row 20 and the new name on row 21;
  // delete has a single name, on row 21. The last case shows that the function letter may be lower
  // case.
  const Case cases[] = {
      {"1R\r", " RENAME UTILITY ", " There Are No CALENDAR Files", 20,
       " Name Or Number Of File To Rename "},
      {"2D\r", " DELETE UTILITY ", " There Are No RESOURCE Files", 21,
       " Name Or Number Of File To Delete "},
      {"3C\r", " COPY UTILITY ", " The Following PROJECT Files", 20,
       " Name Or Number Of File To Copy "},
      {"4R\r", " RENAME UTILITY ", " There Are No DEVICE Files", 20,
       " Name Or Number Of File To Rename "},
      {"5d\r", " DELETE UTILITY ", " There Are No REPORT Files", 21,
       " Name Or Number Of File To Delete "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AtUtilities h;
    putProject(h, "B:HOUSE");
    h.keys.type(c.typed);
    EXPECT_FALSE(h.go());
    const std::string title(c.title);
    EXPECT_EQ(h.row(2).substr(31, title.size()), title);
    const std::string sentence(c.sentence);
    EXPECT_EQ(h.row(4).substr(2, sentence.size()), sentence);
    const std::string label(c.nameLabel);
    // Labels are set flush right: the last character is in column 38 whatever the length, and the
    // field begins in column 40. The 34 characters of the rename label therefore start at column
    // 5.
    EXPECT_EQ(h.row(c.nameRow).substr(39 - 1 - label.size(), label.size()), label);
    EXPECT_EQ(h.row(c.nameRow - 1)[39], 'B') << "the drive field holds the data drive";
    EXPECT_EQ(h.machine.screen.cursorRow(), c.nameRow) << "the form starts in the name field";
  }
}

TEST(FileUtilities, OptionAndFunctionOutsideTheirRulesAreRefused) {
  struct Case {
    const char* typed;
    const char* message;
    int cursorRow;  // the field refused
  };
  // Each field is one character wide, so in "19" the 1 is a good option and the 9 lands in the
  // function field, where it is refused with 44. A blank is no function either. Options 0 and 6
  // lie just outside the range of 1 to 5 and are refused with 1, the cursor going back to row 13.
  const Case cases[] = {
      {"6R\r", "ERROR-001", 13}, {"0C\r", "ERROR-001", 13}, {"1X\r", "ERROR-044", 14},
      {"2 \r", "ERROR-044", 14}, {"19\r", "ERROR-044", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AtUtilities h;
    h.keys.type(c.typed);
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.message(), c.message);
    if (std::string(c.message) == "ERROR-001") {
      EXPECT_NE(h.row(24).find("HIGHEST NUMBER IS 05"), std::string::npos) << h.row(24);
    }
    EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ") << "no utility was started";
    EXPECT_EQ(h.machine.screen.cursorRow(), c.cursorRow);
  }
}

TEST(FileUtilities, MenuTextsAndResultLineInTheirColours) {
  AtUtilities h;
  // Colour mode is set before the run so that the roles have different attributes. The expected
  // values come from roleAttr and not from fixed numbers, so a change of palette does not break
  // the test.
  h.session.displayMode = "C";
  h.putFile("B:ONE.KVC", "one");
  h.keys.type("1D\rONE\r");
  EXPECT_FALSE(h.go());
  auto attr = [&](int r, int c) { return h.machine.screen.attrAt(r, c); };
  const uint8_t title = roleAttr(ColourRole::Title, true);
  EXPECT_EQ(attr(2, 32), title);
  for (int r = 6; r <= 10; ++r) EXPECT_EQ(attr(r, 31), title) << r;
  // The text begins with a blank in column 30; the attribute is read one column on, at the first
  // visible letter. The title and the row 18 text are sampled in the same way.
  EXPECT_EQ(h.at(16, 30, " B:ONE File Deleted "), " B:ONE File Deleted ");
  EXPECT_EQ(attr(16, 31), roleAttr(ColourRole::Accent, true));
  EXPECT_EQ(attr(18, 9), roleAttr(ColourRole::Prompt, true));
  // Without these two checks the colour test could pass with everything drawn in one attribute,
  // because roles sharing a colour would satisfy the comparisons above.
  EXPECT_NE(roleAttr(ColourRole::Accent, true), title) << "the roles can be told apart";
  EXPECT_NE(roleAttr(ColourRole::Prompt, true), title);
}

// ---- Rename and delete ----

struct KindCase {
  // The menu option with the file extension it works on. Rename and delete both run over the whole
  // table, so a new kind has to be added here to be covered by them.
  const char* option;
  const char* ext;
};
const KindCase kKinds[] = {{"1", "KVC"}, {"2", "KVR"}, {"3", "KVP"}, {"4", "KVO"}, {"5", "KVS"}};

// CHARLIE, ALPHA and BRAVO of the kind (listed ALPHA, BRAVO, CHARLIE), each holding its name;
// for projects each with its task file.
void putThreeFiles(Harness& h, const std::string& ext) {
  // Written out of alphabetical order on purpose: number 2 means BRAVO only if the list is sorted.
  // Each file holds its own name, so the content shows afterwards which file was really moved. The
  // task files hold a different text, which would reveal a definition and a task file being
  // exchanged.
  for (const char* name : {"CHARLIE", "ALPHA", "BRAVO"}) {
    h.putFile("B:" + std::string(name) + "." + ext, std::string("\"") + name + "\"\r\n");
    if (ext == "KVP") h.putFile("B:" + std::string(name) + ".KVT", std::string("tasks of ") + name);
  }
}

TEST(FileUtilities, RenameOfTheSecondListedFileOfEveryKind) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.ext);
    AtUtilities h;
    const std::string ext(k.ext);
    const bool project = ext == "KVP";
    putThreeFiles(h, ext);
    h.keys.type(std::string(k.option) + "R\r");
    h.keys.type("2");  // sorted: ALPHA, BRAVO, CHARLIE
    h.keys.press(kTab);
    h.keys.type("DELTA\r");
    h.esc();
    EXPECT_TRUE(h.go());
    EXPECT_FALSE(h.hasFile("B:BRAVO." + ext));
    EXPECT_EQ(h.readFile("B:DELTA." + ext), "\"BRAVO\"\r\n");
    EXPECT_TRUE(h.hasFile("B:ALPHA." + ext));
    EXPECT_TRUE(h.hasFile("B:CHARLIE." + ext));
    if (project) {
      EXPECT_FALSE(h.hasFile("B:BRAVO.KVT"));
      EXPECT_EQ(h.readFile("B:DELTA.KVT"), "tasks of BRAVO");
      EXPECT_EQ(h.readFile("B:ALPHA.KVT"), "tasks of ALPHA");
    } else {
      // Kinds other than projects are single files, so renaming one must not produce a task file
      // under the new name.
      EXPECT_FALSE(h.hasFile("B:DELTA.KVT"));
    }
    EXPECT_EQ(h.at(16, 25, " B:BRAVO File Renamed To B:DELTA "), " B:BRAVO File Renamed To B:DELTA ");
  }
}

TEST(FileUtilities, DeleteOfTheSecondListedFileOfEveryKind) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.ext);
    AtUtilities h;
    const std::string ext(k.ext);
    const bool project = ext == "KVP";
    putThreeFiles(h, ext);
    h.keys.type(std::string(k.option) + "D\r");
    h.keys.type("2\r");
    h.esc();
    EXPECT_TRUE(h.go());
    EXPECT_FALSE(h.hasFile("B:BRAVO." + ext));
    EXPECT_TRUE(h.hasFile("B:ALPHA." + ext));
    EXPECT_TRUE(h.hasFile("B:CHARLIE." + ext));
    EXPECT_EQ(h.hasFile("B:BRAVO.KVT"), false);
    if (project) {
      EXPECT_TRUE(h.hasFile("B:ALPHA.KVT"));
      EXPECT_TRUE(h.hasFile("B:CHARLIE.KVT"));
    }
    // The delete result starts in column 30, while the rename and copy results start in column 25
    // because they are longer. The tests below that read row 16 depend on these two positions.
    EXPECT_EQ(h.at(16, 30, " B:BRAVO File Deleted "), " B:BRAVO File Deleted ");
  }
}

TEST(FileUtilities, ResultLineIsShownOnceOnly) {
  AtUtilities h;
  h.putFile("B:ONE.KVC", "x");
  h.keys.type("1D\rONE\r");  // deleted: the menu shows the result line
  // The single ESC that follows is used by the delete form, so the run stops on the menu, drawn a
  // second time. Row 16 must then be blank, or the user would take the old deletion for a new one.
  h.keys.type("1D\r");        // the delete form again, left with ESC
  h.esc();
  EXPECT_FALSE(h.go());
  EXPECT_FALSE(h.hasFile("B:ONE.KVC"));
  EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ");
  EXPECT_EQ(h.row(16), std::string(80, ' ')) << "the result line was shown before";
}

TEST(FileUtilities, DeleteOfAProjectWithoutTaskFileStillDeletesTheDefinition) {
  AtUtilities h;
  // A definition alone can still be deleted, and the result line reports plain success. Rename and
  // copy treat the same missing task file as a failure with message 32, since they would otherwise
  // produce half a project.
  h.putFile("B:LONELY.KVP", definitionBytes("2.0", "LONELY"));
  h.keys.type("3D\rLONELY\r");
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_FALSE(h.hasFile("B:LONELY.KVP"));
  EXPECT_EQ(h.at(16, 30, " B:LONELY File Deleted "), " B:LONELY File Deleted ");
}

TEST(FileUtilities, NewNamesTypedWithBlanksOrInLowerCase) {
  struct Case {
    const char* typed;
    const char* target;
    const char* result;
  };
  // Blanks are dropped wherever they stand, also around the colon, and letters are raised to upper
  // case before the name is used: " A : X " becomes A:X. The result line shows the name in its
  // final form and not as it was typed.
  const Case cases[] = {
      {"1R\rONE\tMY CAL\r", "B:MYCAL.KVC", " B:ONE File Renamed To B:MYCAL "},
      {"1R\rone\tnew one\r", "B:NEWONE.KVC", " B:ONE File Renamed To B:NEWONE "},
      {"1C\rONE\ta:my cal\r", "A:MYCAL.KVC", " B:ONE File Copied To A:MYCAL "},
      {"1C\r1\t A : X \r", "A:X.KVC", " B:ONE File Copied To A:X "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AtUtilities h;
    h.putFile("B:ONE.KVC", "\"one\"\r\n");
    h.keys.type(c.typed);
    h.esc();
    EXPECT_TRUE(h.go());
    EXPECT_EQ(h.readFile(c.target), "\"one\"\r\n");
    const std::string result(c.result);
    EXPECT_EQ(h.row(16).substr(24, result.size()), result);
  }
}

TEST(FileUtilities, ProjectRenameKeepsThePairOrRefusesIt) {
  struct Case {
    const char* what;
    bool taskFile;       // B:HOUSE.KVT is there
    bool strayTaskFile;  // B:VILLA.KVT is there without its definition
    const char* message;
    const char* result;  // "" when the form stays up
  };
  // The two refusals end in different places. A missing task file cannot be put right on the form,
  // so the utility menu comes back with a result line as well as the message. A new name already
  // taken can be typed again, so the form stays up and there is no result.
  const Case cases[] = {
      {"no task file", false, false, "ERROR-032", " B:HOUSE Not Renamed: Task File Not Found "},
      {"a stray task file has the new name", true, true, "ERROR-045", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtUtilities h;
    h.putFile("B:HOUSE.KVP", definitionBytes("2.0", "HOUSE"));
    if (c.taskFile) h.putFile("B:HOUSE.KVT", "house tasks");
    if (c.strayTaskFile) h.putFile("B:VILLA.KVT", "stray tasks");
    h.keys.type("3R\rHOUSE\tVILLA\r");
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.message(), c.message);
    const std::string result(c.result);
    if (result.empty()) {
      EXPECT_EQ(h.at(2, 32, " RENAME UTILITY "), " RENAME UTILITY ");
    } else {
      EXPECT_EQ(h.row(16).substr(24, result.size()), result);
    }
    // In both cases the definition must be untouched under its old name and absent under the new
    // one, which shows that the task files are looked at before the first file is renamed.
    EXPECT_EQ(h.readFile("B:HOUSE.KVP"), definitionBytes("2.0", "HOUSE"));
    EXPECT_FALSE(h.hasFile("B:VILLA.KVP"));
    EXPECT_EQ(h.hasFile("B:HOUSE.KVT"), c.taskFile);
    if (c.strayTaskFile) {
      EXPECT_EQ(h.readFile("B:VILLA.KVT"), "stray tasks");
    }
  }
}

TEST(FileUtilities, ProjectCopyOntoAStrayTaskFileIsRefused) {
  struct Case {
    const char* newName;
    const char* strayPath;
  };
  // The stray file has no definition, so the chooser would not list it and the new name looks
  // free. The check has to be made on the drive named with the new name, and hence one case on the
  // data drive and one on A.
  for (Case c : {Case{"VILLA", "B:VILLA.KVT"}, Case{"A:VILLA", "A:VILLA.KVT"}}) {
    SCOPED_TRACE(c.newName);
    AtUtilities h;
    putProject(h, "B:HOUSE");
    h.putFile(c.strayPath, "stray tasks");
    h.keys.type(std::string("3C\rHOUSE\t") + c.newName + "\r");
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.message(), "ERROR-045");
    EXPECT_EQ(h.machine.screen.cursorRow(), 21);
    EXPECT_EQ(h.readFile(c.strayPath), "stray tasks");
    EXPECT_FALSE(h.hasFile("B:VILLA.KVP"));
    EXPECT_FALSE(h.hasFile("A:VILLA.KVP"));
  }
}

TEST(FileUtilities, AListedNameTheFormsWouldRefuseIsChosenByItsNumber) {
  struct Case {
    const char* typed;  // after the option
    const char* result;
    const char* after;  // the file afterwards, "" when gone
  };
  // The forms refuse a typed name with a dash, but a file with such a name can already be on the
  // disk. Choosing by number is the way to reach it, and the name rules then apply to the new name
  // alone.
  const Case cases[] = {
      {"R\r1\tMYCAL\r", " B:MY-CAL File Renamed To B:MYCAL ", "B:MYCAL.KVC"},
      {"C\r1\tMYCAL\r", " B:MY-CAL File Copied To B:MYCAL ", "B:MYCAL.KVC"},
      {"D\r1\r", " B:MY-CAL File Deleted ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AtUtilities h;
    h.putFile("B:MY-CAL.KVC", "\"CALENDAR\"\r\n");
    h.keys.type(std::string("1") + c.typed);
    h.esc();
    EXPECT_TRUE(h.go());
    const std::string result(c.result);
    EXPECT_EQ(h.row(16).substr(std::string(c.after).empty() ? 29 : 24, result.size()), result);
    if (!std::string(c.after).empty()) {
      EXPECT_EQ(h.readFile(c.after), "\"CALENDAR\"\r\n");
    }
    // Of the three functions, only copy leaves the source in place; the first typed letter tells
    // which one ran.
    EXPECT_EQ(h.hasFile("B:MY-CAL.KVC"), std::string(c.typed)[0] == 'C');
  }
}

// ---- Refusals ----

TEST(FileUtilities, RefusalsOfTheFunctionForm) {
  struct Case {
    const char* what;
    const char* typed;  // after the option and function
    const char* function;
    const char* message;
    int cursorRow;
  };
  // The list holds ONE as number 1 and TWO as number 2, so 3 is beyond it. Row 20 means that the
  // chosen name was refused and row 21 the new name, except on the delete form, where row 21 is
  // its only name. Rename takes no drive at all, even a valid one, while copy refuses a drive only
  // when it is malformed. Names are limited to eight characters, so nine are refused.
  const Case cases[] = {
      {"chosen file missing", "NOSUCH\tNEWNAME\r", "R", "ERROR-032", 20},
      {"rename onto a listed name", "1\tTWO\r", "R", "ERROR-045", 21},
      {"rename with empty new name", "1\r", "R", "ERROR-032", 21},
      {"rename new name with a drive", "1\tA:NEW\r", "R", "ERROR-027", 21},
      {"copy onto the same name", "ONE\tONE\r", "C", "ERROR-045", 21},
      {"copy onto an existing file of another drive", "ONE\tA:KEEP\r", "C", "ERROR-045", 21},
      {"copy with empty new name", "ONE\r", "C", "ERROR-032", 21},
      {"copy new name with a bad drive", "ONE\t1:NEW\r", "C", "ERROR-027", 21},
      {"copy new name with a drive and no name", "ONE\tA:\r", "C", "ERROR-032", 21},
      {"copy new name of nine letters", "ONE\tABCDEFGHI\r", "C", "ERROR-027", 21},
      {"copy new name with a second colon", "ONE\tA:B:C\r", "C", "ERROR-027", 21},
      {"rename new name with a dash", "1\tMY-CAL\r", "R", "ERROR-027", 21},
      {"rename new name with an underline", "1\tMY_CAL\r", "R", "ERROR-027", 21},
      {"delete of a missing file", "NOSUCH\r", "D", "ERROR-032", 21},
      {"list number beyond the list", "3\r", "D", "ERROR-028", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtUtilities h;
    h.putFile("B:ONE.KVC", "one");
    h.putFile("B:TWO.KVC", "two");
    h.putFile("A:KEEP.KVC", "keep");
    h.keys.type(std::string("1") + c.function + "\r" + c.typed);
    EXPECT_FALSE(h.go()) << "the form waits again";
    EXPECT_EQ(h.message(), c.message);
    EXPECT_EQ(h.machine.screen.cursorRow(), c.cursorRow);
    // Comparing the whole folder, and not just the expected names, also catches a file created
    // under a refused name or a temporary file left behind.
    EXPECT_EQ(h.folderOf('B'), (std::vector<std::string>{"ONE.KVC", "TWO.KVC"}));
    EXPECT_EQ(h.readFile("A:KEEP.KVC"), "keep");
    EXPECT_EQ(h.readFile("B:ONE.KVC"), "one");
  }
}

TEST(FileUtilities, ChosenFileMissingThenCorrectedGoesAhead) {
  AtUtilities h;
  h.putFile("B:ONE.KVC", "one");
  h.keys.type("1R\rNOSUCH\tNEW\r");
  // Back in the name field: the wrong name is typed over.
  h.keys.type("ONE   ");
  // The three blanks after ONE overwrite the rest of NOSUCH, which would otherwise stay in the
  // field. The new name is not typed again: a refused form keeps its other entries.
  h.keys.type("\r");
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_EQ(h.readFile("B:NEW.KVC"), "one");
  EXPECT_FALSE(h.hasFile("B:ONE.KVC"));
}

TEST(FileUtilities, FormLeftWithoutTypingOrWithEscDoesNothing) {
  // RETURN on an empty name and ESC both leave the form for the utility menu. Nothing was done, so
  // the result row stays blank, and with no further ESC typed the run stops at the menu.
  for (const char* keys : {"1R\r\r", "1C\r\x1b"}) {
    SCOPED_TRACE(keys);
    AtUtilities h;
    h.putFile("B:ONE.KVC", "one");
    h.keys.type(keys);
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ");
    EXPECT_EQ(h.row(16), std::string(80, ' '));
    EXPECT_EQ(h.folderOf('B'), (std::vector<std::string>{"ONE.KVC"}));
  }
}

// ---- Drives ----

TEST(FileUtilities, DriveChangedWithEmptyNamesListsTheNewDrive) {
  AtUtilities h;
  h.putFile("B:ONBEE.KVR", "b");
  h.putFile("C:SEEONE.KVR", "c1");
  h.putFile("C:SEETWO.KVR", "c2");
  // Normally RETURN on an empty name leaves the form. After the drive letter has been changed it
  // shows the new drive's files instead and the form stays, so the user can look before choosing.
  h.keys.type("2R\r");
  h.keys.press(kShiftTab);
  h.keys.type("C\r");  // the full drive field moves on to the empty name field
  EXPECT_FALSE(h.go());
  EXPECT_EQ(h.at(4, 3, " The Following RESOURCE Files Are Contained On The `C' Disk: "), " The Following RESOURCE Files Are Contained On The `C' Disk: ");
  EXPECT_EQ(h.at(7, 3, "  1 SEEONE       2 SEETWO   "), "  1 SEEONE       2 SEETWO   ");
  EXPECT_EQ(h.row(19)[39], 'C');
  EXPECT_EQ(h.at(2, 32, " RENAME UTILITY "), " RENAME UTILITY ");

  // The list number now names a file of drive C.
  AtUtilities again;
  again.putFile("B:ONBEE.KVR", "b");
  again.putFile("C:SEEONE.KVR", "c1");
  again.putFile("C:SEETWO.KVR", "c2");
  again.keys.type("2R\r");
  again.keys.press(kShiftTab);
  // Number 2 exists only on drive C, as B has a single file. A form still working from its old
  // list would refuse it. The new name carries no drive and so stays on C with the file.
  again.keys.type("C\r2\tNEWNAME\r");
  again.esc();
  EXPECT_TRUE(again.go());
  EXPECT_EQ(again.readFile("C:NEWNAME.KVR"), "c2");
  EXPECT_FALSE(again.hasFile("C:SEETWO.KVR"));
  EXPECT_EQ(again.readFile("B:ONBEE.KVR"), "b");
  EXPECT_EQ(again.at(16, 25, " C:SEETWO File Renamed To C:NEWNAME "), " C:SEETWO File Renamed To C:NEWNAME ");
}

TEST(FileUtilities, NameTypedWithANewDriveLetterIsTakenFromThatDrive) {
  AtUtilities h;
  h.putFile("B:SAME.KVS", "on b");
  h.putFile("C:SAME.KVS", "on c");
  h.keys.type("5D\r");
  h.keys.press(kShiftTab);
  // No RETURN between the drive and the name, so the new drive's list is never asked for. The name
  // must still be looked up on C; a file of the same name on B would otherwise be deleted by
  // mistake.
  h.keys.type("CSAME\r");  // drive C, then the name
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_FALSE(h.hasFile("C:SAME.KVS"));
  EXPECT_EQ(h.readFile("B:SAME.KVS"), "on b");
  EXPECT_EQ(h.at(16, 30, " C:SAME File Deleted "), " C:SAME File Deleted ");
}

// ---- Copy ----

TEST(FileUtilities, CalendarCopiedToAnotherDriveReadsBackUnchanged) {
  AtUtilities h;
  // Flags and holidays are changed from the defaults, counting from index 1, so that reading the
  // copy back cannot pass merely by returning a default calendar. Flag 6 is Saturday, normally a
  // day off.
  CalendarInput cal = defaultCalendar();
  cal.workDayFlags[6] = "W";
  cal.holidays[1] = "010187";
  cal.holidays[2] = "070487";
  cal.holidays[3] = "122587";
  h.putFile("B:OFFICE.KVC", calendarFileText(cal, h.session));
  h.keys.type("1C\rOFFICE\tA:OFFICE\r");
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_EQ(h.at(16, 25, " B:OFFICE File Copied To A:OFFICE "), " B:OFFICE File Copied To A:OFFICE ");

  const std::string copy = h.readFile("A:OFFICE.KVC");
  const std::vector<std::string> items = itemsOf(h.readFile("B:OFFICE.KVC"));
  ASSERT_EQ(copy.substr(copy.size() - 2), "\r\n") << "the last item's line is ended too";
  const std::vector<std::string> lines = linesOf(copy);
  // The counts must agree before the loop starts, as it uses one index for both lists.
  ASSERT_EQ(lines.size(), items.size()) << "one item a line";
  for (std::size_t k = 0; k < items.size(); ++k) EXPECT_EQ(lines[k], "\"" + items[k] + "\"") << k;

  CalendarInput read;
  ASSERT_TRUE(parseCalendarFile(copy, read));
  EXPECT_EQ(read.workDayFlags, cal.workDayFlags);
  EXPECT_EQ(read.holidays, cal.holidays);
  EXPECT_EQ(h.readFile("B:OFFICE.KVC"), calendarFileText(cal, h.session)) << "source untouched";
}

// The calendar definition screen of the main menu program for a calendar on `drive`.
std::vector<std::string> calendarScreenOf(test::MenuHarness& h, char drive) {
  // Shift+Tab moves from the name to the drive field, the letter fills it, and OFFICE then goes
  // into the name. The keys run out with the definition on the screen, and that is the screen read
  // here.
  h.keys.type("2\r");
  h.keys.press(kShiftTab);
  h.keys.type(std::string(1, drive) + "OFFICE\r");
  EXPECT_FALSE(h.run("KV6C"));
  EXPECT_EQ(h.at(4, 3, 20), std::string(" File Name: ") + drive + ":OFFICE");
  std::vector<std::string> rows;
  // Row 4 is left out because it names the drive, and row 24 because it is the message line. What
  // remains has to be identical for a calendar and its copy on another drive.
  for (int r = 5; r <= 23; ++r) rows.push_back(h.row(r));
  return rows;
}

TEST(FileUtilities, CalendarCopiedThroughTheMainMenuShowsTheSameDefinition) {
  CalendarInput cal = defaultCalendar();
  cal.workDayFlags[1] = "N";
  cal.workDayFlags[7] = "W";
  cal.holidays[1] = "010187";
  cal.holidays[2] = "052587";
  test::MenuHarness original;
  original.putFile("B:OFFICE.KVC", calendarFileText(cal, original.session));
  original.returnToMenu();
  const std::vector<std::string> shown = calendarScreenOf(original, 'B');

  test::MenuHarness h;
  h.putFile("B:OFFICE.KVC", calendarFileText(cal, h.session));
  h.returnToMenu();
  // Option 6 of the main menu opens the utilities. After the ESC the same run goes on in the main
  // menu with the keys that calendarScreenOf adds, so copying and opening the copy happen in one
  // session.
  h.keys.type("6\r1C\rOFFICE\tA:OFFICE\r");
  h.keys.press(kEsc);  // the utility menu, back to the main menu
  EXPECT_EQ(calendarScreenOf(h, 'A'), shown);
  // Guards against two blank screens comparing equal. The list starts at row 5, so index 10 is row
  // 15, the first row of holidays.
  EXPECT_NE(shown[15 - 5].find("052587"), std::string::npos) << "the holidays are on the screen";
}

TEST(FileUtilities, ItemsSpreadOverLinesAreCopiedOneALine) {
  // Readers do not care how items share lines; the copy writes one item per line.
  const std::string source = "\"RESOURCE\"\r\n\"ENG \",\"Engineer\", 12.5\r\n\"LAB \",\"\",\"a, b\"\x1a";
  const menu::ItemCopy c = menu::copyItems(source);
  EXPECT_EQ(c.items, 7);
  EXPECT_EQ(c.bytes,
            "\"RESOURCE\"\r\n\"ENG \"\r\n\"Engineer\"\r\n\"12.5\"\r\n\"LAB \"\r\n\"\"\r\n\"a, b\"\r\n");
  // The release item is simply the second one in the file. It means something for a project
  // definition, where it decides the task record length; for a resource file like this it is just
  // the first code.
  EXPECT_EQ(c.releaseItem, "ENG ");
  EXPECT_EQ(itemsOf(c.bytes), itemsOf(source));
  EXPECT_EQ(menu::copyItems("").bytes, "");
}

TEST(FileUtilities, ProjectCopiedWithTheRecordLengthOfItsRelease) {
  struct Case {
    const char* release;
    std::size_t recordLength;
  };
  // A release the package does not know is read by the scheduler as the older layout.
  for (Case c : {Case{"2.0", 122}, Case{"1.0", 100}, Case{"3.0", 100}, Case{"", 100}}) {
    SCOPED_TRACE(c.release);
    AtUtilities h;
    const int tasks = 25;  // two batches: 20, then 5 and the end record
    h.putFile("B:HOUSE.KVP", definitionBytes(c.release, "HOUSE"));
    // The source has 25 tasks, the end record and 4 records after it, 30 in all. The copy must
    // hold 26: 26 x 122 = 3172 bytes in the newer layout, 26 x 100 = 2600 in the older. A wrong
    // length would miss the end record, since the description would be sought at the wrong
    // offsets.
    const std::string source = taskFileOf(tasks, c.recordLength == 100, 4);
    h.putFile("B:HOUSE.KVT", source);
    h.keys.type("3C\rHOUSE\tCOPY\r");
    h.esc();
    EXPECT_TRUE(h.go());
    EXPECT_EQ(h.at(16, 25, " B:HOUSE File Copied To B:COPY "), " B:HOUSE File Copied To B:COPY ");

    const std::string copied = h.readFile("B:COPY.KVT");
    const std::size_t records = tasks + 1;
    ASSERT_EQ(copied.size(), records * c.recordLength) << "up to and including the end record";
    EXPECT_EQ(copied, source.substr(0, records * c.recordLength));
    // The description starts at the third byte of a record in either layout, so this reads the
    // marker from the last record copied.
    EXPECT_EQ(copied.substr(copied.size() - c.recordLength + 2, 7), "KV6-EOF");
    EXPECT_EQ(itemsOf(h.readFile("B:COPY.KVP")), itemsOf(h.readFile("B:HOUSE.KVP")));
    EXPECT_EQ(h.readFile("B:HOUSE.KVT"), source) << "source untouched";
  }
}

TEST(FileUtilities, TaskRecordsAreCopiedUpToTheEndRecordAcrossBatches) {
  struct Case {
    int tasks;
    int junk;
    bool withEnd;
    int expectedRecords;
    bool endFound;
  };
  // Chosen around the batch size of 20. With 19 tasks the end record is the last of the first
  // batch, with 20 it is the first of the second, and with 39 it closes the second. Without an end
  // record all whole records are copied and endFound is false, so the caller can refuse the
  // result.
  const Case cases[] = {
      {0, 0, true, 1, true},     {19, 2, true, 20, true},   {20, 2, true, 21, true},
      {39, 0, true, 40, true},   {45, 30, true, 46, true},  {7, 0, false, 7, false},
      {0, 0, false, 0, false},
  };
  for (bool old : {false, true}) {
    const int length = old ? 100 : 122;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.tasks) + (old ? " old" : " new"));
      const std::string source = taskFileOf(c.tasks, old, c.junk, c.withEnd);
      const menu::RecordCopy r = menu::copyTaskRecords(source, length);
      EXPECT_EQ(r.records, c.expectedRecords);
      EXPECT_EQ(r.endRecordFound, c.endFound);
      EXPECT_EQ(r.bytes, source.substr(0, static_cast<std::size_t>(c.expectedRecords * length)));
    }
  }
  // A record cut short at the end of the source is not copied.
  const std::string cut = taskFileOf(3, false, 0, false) + std::string(50, 'x');
  const menu::RecordCopy r = menu::copyTaskRecords(cut, 122);
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(r.bytes.size(), 3u * 122);
}

TEST(FileUtilities, ProjectThatCannotBeCopiedWholeIsReportedAndNothingIsWritten) {
  struct Case {
    const char* what;
    bool taskFile;
    bool endRecord;
    const char* result;
    const char* message;  // row 24 of the utility menu
  };
  // Both faults are found before anything is written, so no half of a copy appears. A missing task
  // file also puts message 32 on row 24, while a missing end record is told by the result line
  // alone, leaving row 24 blank.
  const Case cases[] = {
      {"no task file", false, false, " B:HOUSE Not Copied: Task File Not Found ", "ERROR-032"},
      {"no end record", true, false, " B:HOUSE Not Copied: Task File Has No End Record ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtUtilities h;
    h.putFile("B:HOUSE.KVP", definitionBytes("2.0", "HOUSE"));
    if (c.taskFile) h.putFile("B:HOUSE.KVT", taskFileOf(5, false, 0, c.endRecord));
    h.keys.type("3C\rHOUSE\tCOPY\r");
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.at(2, 32, " UTILITY MENU "), " UTILITY MENU ");
    const std::string result(c.result);
    EXPECT_EQ(h.row(16).substr(24, result.size()), result);
    EXPECT_EQ(h.message(), std::string(c.message).empty() ? std::string(9, ' ') : c.message);
    EXPECT_FALSE(h.hasFile("B:COPY.KVP"));
    EXPECT_FALSE(h.hasFile("B:COPY.KVT"));
  }
}

TEST(FileUtilities, CopyWithAFailedWriteLeavesNoTargetAndReportsTheFailure) {
  // The write of the task file (1st) or of the definition after it (2nd) fails with a full
  // disk; ESC at the disk-error dialogue gives the copy up, and ESC on the form that stays
  // leaves it with the failure on the result line.
  for (int nth : {1, 2}) {
    SCOPED_TRACE(nth);
    AtUtilities h;
    // With its end record the task file has 31 records and is copied in two batches, yet it is
    // written in one go. That is why write 2 is the definition and not the second batch.
    putProject(h, "B:HOUSE", "2.0", 30);
    h.keys.type("3C\rHOUSE\tA:COPY\r");
    h.keys.press(kEsc);  // gives up at the dialogue
    h.esc();             // leaves the copy form
    h.disk.failAt(DiskOp::Write, nth, err::diskFull);
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.at(16, 25, " B:HOUSE File Not Copied "), " B:HOUSE File Not Copied ");
    // When the second write fails the task file is already complete on A, and it has to be taken
    // away again. Left there, it would be a stray that makes the next copy to that name fail with
    // 45.
    EXPECT_FALSE(h.hasFile("A:COPY.KVP"));
    EXPECT_FALSE(h.hasFile("A:COPY.KVT"));
    for (const std::string& f : h.folderOf('A'))
      EXPECT_EQ(f.find("~KV6"), std::string::npos) << "no temporary file left: " << f;
    EXPECT_TRUE(h.logged(err::diskFull));
    EXPECT_TRUE(h.hasFile("B:HOUSE.KVP"));
    EXPECT_TRUE(h.hasFile("B:HOUSE.KVT"));
  }
}

// ESC at the disk-error dialogue of a copy: the message line says the file was not saved, the
// copy form stays with what was typed, and RETURN copies once the disk trouble is over.
TEST(FileUtilities, CopyGivenUpAtTheDialogueSaysNotSavedAndKeepsTheFormForAnotherTry) {
  const std::string notSaved =
      "ERROR-052  FILE WAS NOT SAVED. ENTRIES KEPT: PRESS RETURN TO TRY AGAIN.";
  struct Case {
    const char* what;
    const char* option;   // the utility menu's keys
    const char* name;     // typed into the name field
    const char* newName;  // typed into the new-name field
    int error;
    const char* copied;  // the result line of the copy that worked
    std::vector<std::string> targets;
  };
  const Case cases[] = {
      {"project, full disk", "3C\r", "HOUSE", "A:COPY", err::diskFull,
       " B:HOUSE File Copied To A:COPY ", {"A:COPY.KVP", "A:COPY.KVT"}},
      {"calendar, write-protected", "1C\r", "OFFICE", "HOME", err::permissionDenied,
       " B:OFFICE File Copied To B:HOME ", {"B:HOME.KVC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name(c.name), newName(c.newName);
    // Both runs share the same opening: the files, the filled-in form and the ESC that gives up.
    // They then differ only in whether the disk goes on failing.
    auto prepared = [&](AtUtilities& h) {
      putProject(h, "B:HOUSE", "2.0", 30);
      h.putFile("B:OFFICE.KVC", "\"CALENDAR\"\r\n\"2.0\",\"X\"\r\n\"W\"\r\n");
      h.keys.type(c.option);
      h.keys.type(name + "\t" + newName + "\r");
      h.keys.press(kEsc);  // gives up at the dialogue
    };

    AtUtilities h;
    prepared(h);
    // Persistent, so the disk is still in trouble when the form comes back; the message and the
    // kept entries are what the user sees at that moment. The second run lets just the first write
    // fail.
    h.disk.failAt(DiskOp::Write, 1, c.error, /*persistent=*/true);
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.at(24, 2, notSaved), notSaved);
    EXPECT_EQ(h.at(2, 32, " COPY UTILITY "), " COPY UTILITY ") << "the form is still there";
    EXPECT_EQ(h.at(20, 40, name), name);
    EXPECT_EQ(h.at(21, 40, newName), newName);
    for (const std::string& t : c.targets) EXPECT_FALSE(h.hasFile(t)) << t;
    EXPECT_TRUE(h.logged(c.error));

    AtUtilities again;  // the disk trouble is over after the first try
    prepared(again);
    again.disk.failAt(DiskOp::Write, 1, c.error);
    again.keys.type("\r");  // RETURN on the kept form copies
    again.esc();
    EXPECT_TRUE(again.go());
    const std::string copied(c.copied);
    EXPECT_EQ(again.at(16, 25, copied), copied);
    for (const std::string& t : c.targets) EXPECT_TRUE(again.hasFile(t)) << t;
  }
  // What was copied is the source, item by item and record by record.
  AtUtilities h;
  putProject(h, "B:HOUSE", "2.0", 30);
  h.keys.type("3C\rHOUSE\tA:COPY\r");
  h.keys.press(kEsc);
  h.keys.type("\r");
  // Here the definition is the write that fails, after the task file has succeeded. The RETURN
  // that follows works only if that first task file was removed, as a task file found under the
  // new name would be refused.
  h.disk.failAt(DiskOp::Write, 2, err::diskFull);
  EXPECT_FALSE(h.go());
  EXPECT_EQ(itemsOf(h.readFile("A:COPY.KVP")), itemsOf(h.readFile("B:HOUSE.KVP")));
  EXPECT_EQ(h.readFile("A:COPY.KVT"), h.readFile("B:HOUSE.KVT"));
}

TEST(FileUtilities, CopyRepeatedAfterRemovingTheWriteProtection) {
  AtUtilities h;
  h.putFile("B:STAFF.KVR", "\"RESOURCE\"\r\n\"ENG \",\"Engineer\",\"12\"\r\n");
  h.disk.failAt(DiskOp::Write, 1, err::permissionDenied);
  h.keys.type("2C\rSTAFF\tCREW\r");
  // RETURN at the dialogue repeats the write in place, where ESC would give up and return to the
  // form. The error stays recorded in the session although the copy succeeds in the end.
  h.keys.type("\r");  // RETURN at the dialogue repeats the write
  h.esc();
  EXPECT_TRUE(h.go());
  EXPECT_EQ(h.at(16, 25, " B:STAFF File Copied To B:CREW "), " B:STAFF File Copied To B:CREW ");
  EXPECT_EQ(itemsOf(h.readFile("B:CREW.KVR")), itemsOf(h.readFile("B:STAFF.KVR")));
  EXPECT_TRUE(h.logged(err::permissionDenied));
}

// ---- Rename and delete failures ----

// The pair is deleted as one: when either file cannot be deleted, both stay.
TEST(FileUtilities, ProjectWhoseFilesCannotBeDeletedStaysWholeAndListed) {
  for (int nth : {1, 2}) {
    SCOPED_TRACE(nth == 1 ? "definition" : "task file");
    AtUtilities h;
    putProject(h, "B:HOUSE");
    // Two removals are needed for a project, and each is made to fail in turn. A pair with one
    // file gone would be a project that can no longer be opened, renamed or copied.
    h.disk.failAt(DiskOp::Remove, nth, err::permissionDenied);
    h.keys.type("3D\rHOUSE\r");
    h.keys.press(kEsc);  // gives up at the write-protection dialogue
    // After giving up, a delete goes back to the utility menu, unlike a copy, which keeps its
    // form. The option is therefore typed again, and the newly read list must still show HOUSE.
    h.keys.type("3D\r");  // the delete form again
    EXPECT_FALSE(h.go());
    EXPECT_TRUE(h.hasFile("B:HOUSE.KVT"));
    EXPECT_TRUE(h.hasFile("B:HOUSE.KVP"));
    EXPECT_EQ(h.at(7, 3, "  1 HOUSE    "), "  1 HOUSE    ") << "listed to be deleted again";
  }
}

TEST(FileUtilities, FailedRenameOrDeleteReportsTheFailureAndKeepsTheProjectWhole) {
  struct Case {
    const char* what;
    const char* typed;
    DiskOp op;
    int nth;
    const char* result;
    int column;
  };
  // In the second case the definition already has its new name when the task file's rename fails,
  // so it has to be put back under HOUSE. The error strikes once only, so the renaming back can go
  // through.
  const Case cases[] = {
      {"definition rename", "3R\rHOUSE\tVILLA\r", DiskOp::Rename, 1, " B:HOUSE File Not Renamed ",
       25},
      {"task file rename", "3R\rHOUSE\tVILLA\r", DiskOp::Rename, 2, " B:HOUSE File Not Renamed ",
       25},
      {"task file delete", "3D\rHOUSE\r", DiskOp::Remove, 1, " B:HOUSE File Not Deleted ", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtUtilities h;
    putProject(h, "B:HOUSE");
    // Taken before the run, so that the checks below compare contents and not just the presence of
    // the two files.
    const std::string definition = h.readFile("B:HOUSE.KVP");
    const std::string tasks = h.readFile("B:HOUSE.KVT");
    h.disk.failAt(c.op, c.nth, err::permissionDenied);
    h.keys.type(c.typed);
    h.keys.press(kEsc);  // gives up at the write-protection dialogue
    EXPECT_FALSE(h.go());
    const std::string result(c.result);
    EXPECT_EQ(h.row(16).substr(static_cast<std::size_t>(c.column - 1), result.size()), result);
    EXPECT_EQ(h.readFile("B:HOUSE.KVP"), definition);
    EXPECT_EQ(h.readFile("B:HOUSE.KVT"), tasks);
    EXPECT_FALSE(h.hasFile("B:VILLA.KVP"));
    EXPECT_FALSE(h.hasFile("B:VILLA.KVT"));
  }
}

}  // namespace
}  // namespace kv6

namespace kv6 {
namespace {

// Another copy (a second disk on the folder, whose locks conflict as another process's do) has
// the project open: renaming, deleting or copying it is refused and both files stay.
TEST(FileUtilities, AProjectOpenInAnotherCopyIsNeitherRenamedDeletedNorCopied) {
  // Copying is included although it changes nothing in the project: the other copy could be saving
  // meanwhile, and the definition and task file read here might then not belong together.
  for (const char* keys : {"3R\rHOUSE\tVILLA\r", "3D\rHOUSE\r", "3C\rHOUSE\tCOPY\r"}) {
    SCOPED_TRACE(keys);
    AtUtilities h;
    putProject(h, "B:HOUSE");
    const std::string definition = h.readFile("B:HOUSE.KVP");
    FolderDisk other(h.folder.path());
    const EditClaim held = other.lockForEditing("B:HOUSE.KVP");
    // If the claim were not granted, the refusals below would have no cause, so the test stops
    // here. The claim stays in a local variable through the run, since the menu has to meet it
    // while it is held.
    ASSERT_EQ(held.access, EditClaim::Access::editing);
    h.keys.type(keys);
    EXPECT_FALSE(h.go());
    EXPECT_EQ(h.message(), "ERROR-057");
    EXPECT_NE(h.row(24).find("B:HOUSE IS OPEN IN ANOTHER COPY"), std::string::npos);
    // The exact list shows that neither VILLA nor COPY was created. The lock file may be in the
    // folder at this point, which folderOf leaves out.
    EXPECT_EQ(h.folderOf('B'), (std::vector<std::string>{"HOUSE.KVP", "HOUSE.KVT"}));
    EXPECT_EQ(h.readFile("B:HOUSE.KVP"), definition);
  }
}

}  // namespace
}  // namespace kv6
