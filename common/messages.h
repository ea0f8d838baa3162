#pragma once
// The message line (row 24, columns 2-79) and the message file MESSAGES.KV6.
//
// MESSAGES.KV6 (current drive) is a file of 80-byte records without header; record n is
// message n: byte 1 the class ("E" = error), byte 2 unused, bytes 3-80 the text, padded with
// blanks. Three texts that must work while the disk is in trouble are built in, and so are the
// messages added after the original 48, for a message file of an earlier release that ends
// before them.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "platform/disk.h"

namespace kv6 {

inline constexpr std::string_view kMessageFile = "MESSAGES.KV6";
inline constexpr int kMessageRecordSize = 80;
inline constexpr int kMessageWidth = 78;   // the text, and the cells of the message line
inline constexpr int kMessageColumn = 2;   // first cell of the message line on row 24
inline constexpr int kBoundPosition = 50;  // 1-based position of a range code's two digits
inline constexpr int kOriginalMessageCount = 48;  // every message file holds records 1-48
inline constexpr int kMessageCount = 72;   // the shipped file holds this many records
inline constexpr char kCountMark = '#';      // where showCountedMessage writes a count
inline constexpr char kNameMark = '@';       // where showNamedMessage writes a file's name

// Numbers of the built-in texts.
namespace msg {
inline constexpr int outOfRange = 1;    // numeric field outside 1..n (n written at 50-51)
inline constexpr int saveFailed = 35;   // KV6S: disk error or disk full, project not saved
inline constexpr int printerTrouble = 36;
inline constexpr int writeProtected = 38;
inline constexpr int diskError = 46;
inline constexpr int saveFinished = 49;    // an interrupted save was finished at the start
inline constexpr int saveUndone = 50;      // an interrupted save was undone at the start
inline constexpr int saveUnresolved = 51;  // leftovers of a save kept as found (names follow)
inline constexpr int notSavedKept = 52;    // ESC at the disk-error dialogue of a save
inline constexpr int recordsLeftOut = 53;  // KV6S: task records the load could not keep
inline constexpr int openElsewhere = 54;   // a file open for editing in another copy: read only
inline constexpr int notSavedOpenElsewhere = 55;  // a save refused: still open in another copy
inline constexpr int changedOnDisk = 56;   // a file changed on disk since it was read (Y/N)
inline constexpr int utilityOpenElsewhere = 57;  // rename, delete or copy of a file open elsewhere
inline constexpr int noFileLocks = 58;     // the folder has no record locks (shown once)
inline constexpr int taskFileCutShort = 59;     // KV6S: tasks read, the name of the kept copy
inline constexpr int taskFileWrongLayout = 60;  // KV6S: tasks read, the name of the kept copy
inline constexpr int taskFileBadValues = 61;    // KV6S: tasks read, the name of the kept copy
inline constexpr int fileNotRead = 62;          // KV6C: a file present but not read (name)
inline constexpr int editsKept = 63;            // unsaved edits kept at an ending (the pair)
inline constexpr int taskFileKept = 64;         // KV6S: after 53, the name of the kept copy
inline constexpr int severalEditsKept = 65;     // as 63 for several pairs: the first, how many more
inline constexpr int damagedNotKept = 66;       // a damaged task file whose copy could not be kept
inline constexpr int baselinesRemoved = 68;     // KV6S: a save removed other baselines (name)
inline constexpr int baselinesReplaced = 69;    // KV6S: a save replaced other baselines (name)
inline constexpr int savedAfterFinishing = 70;  // a save finished another's interrupted save first
inline constexpr int savedAfterUndoing = 71;    // a save undid another's interrupted save first
inline constexpr int fileReadInPart = 72;       // a data file cut short or damaged: read in part (name)
}  // namespace msg

// The line the commands give for a data file read only in part (message 72's case):
// "B:CALENDAR.KVC: cut short or damaged; only part of it was read".
std::string readInPartText(std::string_view path);

// The built-in text of message 35, 38 or 46 (78 characters); "" for any other number.
std::string_view builtInMessage(int number);

// A message added after the original 48 (number kOriginalMessageCount + 1 to kMessageCount):
// its class and text as the shipped message file holds them.
struct AddedMessage {
  int number;
  char messageClass;  // 'E' error, 'W' warning or question
  std::string_view text;
};
// Every added message in number order: the one table the shipped file is built from and the
// programs fall back on.
std::span<const AddedMessage> addedMessages();
// The text of added message `number` (without padding); "" for 1-48 and unknown numbers.
std::string_view addedMessageText(int number);

struct MessageRecord {
  char messageClass = ' ';           // byte 1: 'E' marks an error
  std::string text;                  // 78 characters
  bool isError() const { return messageClass == 'E'; }
};

// Record `number` of MESSAGES.KV6 read through the disk. A record the file holds is read as it
// is, even an added one (the user may have edited it). A file that ends before the record gives
// the package's own record for an added message (a file of an earlier release lacks them), and
// 78 blanks of class ' ' for 1-48; so do a missing file and a number below 1, for every number.
MessageRecord readMessage(Disk& disk, int number);
// The text of record `number` without its trailing blanks, for messages outside the screens
// (the commands' stderr); `fallback` when the file has no text for it.
std::string messageRecordText(Disk& disk, int number, std::string_view fallback);
// "B:HOUSE.KVP: ERROR-032  FILE NOT FOUND ...": a file the commands could not open.
std::string missingFileText(Disk& disk, std::string_view path);
// A disk's error number (err::diskFull ...) in words, for the command line's messages: "the
// disk is full", "device input/output error"; "error N" only for a number it does not know.
std::string diskErrorText(int error);

// The text message `number` shows in this program: built-in text 38 or 46 in disk-error mode 1
// or 2 (and in KV6S, while `saveFailed` is set, for 35, 38 and 46), else the record of the
// message file; when `typeCode` begins with a digit (a numeric
// range code such as "06") its two characters replace positions 50-51. KV6P writes no digits.
// `messageClass` receives the class ('E' for the built-in texts).
std::string messageText(Runtime& rt, int number, std::string_view typeCode,
                        char* messageClass = nullptr);

// Shows message `number` on row 24: bell when session `beepOn` is 1, the message line blanked
// and the text written in this program's message colours, then title colours. The text stays
// until the next message or clearMessageLine. `typeCode` is the type code of the field last
// validated (only a code beginning with a digit changes the text).
void showMessage(Runtime& rt, int number, std::string_view typeCode = "");

// Shows message `number` as showMessage does, followed by the names (each after a blank), cut
// at the end of the message line.
void showMessageWithNames(Runtime& rt, int number, const std::vector<std::string>& names);

// Shows message `number` as showMessage does, with the counts written in order over its "#"
// marks (each count in as many digits as it needs; the text is then cut to the line).
// The names, when given, follow the text as showMessageWithNames puts them.
void showCountedMessage(Runtime& rt, int number, std::initializer_list<long> counts,
                        const std::vector<std::string>& names = {});

// Shows message `number` as showMessage does, with `name` ("B:HOUSE") over its "@" mark and
// the counts, when given, over its "#" marks as showCountedMessage writes them.
void showNamedMessage(Runtime& rt, int number, std::string_view name,
                      std::initializer_list<long> counts = {});

// Shows the line as showCountedMessage does (its counts and its name, when it has them).
void showScreenLine(Runtime& rt, const ScreenLine& line);
// Shows the first of the session's menuLines and takes it off; false when there is none.
bool showMenuLine(Runtime& rt);

// Shows built-in text 35, 38 or 46 without opening the message file (bell as showMessage).
void showBuiltInMessage(Runtime& rt, int number);

// Row 24, columns 2-79: 78 blanks in screen colours; then title colours.
void clearMessageLine(Runtime& rt);

// Every message number the package raises, with what it says. MESSAGES.KV6 has a text for each;
// a test keeps the two in step. Programs that raise a new number add it here, and its record to
// the table of added messages in messages.cpp (the shipped file is built from it).
struct MessageUse {
  int number;
  std::string_view meaning;
};
std::span<const MessageUse> messageNumbers();

}  // namespace kv6
