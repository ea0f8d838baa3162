/*
 * Lets the user pick a file from a directory listing, by list number or by typed name, and builds
 * its full path. chooseFile drives the loop: scan the drive, draw the list, load the form, then
 * edit until there is a choice, an escape, an unchanged form, or a new drive that sends it back to
 * the scan. List entries are numbered from 1 and padded to eight characters, so a name is stripped
 * of blanks before it goes into a path. The path helpers do not touch the screen and serve callers
 * that already have a name.
 */
#include "common/file_chooser.h"

#include <utility>
#include <vector>

#include "common/colours.h"
#include "common/error_trap.h"
#include "common/frame.h"
#include "common/numbers.h"

namespace kv6 {
namespace {

constexpr int kListLocation = 1500;  // errorLines entry of a failed directory listing
constexpr int kSentenceRow = 4, kSentenceColumn = 3;
constexpr int kListRow = 7, kListColumn = 3, kListColumnStep = 15, kPerRow = 5;
constexpr int kPromptRow = 23, kPromptColumn = 5;
constexpr std::string_view kPrompt =
    " Enter File Name Or Number Or Change Disk Drive Letter And Press RETURN ";
constexpr char kGraveAccent = 96;

// Cuts at the first dot, then fills or cuts to eight characters: "HOUSE.KVS" becomes "HOUSE" and
// three blanks. The fixed width keeps the columns of the list aligned.
std::string paddedName(std::string_view fileName) {
  std::string name(fileName.substr(0, fileName.find('.')));
  name.resize(8, ' ');
  return name;
}

// Ascending by character codes, by exchange passes over neighbouring pairs until a pass makes
// no swap (a blank sorts before every letter and digit, so AB lists before ABC).
void exchangeSort(FileList& list) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < list.count; ++i) {
      if (list.names[i] > list.names[i + 1]) {
        std::swap(list.names[i], list.names[i + 1]);
        swapped = true;
      }
    }
  }
}

std::string sentence(const ChooserLayout& layout, const FileKind& kind, char drive, bool empty) {
  const std::string word(kind.word);
  const std::string accentDrive = std::string{kGraveAccent, drive};
  if (empty)
    return " There Are No " + word + (layout.sayFiles ? " Files On The " : " On The ") +
           accentDrive + "' DISK. ";
  return " The Following " + word +
         (layout.sayFiles ? " Files Are Contained On The " : " Are Contained On The ") +
         accentDrive + "' Disk: ";
}

// Entry i as listed: the number right-aligned in three characters, a blank, the 8-character
// name, a blank.
std::string entryText(int number, const std::string& name) {
  // The number must have at most three digits, or the blank count would wrap below zero. Number 7
  // with its eight-character name gives 13 characters, which fits the column step of 15.
  std::string digits = std::to_string(number);
  return std::string(3 - digits.size(), ' ') + digits + " " + name + " ";
}

}  // namespace

std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::optional<std::string> chooserPath(std::string_view typed, std::string_view extension,
                                       char dataDrive, std::string& problem) {
  const std::string text = withoutBlanks(typed);
  const auto name = parseFileName(text);
  if (!name || name->name.empty()) {
    problem = "'" + text + "' is not a file name (up to 8 letters and digits, optionally a drive"
              " as in B:HOUSE)";
    return std::nullopt;
  }
  // The extension may be left out, but a typed one must match exactly; either way the result
  // carries the expected one, as in B:HOUSE.KVS.
  if (!name->ext.empty() && name->ext != extension) {
    problem = "'" + text + "' should name a ." + std::string(extension) + " file";
    return std::nullopt;
  }
  const char drive = name->drive != 0 ? name->drive : dataDrive;
  return std::string{drive, ':'} + name->name + "." + std::string(extension);
}

char dataDriveLetter(const SessionState& session) {
  return session.dataDrive.empty() ? 'B' : session.dataDrive[0];
}

// "HOUSE" with data drive C gives "C:HOUSE.KVS", while "A:HOUSE" keeps its own drive. With no data
// drive set the path gets no drive, unlike dataDriveLetter, which falls back to B.
std::string namedFilePath(std::string_view name, std::string_view extension,
                          const SessionState& session) {
  std::string path;
  if (name.find(':') == std::string_view::npos && !session.dataDrive.empty())
    path = session.dataDrive.substr(0, 1) + ":";
  path += name;
  path += ".";
  path += extension;
  return path;
}

