// The file chooser: scan, list, the chooser form and what a typed entry resolves to.
#include "common/file_chooser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/forms_fixture.h"

namespace kv6::test {
namespace {

using namespace std::string_literals;
constexpr ProgramId C = ProgramId::KV6C, R = ProgramId::KV6R;
constexpr char kMark = static_cast<char>(kFieldStartMarker);

// Drives one chooser from typed keys to result. A run that stops for lack of keys leaves its form
// on the screen, so a test can read the cells, then call choose again on the same object.
struct Chooser {
  explicit Chooser(ProgramId id) : rig(id), form(rig.rt) {}

  void files(char drive, std::initializer_list<const char*> names, const char* ext = "KVC") {
    // The braces make a two-character text such as "B:"; with parentheses the drive letter would
    // be taken as a repeat count.
    for (const char* n : names) rig.h.putFile(std::string{drive, ':'} + n + "." + ext, "x");
  }
  // Runs the whole choice; false when the keys ran out while the chooser waited.
  bool choose(std::string_view keys, const FileKind& kind = kCalendarKind) {
    // Typed keys queue behind those already pressed, so a ShiftTab pressed before this call is
    // read first.
    rig.h.keys.type(keys);
    try {
      // The chooser may change drive, and the tests read it afterwards. When the keys run out, the
      // assignment to result never happens and it keeps its earlier value.
      result = chooseFile(rig.rt, form, ChooserLayout::of(rig.rt.id), kind, drive);
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    }
  }

