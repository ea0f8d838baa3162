// Saving an output profile or a report definition on a troubled disk: ESC at the disk-error
// dialogue says the file was not saved, the screen keeps what was typed, and RETURN saves.
#include <gtest/gtest.h>

#include <string>

#include "tests/reportmenu/report_menu_fixture.h"

namespace kv6::test {
namespace {

// Each save: the keys that lead to it, the file it writes, the screen that stays after a
// give-up and a value typed on it (row, column, text).
struct SaveCase {
  const char* what;
  const char* keys;
  const char* path;
  int titleColumn;
  const char* title;
  int row;
  int column;
  const char* typed;
};
const SaveCase kSaves[] = {
    {"output profile", "1\rnew\r\t\t132\r", "B:NEW.KVO", 32, " OUTPUT PROFILE ", 8, 25, "132"},
    // Screen 1 gets a title, screen 2 column item 1; the kept screen is screen 2.
    {"report definition", "2\rnew\rWeekly\rx\r", "B:NEW.KVS", 26, " REPORT DEFINITION SCREEN 2 ", 4,
     30, "X"},
};

TEST(ReportMenuSaveFailure, EscapeAtTheDialogueSaysNotSavedAndKeepsTheEntriesForAnotherTry) {
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.what);
    for (int error : {err::diskFull, err::permissionDenied}) {
      SCOPED_TRACE(error);
      ReportMenuRun clean;
      clean.h.keys.type(c.keys);
      clean.h.keys.type(kEsc);
      ASSERT_TRUE(clean.run());
      const std::string saved = clean.h.readFile(c.path);
      ASSERT_FALSE(saved.empty());

      ReportMenuRun r;
      r.h.disk.failAt(DiskOp::Write, 1, error, /*persistent=*/true);
      r.h.keys.type(c.keys);
      r.h.keys.type(kEsc);  // gives up at the dialogue
      EXPECT_FALSE(r.run()) << "waits on the kept screen";
      EXPECT_TRUE(r.shows(24, 2, "MESSAGE-052"));
      EXPECT_TRUE(r.shows(2, c.titleColumn, c.title));
      EXPECT_TRUE(r.shows(c.row, c.column, c.typed));
      EXPECT_FALSE(r.h.hasFile(c.path));

      ReportMenuRun again;  // the disk trouble is over after the first try
      again.h.disk.failAt(DiskOp::Write, 1, error);
      again.h.keys.type(c.keys);
      again.h.keys.type(kEsc);
      again.h.keys.type(kReturn);  // saves what the screens kept
      again.h.keys.type(kEsc);     // leaves the report menu
      ASSERT_TRUE(again.run());
      EXPECT_EQ(again.handedTo(), "KV6C");
      EXPECT_EQ(again.h.readFile(c.path), saved) << "the entries were not kept";
    }
  }
}

// ESC on the kept screen leaves without saving: the old file stays as it was.
TEST(ReportMenuSaveFailure, EscapeOnTheKeptScreenLeavesTheOldFile) {
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.what);
    ReportMenuRun r;
    r.h.putFile(c.path, "\"OLD\"\r\n");
    r.h.disk.failAt(DiskOp::Write, 1, err::diskFull);
    r.h.keys.type(c.keys);
    r.h.keys.type(kEsc);  // gives up at the dialogue
    r.h.keys.type(kEsc);  // leaves the kept screen
    EXPECT_FALSE(r.run());
    EXPECT_TRUE(r.shows(2, 34, " REPORT MENU "));
    EXPECT_EQ(r.h.readFile(c.path), "\"OLD\"\r\n");
  }
}

}  // namespace
}  // namespace kv6::test