ChooserLayout ChooserLayout::of(ProgramId program) {
  return program == ProgramId::KV6R ? reportMenu() : mainMenu();
}

FileList scanFiles(Runtime& rt, char drive, std::string_view extension) {
  std::vector<std::string> names;
  TrapOptions options;
  options.directoryListing = true;
  Disk& disk = rt.machine().disk;
  int error = trapped(rt, kListLocation, [&] {
    // The operation can run again after the retry dialogue, so names left from a failed attempt
    // are dropped first.
    names.clear();
    return disk.list(drive, extension, names);
  }, options);

  FileList list;
  if (error == 0) {
    // More than 64: the first 64 in directory order are taken.
    for (const std::string& n : names) {
      if (list.count == kMaxListedFiles) break;
      list.names[++list.count] = paddedName(n);
    }
  }
  // Entry count + 1 is written even when the list is full, so the array needs a slot 65.
  list.names[list.count + 1].clear();
  exchangeSort(list);
  return list;
}

void showChooser(Runtime& rt, const ChooserLayout& layout, const FileKind& kind, char drive,
                 const FileList& list) {
  drawFrame(rt);
  setColour(rt, ColourRole::Title);
  TextScreen& s = rt.screen();
  s.writeAt(kSentenceRow, kSentenceColumn, sentence(layout, kind, drive, list.count == 0));
  const int shown = std::min(list.count, layout.listRows * kPerRow);
  // Five entries go on a row: entry 7 lands on row 8, column 18. Entries beyond the layout's rows
  // are not drawn but can still be chosen by number, because the field check and resolveEntry go
  // by the full count.
  for (int i = 1; i <= shown; ++i) {
    s.writeAt(kListRow + (i - 1) / kPerRow, kListColumn + kListColumnStep * ((i - 1) % kPerRow),
              entryText(i, list.names[i]));
  }
  setColour(rt, ColourRole::Prompt);
  s.writeAt(kPromptRow, kPromptColumn, kPrompt);
  setColour(rt, ColourRole::Title);
}

void loadChooserForm(Form& form, char drive, const FileList& list) {
  form.loadForm(kChooserForm);
  form.setValue(1, std::string(1, drive));
  if (list.count == 0) {
    form.setLabel(2, kEmptyListNameLabel);
    form.setValue(2, "");
  }
  form.currentField = 2;
  form.checks.fileCount = list.count;
  form.checks.nameOrNumber = 0;
}

std::string resolveEntry(std::string_view entry, int nameOrNumber, const FileList& list) {
  if (nameOrNumber == 1) {
    double number = numericValue(entry);
    if (number >= 1 && number <= list.count) return withoutBlanks(list[static_cast<int>(number)]);
  }
  return withoutBlanks(entry);
}

ChooserResult chooseFile(Runtime& rt, Form& form, const ChooserLayout& layout,
                         const FileKind& kind, char& drive) {
  for (;;) {
    FileList list = scanFiles(rt, drive, kind.extension);
    showChooser(rt, layout, kind, drive, list);
    loadChooserForm(form, drive, list);
    form.keyMask = "0000000001";
    form.drawForm();
    for (;;) {
      form.editForm();
      if (form.escapeHit()) return {ChooserOutcome::escaped, "", ""};
      if (form.formChanged == 1 && form.value(2).empty()) break;  // rescan the typed drive
      if (form.formChanged == 0) return {ChooserOutcome::nothingTyped, "", ""};
      if (form.fieldError != 0) continue;
      std::string name = resolveEntry(form.value(2), form.checks.nameOrNumber, list);
      // A list number names a file of the listed drive; a typed name goes to the drive in the
      // drive field, so a name typed together with a new drive letter is not put on the old one.
      const std::string& typed = form.value(1);
      // With B listed, typing A and HOUSE gives a path on A and moves the caller's drive to A;
      // typing A and 3 takes entry 3 of B and leaves the drive at B.
      if (form.checks.nameOrNumber != 1 && !typed.empty() && typed[0] >= 'A' && typed[0] <= 'Z')
        drive = typed[0];
      std::string path = std::string{drive, ':'} + name + "." + std::string(kind.extension);
      return {ChooserOutcome::chosen, name, path};
    }
    const std::string& typed = form.value(1);
    // The rescan is reached before the field error is looked at, so the letter is tested here;
    // anything that does not start with a capital A to Z lists the old drive again.
    if (!typed.empty() && typed[0] >= 'A' && typed[0] <= 'Z') drive = typed[0];
  }
}

}  // namespace kv6
