#pragma once
// File chooser: lists the files of one kind (one extension) on one drive, numbered, and lets
// the user pick one by number, type a new name, or change the drive.
//
// Use (KV6C calendar choice):
//   char drive = session.dataDrive[0];          // the kind's current drive
//   ChooserResult r = chooseFile(rt, form, ChooserLayout::mainMenu(), kCalendarKind, drive);
//   if (r.outcome == ChooserOutcome::escaped) return;
//   if (r.outcome == ChooserOutcome::nothingTyped) return;
//   open r.path ("B:NAME.KVC"); r.name is "NAME"
// The pieces (scanFiles, showChooser, loadChooserForm, resolveEntry) serve screens with their
// own chooser forms (the KV6R project choice with four name fields).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/forms.h"
#include "common/runtime.h"

namespace kv6 {

inline constexpr int kMaxListedFiles = 64;

// One file kind: extension without the dot ("KVC") and the word the chooser names it by.
struct FileKind {
  std::string_view extension;
  std::string_view word;  // "CALENDAR" in KV6C, "REPORT DEFINITIONS" in KV6R ...
};

inline constexpr FileKind kCalendarKind{"KVC", "CALENDAR"};
inline constexpr FileKind kResourceKind{"KVR", "RESOURCE"};
inline constexpr FileKind kProjectKind{"KVP", "PROJECT"};
inline constexpr FileKind kDeviceKind{"KVO", "DEVICE"};
inline constexpr FileKind kReportKind{"KVS", "REPORT"};
inline constexpr FileKind kProfilesKindR{"KVO", "DEVICE PROFILES"};
inline constexpr FileKind kDefinitionsKindR{"KVS", "REPORT DEFINITIONS"};
inline constexpr FileKind kProjectsKindR{"KVP", "PROJECTS"};

// The two program layouts: KV6C's sentences name "Files" and its list has 13 rows (65 cells);
// KV6R's sentences omit the word and its list has 10 rows (50 shown, 64 still choosable).
struct ChooserLayout {
  bool sayFiles = true;
  int listRows = 13;

  static ChooserLayout mainMenu() { return {true, 13}; }
  static ChooserLayout reportMenu() { return {false, 10}; }
  static ChooserLayout of(ProgramId program);
};

// The names found by a scan, each exactly 8 characters (padded with blanks), entries
// 1..count in ascending character order; names[count + 1] is the end marker "".
struct FileList {
  std::array<std::string, kMaxListedFiles + 2> names{};
  int count = 0;
  const std::string& operator[](int n) const { return names.at(n); }
};

// The names of drive:*.EXT, the first 64 in directory order, sorted by exchange sort. A drive
// that cannot be read goes through the disk-error recovery (row 24, RETURN) and is scanned
// again; a drive without such files or that does not exist gives an empty list.
FileList scanFiles(Runtime& rt, char drive, std::string_view extension);

// Draws the chooser screen: frame, the sentence on row 4 (with the grave accent before the
// drive letter), the numbered list in five columns from row 7, the prompt on row 23, then
// title colours. The form itself is drawn by the caller (or chooseFile).
void showChooser(Runtime& rt, const ChooserLayout& layout, const FileKind& kind, char drive,
                 const FileList& list);

// The chooser form: the drive letter and the name or list number.
inline constexpr std::array<FormSpec, 3> kChooserForm{{
    {"204001DD", "   Enter Disk Drive Letter ", ""},
    {"214008FN", " Enter File Name Or Number ", ""},
    {"END", "", ""},
}};
// The second label when the list is empty.
inline constexpr std::string_view kEmptyListNameLabel = "           Enter File Name ";

// Loads the two-field chooser form ("204001DD" drive, "214008FN" name) with `drive` in field 1
// and `currentField` 2; with an empty list the second label becomes "           Enter File
// Name " and its value "". Sets form.checks.fileCount to the list's count.
void loadChooserForm(Form& form, char drive, const FileList& list);

// `text` with every blank (space) removed: a typed file name as the disk is asked for it.
std::string withoutBlanks(std::string_view text);

// A file named outside the screens (on the command line) as the choosers take a typed name:
// every blank removed, the drive typed or else `dataDrive`, the extension of the kind ("B:HOUSE"
// with "KVP" is "B:HOUSE.KVP"; another extension is refused). nullopt, with `problem` saying
// why, for a name that is not one.
std::optional<std::string> chooserPath(std::string_view text, std::string_view extension,
                                       char dataDrive, std::string& problem);

// The name an entry stands for: list entry numericValue(entry) when `nameOrNumber` is 1,
// otherwise the entry itself; in both cases with every blank removed.
std::string resolveEntry(std::string_view entry, int nameOrNumber, const FileList& list);

// The drive a file kind's current drive starts from when a screen opens: the session's
// `dataDrive`, or "B" when none was read.
char dataDriveLetter(const SessionState& session);

// The path of a file that a form names (a project's calendar, resource list, quick-print report):
// `name` "." `extension`, with the session's data drive and ":" in front when the name carries
// no drive of its own ("d:NAME").
std::string namedFilePath(std::string_view name, std::string_view extension,
                          const SessionState& session);

enum class ChooserOutcome {
  chosen,        // path and name set
  escaped,       // ESC in the chooser form
  nothingTyped,  // RETURN without typing anything (formChanged 0)
};

struct ChooserResult {
  ChooserOutcome outcome = ChooserOutcome::escaped;
  std::string name;  // resolved, blanks removed
  std::string path;  // drive ":" name "." extension
};

// The whole choice: scan, show, run the chooser form; an empty name with a typed drive letter
// makes that drive the kind's current drive (`drive` is updated) and scans again; a form that
// ended with an invalid field is run again. Uses `form` for the chooser form.
ChooserResult chooseFile(Runtime& rt, Form& form, const ChooserLayout& layout,
                         const FileKind& kind, char& drive);

}  // namespace kv6
