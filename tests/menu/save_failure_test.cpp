// Saving the main menu program's files on a troubled disk: the retry dialogue, the repeat,
// giving up, and the old file kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/menu/menu_fixture.h"

namespace kv6 {
namespace {

using test::kEsc;
using test::MenuHarness;

struct Troubled : MenuHarness {
  Troubled() {
    install("B/CALENDAR.KVC", "B:CALENDAR.KVC");
    returnToMenu();
  }
};

// Each way of saving: the keys that lead to the save, and the file it writes.
struct SaveCase {
  const char* what;
  const char* keys;
  const char* path;
};
const SaveCase kSaves[] = {
    {"configuration", "1\rNew Co\r", "CONFIG.KV6"},
    {"calendar", "2\r1\rN\r", "B:CALENDAR.KVC"},
    {"resources", "3\rSTAFF\rA\rAlpha\r\r", "B:STAFF.KVR"},
};

TEST(SaveFailure, DiskFullShowsTheDialogueAndReturnRepeatsTheSave) {
  for (const SaveCase& c : kSaves) {
    for (int error : {err::diskFull, err::permissionDenied}) {
      Troubled h;
      h.disk.failAt(DiskOp::Write, 1, error);
      h.keys.type(c.keys);
      EXPECT_FALSE(h.run("KV6C")) << c.what;
      const char* text = error == err::diskFull ? "ERROR-046" : "ERROR-038";
      EXPECT_NE(h.row(24).find(text), std::string::npos) << c.what << " " << error;
      const auto& log = h.session.errorNumbers;
      EXPECT_NE(std::find(log.begin() + 1, log.end(), error), log.end()) << c.what;  // logged

      const std::string before = h.readFile(c.path);
      h.keys.type(c.keys);
      h.keys.type("x\r");  // other keys are ignored; RETURN repeats the save, which now succeeds
      h.disk.clearFaults();
      h.disk.failAt(DiskOp::Write, 1, error);
      EXPECT_FALSE(h.run("KV6C")) << c.what;
      EXPECT_EQ(h.row(2).substr(33, 11), " MAIN MENU ") << c.what;
      EXPECT_NE(h.readFile(c.path), before) << c.what;
    }
  }
}

// ESC at the dialogue gives the save up: the old file stays whole, the message line says the
// file was not saved, and the form still holds what was typed, so RETURN saves it again.
TEST(SaveFailure, EscapeAtTheDialogueSaysNotSavedAndKeepsTheEntriesForAnotherTry) {
  for (const SaveCase& c : kSaves) {
    Troubled clean;
    clean.keys.type(c.keys);
    EXPECT_FALSE(clean.run("KV6C")) << c.what;
    const std::string saved = clean.readFile(c.path);

    Troubled h;
    const std::string before = h.readFile(c.path);
    h.disk.failAt(DiskOp::Write, 1, err::diskFull, /*persistent=*/true);
    h.keys.type(c.keys);
    h.keys.press(kEsc);
    EXPECT_FALSE(h.run("KV6C")) << c.what;
    EXPECT_NE(h.row(2).substr(33, 11), " MAIN MENU ") << c.what << ": the form is gone";
    EXPECT_NE(h.row(24).find("ERROR-052  FILE WAS NOT SAVED."), std::string::npos)
        << c.what << ": " << h.row(24);
    EXPECT_EQ(h.readFile(c.path), before) << c.what;

    Troubled again;  // the disk trouble is over after the first try
    again.disk.failAt(DiskOp::Write, 1, err::diskFull);
    again.keys.type(c.keys);
    again.keys.press(kEsc);
    again.keys.type("\r");
    EXPECT_FALSE(again.run("KV6C")) << c.what;
    EXPECT_EQ(again.row(2).substr(33, 11), " MAIN MENU ") << c.what;
    EXPECT_EQ(again.readFile(c.path), saved) << c.what << ": the entries were not kept";
  }
}

}  // namespace
}  // namespace kv6