  // The rig must stay declared before the form: members are built in this order, and the form is
  // constructed from rig.rt.
  FormRig rig;
  Form form;
  char drive = 'B';
  ChooserResult result;
};

TEST(FileChooser, AnEmptyDriveSaysSoAndAsksOnlyForAName) {
  Chooser c(C);
  EXPECT_FALSE(c.choose(""));
  EXPECT_EQ(c.rig.cells(4, 3, 46), " There Are No CALENDAR Files On The `B' DISK. ");
  // The shorter label is padded to 27 characters, the width of the numbered one, so the marker is
  // in column 39 either way and the value starts in column 40.
  EXPECT_EQ(c.rig.cells(21, 12, 28), "           Enter File Name "s + kMark);
  EXPECT_EQ(c.rig.cells(20, 12, 28), "   Enter Disk Drive Letter "s + kMark);
  EXPECT_EQ(c.rig.cells(20, 40, 1), "B");
  EXPECT_EQ(c.rig.cells(23, 5, 72),
            " Enter File Name Or Number Or Change Disk Drive Letter And Press RETURN ");
  EXPECT_EQ(c.form.currentField, 2);
  // A new name is chosen as it is, on the kind's drive; a number is refused.
  EXPECT_FALSE(c.choose("1\r"));
  EXPECT_TRUE(c.rig.rowShowsMessage(28));
  Chooser n(C);
  ASSERT_TRUE(n.choose("newcal\r"));
  EXPECT_EQ(n.result.outcome, ChooserOutcome::chosen);
  EXPECT_EQ(n.result.path, "B:NEWCAL.KVC");
}

TEST(FileChooser, ListsSortedNamesInFiveColumns) {
  Chooser c(C);
  // Given out of order, so the listing below can only come from sorting. The order is by text,
  // which puts digits before letters.
  c.files('B', {"OFFICE", "ABC", "AB", "9", "10", "ZED"});
  EXPECT_FALSE(c.choose(""));
  EXPECT_EQ(c.rig.cells(4, 3, 61), " The Following CALENDAR Files Are Contained On The `B' Disk: ");
  EXPECT_EQ(c.rig.cells(21, 12, 28), " Enter File Name Or Number "s + kMark);
  // Entry 5 at row 7, column 63; entry 6 starts row 8. "10" sorts before "9", AB before ABC.
  EXPECT_EQ(c.rig.cells(7, 3, 73),
            "  1 10         "
            "  2 9          "
            "  3 AB         "
            "  4 ABC        "
            "  5 OFFICE   ");
  EXPECT_EQ(c.rig.cells(8, 3, 13), "  6 ZED      ");
}

TEST(FileChooser, ANumberPicksTheSortedNameAndOutsideTheListIsRefused) {
  struct Case {
    const char* typed;
    bool chosen;
    const char* path;
  };
  const Case cases[] = {
      {"3\r", true, "B:CCC.KVC"}, {"1\r", true, "B:AAA.KVC"},  {"5\r", true, "B:EEE.KVC"},
      {"6\r", false, ""},         {"0\r", false, ""},          {"A1\r", true, "B:A1.KVC"},
      {"MY CAL\r", true, "B:MYCAL.KVC"}, {"my cal\r", true, "B:MYCAL.KVC"},
      {"2  \r", true, "B:BBB.KVC"}, {"C-C\r", false, ""},
  };
  // A new chooser for each entry keeps the message line and field values of one case out of the
  // next.
  for (const Case& k : cases) {
    Chooser c(C);
    c.files('B', {"EEE", "AAA", "DDD", "BBB", "CCC"});
    EXPECT_EQ(c.choose(k.typed), k.chosen) << k.typed;
    if (k.chosen) {
      EXPECT_EQ(c.result.outcome, ChooserOutcome::chosen);
      EXPECT_EQ(c.result.path, k.path) << k.typed;
    } else {
      // A hyphen is a refused character (27). The other refused entries, 0 and 6, are numbers
      // outside the list 1 to 5 (28).
      const int message = std::string(k.typed).find('-') != std::string::npos ? 27 : 28;
      EXPECT_TRUE(c.rig.rowShowsMessage(message)) << k.typed << ": " << c.rig.row(24);
      EXPECT_EQ(c.form.currentField, 2);
    }
  }
}

TEST(FileChooser, SeventyFilesListSixtyFour) {
  Chooser c(C);
  for (int i = 0; i < 70; ++i) {
    // Numbers below 10 get a leading zero, so all names have equal length and their text order is
    // their number order.
    std::string n = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    c.rig.h.putFile("B:" + n + ".KVC", "x");
  }
  FileList list = scanFiles(c.rig.rt, 'B', "KVC");
  EXPECT_EQ(list.count, 64);
  // The slot after the last entry can be read and is empty.
  EXPECT_EQ(list[65], "");
  // Strictly ascending neighbours show both the order and that no name is listed twice.
  for (int i = 1; i < 64; ++i) EXPECT_LT(list[i], list[i + 1]);
  EXPECT_FALSE(c.choose(""));
  // Entry 64 at row 19, column 48; nothing after it.
  EXPECT_EQ(c.rig.cells(19, 48, 4), " 64 ");
  EXPECT_EQ(c.rig.cells(19, 63, 13), std::string(13, ' '));
  Chooser pick(C);
  for (int i = 0; i < 70; ++i)
    pick.rig.h.putFile("B:G" + std::to_string(100 + i) + ".KVC", "x");
  // The drive holds 70 files, but the number is checked against the 64 kept in the list, so 65 is
  // refused.
  EXPECT_FALSE(pick.choose("65\r"));
  EXPECT_TRUE(pick.rig.rowShowsMessage(28));
}

TEST(FileChooser, TheReportMenuCopyShowsFiftyButChoosesSixtyFour) {
  Chooser c(R);
  for (int i = 0; i < 60; ++i) c.rig.h.putFile("B:P" + std::to_string(100 + i) + ".KVO", "x");
  EXPECT_FALSE(c.choose("", kProfilesKindR));
  EXPECT_EQ(c.rig.cells(4, 3, 62), " The Following DEVICE PROFILES Are Contained On The `B' Disk: ");
  // Entry 50 is at row 7 + 49 / 5 = 16 in the fifth column, so row 17 would hold entry 51.
  EXPECT_EQ(c.rig.cells(16, 63, 4), " 50 ");
  EXPECT_EQ(c.rig.cells(17, 3, 75), std::string(75, ' '));
  Chooser pick(R);
  for (int i = 0; i < 60; ++i) pick.rig.h.putFile("B:P" + std::to_string(100 + i) + ".KVO", "x");
  ASSERT_TRUE(pick.choose("55\r", kProfilesKindR));
  // Names start at P100, so entry 55 is P154: it can be chosen although the screen stops at 50.
  EXPECT_EQ(pick.result.path, "B:P154.KVO");

  Chooser empty(R);
  EXPECT_FALSE(empty.choose("", kDefinitionsKindR));
  EXPECT_EQ(empty.rig.cells(4, 3, 50), " There Are No REPORT DEFINITIONS On The `B' DISK. ");
}

TEST(FileChooser, ADriveLetterAloneRescansThatDrive) {
  Chooser c(C);
  c.files('B', {"BEE"});
  c.files('C', {"SEA", "CAT"});
  // Input starts in the name field (field 2); ShiftTab steps back to the drive field.
  c.rig.h.keys.pressExt(scan::ShiftTab);
  // "c" fills the drive field and moves on to the (empty) name field; RETURN rescans.
  EXPECT_FALSE(c.choose("c\r"));
  EXPECT_EQ(c.drive, 'C');
  EXPECT_EQ(c.rig.cells(4, 3, 61), " The Following CALENDAR Files Are Contained On The `C' Disk: ");
  EXPECT_EQ(c.rig.cells(7, 3, 13), "  1 CAT      ");
  EXPECT_EQ(c.rig.cells(20, 40, 1), "C");
  // The second run starts from drive C, which the first one left in c.drive; sorted, SEA follows
  // CAT.
  EXPECT_TRUE(c.choose("2\r"));
  EXPECT_EQ(c.result.path, "C:SEA.KVC");
  // A drive that does not exist lists nothing.
  Chooser none(C);
  none.rig.h.keys.pressExt(scan::ShiftTab);
  EXPECT_FALSE(none.choose("q\r"));
  EXPECT_EQ(none.rig.cells(4, 3, 46), " There Are No CALENDAR Files On The `Q' DISK. ");
}

TEST(FileChooser, ANameTypedWithANewDriveGoesToThatDrive) {
  Chooser c(C);
  c.files('B', {"BEE"});
  c.rig.h.keys.pressExt(scan::ShiftTab);
  // The first letter fills the one-character drive field and the cursor moves on by itself, so NEW
  // lands in the name field.
  ASSERT_TRUE(c.choose("cNEW\r"));
  EXPECT_EQ(c.result.path, "C:NEW.KVC");
  EXPECT_EQ(c.drive, 'C');
  // A list number names a file of the listed drive.
  Chooser n(C);
  n.files('B', {"BEE"});
  n.rig.h.keys.pressExt(scan::ShiftTab);
  ASSERT_TRUE(n.choose("c1\r"));
  EXPECT_EQ(n.result.path, "B:BEE.KVC");
}

TEST(FileChooser, EscapeAndReturnWithoutTyping) {
  Chooser esc(C);
  esc.files('B', {"BEE"});
  // ESC counts as a finished choice, so choose returns true, and the typed AB is dropped.
  ASSERT_TRUE(esc.choose("AB\x1b"));
  EXPECT_EQ(esc.result.outcome, ChooserOutcome::escaped);
  Chooser nothing(C);
  nothing.files('B', {"BEE"});
  ASSERT_TRUE(nothing.choose("\r"));
  EXPECT_EQ(nothing.result.outcome, ChooserOutcome::nothingTyped);
}

TEST(FileChooser, AnUnreadableDriveIsRetriedAfterTheRecovery) {
  Chooser c(C);
  c.files('B', {"BEE"});
  // Only the first listing fails; the one repeated after the recovery must return the full list.
  c.rig.h.disk.failAt(DiskOp::List, 1, err::diskNotReady);
  c.rig.h.keys.type("\r");  // answers the recovery dialogue
  FileList list = scanFiles(c.rig.rt, 'B', "KVC");
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list[1], "BEE     ");
  EXPECT_EQ(c.rig.h.session.errorNumbers[1], err::diskNotReady);
}

TEST(FileChooser, ResolveTakesTheListEntryOrTheTextWithoutBlanks) {
  FileList list;
  list.count = 12;
  // Names are stored from index 1 and padded to eight characters, as a scan delivers them, so the
  // expected "N3" also shows that the padding is removed.
  for (int i = 1; i <= 12; ++i) list.names[i] = ("N" + std::to_string(i) + "       ").substr(0, 8);
  struct Case {
    const char* entry;
    int nameOrNumber;
    const char* name;
  };
  // The middle value is what the FN check reports: 0 for an empty entry, 1 for a list number, 2
  // for a name. Blanks inside a number are dropped, so "1 2" picks entry 12.
  const Case cases[] = {{"3", 1, "N3"},       {"12", 1, "N12"},    {"1 2", 1, "N12"},
                        {"A1", 2, "A1"},      {"MY CAL", 2, "MYCAL"}, {" X ", 2, "X"},
                        {"", 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(resolveEntry(c.entry, c.nameOrNumber, list), c.name) << c.entry;
}

TEST(FileChooser, ANamedFileGetsTheDataDriveUnlessItCarriesItsOwn) {
  struct Case {
    const char* name;
    const char* dataDrive;
    const char* path;
  };
  // A name with its own drive keeps it, an empty data drive adds no prefix, and an empty name
  // still gets drive and extension.
  for (Case c : {Case{"OFFICE", "B", "B:OFFICE.KVC"}, Case{"A:OFFICE", "B", "A:OFFICE.KVC"},
                 Case{"OFFICE", "C", "C:OFFICE.KVC"}, Case{"OFFICE", "", "OFFICE.KVC"},
                 Case{"", "B", "B:.KVC"}}) {
    SessionState s;
    s.dataDrive = c.dataDrive;
    EXPECT_EQ(namedFilePath(c.name, "KVC", s), c.path) << c.name << " on " << c.dataDrive;
  }
}

TEST(FileChooser, ChooserFormForAnEmptyList) {
  FormRig rig(R);
  Form form(rig.rt);
  FileList none;
  loadChooserForm(form, 'D', none);
  EXPECT_EQ(form.value(1), "D");
  EXPECT_EQ(form.field(2).label, kEmptyListNameLabel);
  EXPECT_EQ(form.value(2), "");
  EXPECT_EQ(form.currentField, 2);
  EXPECT_EQ(form.checks.fileCount, 0);
  FileList three;
  three.count = 3;
  // Loading the same form again must replace both the label and the file count, the upper bound
  // for a typed number. The names are left empty here, as only the count matters.
  loadChooserForm(form, 'B', three);
  EXPECT_EQ(form.field(2).label, " Enter File Name Or Number ");
  EXPECT_EQ(form.checks.fileCount, 3);
}

}  // namespace
}  // namespace kv6::test
