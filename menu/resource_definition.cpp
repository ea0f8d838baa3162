#include "menu/resource_definition.h"

#include <string>

#include "common/colours.h"
#include "common/edited_file.h"
#include "common/error_trap.h"
#include "common/file_chooser.h"
#include "common/forms.h"
#include "common/frame.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/resource_file.h"
#include "common/save_recovery.h"
#include "menu/file_places.h"
#include "menu/launch.h"
#include "menu/leave_question.h"

namespace kv6::menu {

namespace {

constexpr int kTableFull = 31;
constexpr int kEntriesPerColumn = 15;

constexpr FormSpec kCodeForm[] = {
    {"213404", " Enter Resource Code: ", ""},
    {"END", "", ""},
};

// The values are put in by the caller.
constexpr FormSpec kEntryForm[] = {
    {"213520LC", " Resource Description: ", ""},
    {"223507NO", "        Resource Cost: ", ""},
    {"END", "", ""},
};

struct ResourceScreen {
  Runtime& rt;
  std::string path;   // "B:NAME.KVR"
  std::string shown;  // "B:NAME"
  EditedFile edited;  // the claim on the file and what it held when read
  int firstEntry = 1;
  bool changed = false;
  int notReadDue = 0;  // the file is there but is no resource list (62) or not a whole one (72): said once
  bool told = false;  // the claim's message shown over the first list screen
};

// 0 when the file was read whole or is not there (a new resource list); else the message that
// names it: 62 when it is not a resource list (the table stays empty), 72 when it was read
// only in part (cut short or damaged).
int readResources(Runtime& rt, const std::string& path) {
  SessionState& s = rt.session();
  clearResourceTable(s);
  std::string bytes;
  if (trapped(rt, place::readResources, [&] { return rt.machine().disk.readFile(path, bytes); }))
    return 0;  // a new resource list
  ResourceFileRead read = parseResourceFile(bytes, s, ResourceReading::definition,
                                            sessionBell(rt.machine(), s));
  logFailedEntryReads(rt, read.failedReads, place::resourceEntry);
  if (read.wrongFile) return msg::fileNotRead;
  return read.readInPart ? msg::fileReadInPart : 0;
}

// 0, or the error the save was given up with.
int writeResources(Runtime& rt, const std::string& path) {
  const std::string bytes = resourceFileText(rt.session());
  return trapped(rt, place::writeResources,
                 [&] { return rt.machine().disk.replaceFiles({{path, bytes}}); });
}

// Room for each item of a listed entry. The forms hold a code to 4 characters, a description
// to 20 and a cost to 7, but a file may hold longer items: each is cut to its room so that it
// never runs into the other column or, at column 80, onto the next row.
constexpr std::size_t kCodeRoom = 6, kDescriptionRoom = 20, kCostRoom = 13;

void drawEntry(TextScreen& screen, const SessionState& s, int i, int row, int col) {
  auto cut = [](std::string_view text, std::size_t room) { return text.substr(0, room); };
  screen.writeAt(row, col, cut(s.resourceCodes[i], kCodeRoom));
  screen.writeAt(row, col + 7, cut(s.resourceDescriptions[i], kDescriptionRoom));
  if (s.resourceCosts[i].empty()) return;
  // The cost overwrites the last three characters of a 20-character description.
  const std::string cost = pictureText("########.##", numericValue(s.resourceCosts[i]));
  screen.writeAt(row, col + 24, cut(cost, kCostRoom));
}

void drawListScreen(ResourceScreen& rs) {
  Runtime& rt = rs.rt;
  TextScreen& screen = rt.screen();
  drawFrame(rt);
  screen.writeAt(kFooterRow, 14, "F1=FWD  F3=BACK");
  setColour(rt, ColourRole::Title);
  screen.writeAt(2, 30, " RESOURCE SPECIFICATIONS ");
  screen.writeAt(2, 2, " File Name: " + rs.shown);
  screen.writeAt(4, 2, " Code   Description            Cost ");
  screen.writeAt(4, 42, " Code   Description            Cost ");
  setColour(rt, ColourRole::Prompt);
  screen.writeAt(23, 11, " Enter A Resource Code And Press RETURN ");
  setColour(rt, ColourRole::Title);

  SessionState& s = rt.session();
  sortResourceTable(s);
  setColour(rt, ColourRole::Screen);
  for (int k = 0; k < kEntriesPerColumn; ++k) {
    const int i = rs.firstEntry + k;
    drawEntry(screen, s, i, 5 + k, 3);
    drawEntry(screen, s, i + kEntriesPerColumn, 5 + k, 43);
  }
  setColour(rt, ColourRole::Title);
}

// The entry of `code`, or a new entry in the first free slot; 0 when the table is full.
int entryOf(SessionState& s, const std::string& code, bool& isNew) {
  isNew = false;
  for (int i = 1; i <= kMaxResources; ++i)
    if (s.resourceCodes[i] == code) return i;
  for (int i = 1; i <= kMaxResources; ++i) {
    if (!s.resourceCodes[i].empty()) continue;
    s.resourceCodes[i] = code;
    isNew = true;
    return i;
  }
  return 0;
}

void editEntry(Runtime& rt, int i, bool isNew) {
  SessionState& s = rt.session();
  Form form(rt);
  form.loadForm(kEntryForm);
  form.setValue(1, s.resourceDescriptions[i]);
  form.setValue(2, s.resourceCosts[i]);
  form.keyMask = "0000000001";
  setColour(rt, ColourRole::Prompt);
  rt.screen().writeAt(23, 11, " Enter Desired Changes And Press RETURN ");
  setColour(rt, ColourRole::Title);
  form.currentField = 1;
  form.drawForm();
  if (!form.editUntilValid()) {
    if (isNew) s.resourceCodes[i].clear();
    return;
  }
  s.resourceDescriptions[i] = form.value(1);
  s.resourceCosts[i] = form.value(2);
  if (form.value(1).empty() && form.value(2).empty()) s.resourceCodes[i].clear();
}

// One visit of the list screen. Returns false when the screen is left.
bool listScreen(ResourceScreen& rs) {
  Runtime& rt = rs.rt;
  SessionState& s = rt.session();
  drawListScreen(rs);
  if (!rs.told) rs.edited.tell(rt);
  rs.told = true;
  Form form(rt);
  form.loadForm(kCodeForm);
  form.keyMask = "1010000001";
  for (;;) {
    form.currentField = 1;
    form.drawForm();
    if (rs.notReadDue != 0) {
      // Said before a save can write the empty or partial list over the file.
      showMessageWithNames(rt, rs.notReadDue, {rs.path});
      rs.notReadDue = 0;
    }
    form.editForm();
    if (form.formChanged == 1) rs.changed = true;
    clearMessageLine(rt);

    if (form.functionKeyHit(1)) {
      rs.firstEntry = 31;
      return true;
    }
    if (form.functionKeyHit(3)) {
      rs.firstEntry = 1;
      return true;
    }
    if (form.escapeHit()) {
      if (!rs.changed || confirmLeaveWithoutSaving(rt)) return false;
      continue;
    }
    const std::string code = form.value(1);
    if (code.empty()) {
      if (!rs.edited.maySave(rt)) continue;  // said why; the list keeps every entry
      const int error = writeResources(rt, rs.path);
      if (error == 0) {
        leaveSavedLineForMenu(rt);
        return false;
      }
      // Given up at the disk-error dialogue (or refused for another save's leftovers): said
      // so; the list keeps every entry.
      showNotSaved(rt, error);
      continue;
    }
    bool isNew = false;
    // A new one-character code "$", "K" or "M" could stand first in the file and be taken
    // for the marker of the older layout; such codes are refused.
    bool known = false;
    for (int i = 1; i <= kMaxResources; ++i) known = known || s.resourceCodes[i] == code;
    if (!known && isOlderLayoutMarker(code)) {
      bell(rt);
      continue;
    }
    const int i = entryOf(s, code, isNew);
    if (i == 0) {
      showMessage(rt, kTableFull);
      continue;
    }
    editEntry(rt, i, isNew);
    return true;
  }
}

}  // namespace

void runResourceDefinition(Runtime& rt) {
  char drive = dataDriveLetter(rt.session());
  Form chooser(rt);
  ChooserResult choice = chooseFile(rt, chooser, ChooserLayout::mainMenu(), kResourceKind, drive);
  if (choice.outcome != ChooserOutcome::chosen) return;

  ResourceScreen rs{rt, choice.path, std::string{drive, ':'} + choice.name,
                    EditedFile({choice.path}, std::string{drive, ':'} + choice.name)};
  rs.edited.open(rt.machine().disk);
  rs.notReadDue = readResources(rt, rs.path);
  while (listScreen(rs)) {
  }
}

}  // namespace kv6::menu
