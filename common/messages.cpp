/*
 * Finds the text of a numbered message and writes it on the message line in the running program's
 * colours. messageText picks the source: a fixed text while a disk-error mode is set, otherwise
 * normally the record readMessage takes from the message file, where the tables here stand in for
 * certain records that are absent or damaged. The show functions fill in counts and names and end
 * in writeMessageLine, which leaves the title colours set. Lines queued in the session's menuLines
 * go the same way, one per showMenuLine call. The Runtime's program id, disk-error mode and
 * save-failed flag steer the choice, so they must be set before a message is shown.
 */
#include "common/messages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "common/colours.h"
#include "common/frame.h"

namespace kv6 {

namespace {

// This text and the next two are compiled in, so they can be shown without opening the message
// file, which matters while the disk itself is failing.
constexpr std::string_view kText35 =
    "ERROR-035  A DISK ERROR HAS OCCURRED OR DISK IS FULL.  PROJECT WAS NOT SAVED! ";
constexpr std::string_view kText38 =
    "ERROR-038  DISK IS WRITE PROTECTED. REMOVE WRITE PROTECT TAB AND PRESS RETURN.";
constexpr std::string_view kText46 =
    "ERROR-046  DISK ERROR HAS OCCURRED. RESOLVE ERROR AND PRESS RETURN.";

// The messages added after the original set. data/MESSAGES.KV6 is built from this table (a test
// keeps the file in step), and a message file of an earlier release, which ends before them,
// is read as if it held them.
constexpr AddedMessage kAdded[] = {
    {49, 'W', "WARNING-049  AN INTERRUPTED SAVE WAS FINISHED:"},
    {50, 'W', "WARNING-050  AN INTERRUPTED SAVE WAS UNDONE:"},
    {51, 'E', "ERROR-051  AN INTERRUPTED SAVE LEFT FILES KEPT AS FOUND:"},
    {52, 'E', "ERROR-052  FILE WAS NOT SAVED. ENTRIES KEPT: PRESS RETURN TO TRY AGAIN."},
    {53, 'W', "WARNING-053  LEFT OUT: # RECORDS NUMBERED OUTSIDE 1-250, # REPEATED."},
    {54, 'W', "WARNING-054  @ IS OPEN IN ANOTHER COPY: OPENED READ ONLY HERE."},
    {55, 'E', "ERROR-055  NOT SAVED: OPEN IN ANOTHER COPY. CLOSE IT THERE, THEN SAVE AGAIN."},
    {56, 'W', "WARNING-056  @ CHANGED ON DISK SINCE READ. SAVE OVER IT (Y/N)?"},
    {57, 'E', "ERROR-057  @ IS OPEN IN ANOTHER COPY. CLOSE IT THERE FIRST."},
    {58, 'W', "WARNING-058  THIS FOLDER HAS NO FILE LOCKS: A SECOND COPY WILL NOT BE TOLD."},
    {59, 'W', "WARNING-059  TASK FILE CUT SHORT, # TASKS READ. KEPT AS FOUND IN"},
    {60, 'W', "WARNING-060  TASKS IN WRONG LAYOUT, # READ. KEPT AS FOUND IN"},
    {61, 'W', "WARNING-061  IMPOSSIBLE VALUES, # TASKS READ. KEPT AS FOUND IN"},
    {62, 'W', "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT:"},
    {63, 'W', "WARNING-063  UNSAVED EDITS OF AN ENDED SESSION KEPT AS PROJECT"},
    {64, 'W', "WARNING-064  THE TASK FILE AS FOUND IS KEPT IN"},
    {65, 'W', "WARNING-065  UNSAVED EDITS OF ENDED SESSIONS KEPT AS @ AND # MORE"},
    {66, 'E', "ERROR-066  NO COPY OF THE DAMAGED TASK FILE COULD BE KEPT:"},
    {67, 'E', "ERROR-067  A DESCRIPTION MAY NOT BEGIN WITH KV6-EOF: THAT MARKS THE FILE END."},
    {68, 'W', "WARNING-068  SAVED. OTHER BASELINES UNDER THE NAME REMOVED:"},
    {69, 'W', "WARNING-069  SAVED. OTHER BASELINES UNDER THE NAME REPLACED:"},
    {70, 'W', "WARNING-070  SAVED AFTER FINISHING AN INTERRUPTED SAVE:"},
    {71, 'W', "WARNING-071  SAVED AFTER UNDOING AN INTERRUPTED SAVE:"},
    {72, 'W', "WARNING-072  FILE DAMAGED OR CUT SHORT, ONLY PART OF IT READ:"},
};
// Only the number of entries is checked here. findAdded goes by position, so the entries must also
// stay in number order without gaps; two swapped entries would pass this check and show each
// other's text.
static_assert(kOriginalMessageCount + static_cast<int>(std::size(kAdded)) == kMessageCount,
              "every message past the original set has its record in the table above");

const AddedMessage* findAdded(int number) {
  // The first entry is the message right after the original set: with 48 originals, 49 gives index
  // 0 and 72 gives index 23. Numbers of the original set come out negative and find nothing.
  const int at = number - kOriginalMessageCount - 1;
  if (at < 0 || at >= static_cast<int>(std::size(kAdded))) return nullptr;
  return &kAdded[at];
}

// True when an 80-byte record is message `number`'s: its unused byte 2 is a blank, it holds no
// control character, and its text names its number ("ERROR-012", "WARNING-048", or the number
// after a word of another language) within its first 12 characters.
bool carriesItsNumber(std::string_view record, int number) {
  if (record.size() < 2 || record[1] != ' ') return false;
  // The cast keeps letters above 0x7F, as other languages use them, from comparing as negative and
  // being taken for control characters.
  for (char c : record)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  char mark[8];
  std::snprintf(mark, sizeof mark, "-%03d", number);
  // The text starts at byte 2 of the record. Message 49 looks for "-049", which "WARNING-049"
  // holds at offset 7 of the text; twelve characters leave room for a word of up to eight letters
  // before the four of the mark.
  return record.substr(2, 12).find(mark) != std::string_view::npos;
}

// Gives exactly kMessageWidth characters, cutting a longer text and filling a shorter one with
// blanks. An empty text becomes a blank line.
std::string padded(std::string_view text) {
  std::string out(text.substr(0, kMessageWidth));
  out.resize(kMessageWidth, ' ');
  return out;
}

// How a program colours its messages.
struct MessageStyle {
  bool errorsApart;     // KV6S, KV6P: class "E" yellow, others brown
  bool writesDigits;    // the range code's digits go into positions 50-51 (not in KV6P)
  int blinkingMessage;  // KV6P: message 36 blinks; 0 = none
};

MessageStyle messageStyle(ProgramId id) {
  switch (id) {
    case ProgramId::KV6S:
      return {true, true, 0};
    case ProgramId::KV6P:
      return {true, false, msg::printerTrouble};
    default:
      return {false, true, 0};
  }
}

ColourPair messageColours(Runtime& rt, int number, bool isError) {
  MessageStyle style = messageStyle(rt.id);
  // Programs that do not set errors apart, and every program without colour, use the common
  // message colours; the blinking below is therefore seen only in colour.
  if (!rt.useColour || !style.errorsApart) return roleColours(ColourRole::Message, rt.useColour);
  ColourPair pair{isError ? colour::yellow : colour::brown, colour::black};
  // Blink is added to the foreground value, so it keeps the yellow or brown chosen above. A
  // blinkingMessage of 0 matches no real message, as numbers start at 1.
  if (number == style.blinkingMessage) pair.fg += colour::blink;
  return pair;
}

void writeMessageLine(Runtime& rt, std::string_view text, ColourPair colours) {
  TextScreen& screen = rt.screen();
  // The bell belongs to writing a message; clearMessageLine writes to the same row without it.
  if (rt.session().beepOn == 1) rt.machine().bell();
  screen.color(colours.fg, colours.bg);
  screen.writeAt(kMessageRow, kMessageColumn, std::string(kMessageWidth, ' '));
  screen.writeAt(kMessageRow, kMessageColumn, padded(text));
  // Whatever is drawn next comes out in the title colours unless the caller sets its own.
  setColour(rt, ColourRole::Title);
}

}  // namespace

// The empty result for other numbers doubles as a test: readMessage and messageText use it to ask
// whether a message has a compiled-in text.
std::string_view builtInMessage(int number) {
  switch (number) {
    case msg::saveFailed:
      return kText35;
    case msg::writeProtected:
      return kText38;
    case msg::diskError:
      return kText46;
    default:
      return {};
  }
}

std::span<const AddedMessage> addedMessages() { return kAdded; }

// The text comes back as stored, with its count and name marks unfilled, and is empty for a number
// outside the table.
std::string_view addedMessageText(int number) {
  const AddedMessage* added = findAdded(number);
  return added ? added->text : std::string_view{};
}

// Reads the whole file on each call, so an edited message file takes effect at the next message.
// The record starts out blank with a blank class, and the early returns below hand that back.
MessageRecord readMessage(Disk& disk, int number) {
  MessageRecord record{' ', std::string(kMessageWidth, ' ')};
  if (number < 1) return record;
  std::string bytes;
  // Without a readable file the record stays blank even for the added messages; messageRecordText
  // lets a caller supply words for that case.
  if (disk.readFile(kMessageFile, bytes) != 0) return record;
  // Numbers start at 1 and offsets at 0: with 80-byte records, message 3 begins at byte 160.
  const std::size_t start = static_cast<std::size_t>(number - 1) * kMessageRecordSize;
  // A last record that is only partly there counts as absent, which also keeps the reads below
  // inside the bytes.
  if (bytes.size() < start + kMessageRecordSize) {
    // A file of an earlier release ends before the messages added since: the package's own
    // record, so that the user is still told. Records 1-48 are every file's own texts.
    if (const AddedMessage* added = findAdded(number)) {
      record.messageClass = added->messageClass;
      record.text = padded(added->text);
    }
    return record;
  }
  record.messageClass = bytes[start];
  record.text = bytes.substr(start + 2, kMessageWidth);
  // A record blanked by the user stays blank: that message is not wanted on the line.
  if (record.text.find_first_not_of(' ') == std::string::npos) return record;
  // The blank test has to come first: a blanked record does not carry its number either and would
  // otherwise be replaced by the package's own text.
  if (carriesItsNumber(std::string_view(bytes).substr(start, kMessageRecordSize), number))
    return record;
  // A record that does not carry its own number is not this message: the file is damaged or
  // not a message file (its lines ended by LF, a byte lost, another file under its name).
  // The package's own text stands in where it has one; else the record is shown as it is.
  if (const AddedMessage* added = findAdded(number)) {
    record.messageClass = added->messageClass;
    record.text = padded(added->text);
  } else if (!builtInMessage(number).empty()) {
    // The built-in texts have no class stored with them; all three are errors, so "E" is set to
    // give them the error colour.
    record.messageClass = 'E';
    record.text = padded(builtInMessage(number));
  }
  return record;
}

std::string readInPartText(std::string_view path) {
  return std::string(path) + ": cut short or damaged; only part of it was read";
}

std::string messageRecordText(Disk& disk, int number, std::string_view fallback) {
  std::string text = readMessage(disk, number).text;
  // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased and the fallback is used.
  text.erase(text.find_last_not_of(' ') + 1);
  return text.empty() ? std::string(fallback) : text;
}

std::string missingFileText(Disk& disk, std::string_view path) {
  return std::string(path) + ": " +
         messageRecordText(disk, 32, "file not found or cannot be opened");
}

std::string diskErrorText(int error) {
  switch (error) {
    case err::fileNotFound: return "file not found";
    case err::deviceIO: return "device input/output error";
    case err::fileExists: return "a file of that name is there";
    case err::diskFull: return "the disk is full";
    case err::inputPastEnd: return "read past the end of the file";
    case err::badFileName: return "not a name the package can write";
    case err::tooManyFiles: return "too many files open";
    case err::permissionDenied: return "permission denied";
    case err::diskNotReady: return "the disk is not ready";
    // A code without wording still shows its number, so the user has something to report.
    default: return "error " + std::to_string(error);
  }
}

std::string messageText(Runtime& rt, int number, std::string_view typeCode, char* messageClass) {
  std::string text;
  char cls = 'E';
  // The disk-error modes come first and override the number asked for: while one is set, every
  // message reads as the write-protect or disk-error text, with class "E" and without touching the
  // disk.
  if (rt.diskErrorMode == diskmode::writeProtected) {
    text = padded(kText38);
  } else if (rt.diskErrorMode == diskmode::diskError) {
    text = padded(kText46);
  } else if (rt.id == ProgramId::KV6S && rt.saveFailed && !builtInMessage(number).empty()) {
    // The scheduler shows its save-failure texts without opening the message file.
    text = padded(builtInMessage(number));
  } else {
    MessageRecord record = readMessage(rt.machine().disk, number);
    text = record.text;
    cls = record.messageClass;
  }
  // Only a code of two or more characters that starts with a digit carries a bound. Of a code such
  // as "07X" the "07" is written; other codes leave the text alone.
  const bool rangeCode =
      typeCode.size() >= 2 && std::isdigit(static_cast<unsigned char>(typeCode[0]));
  if (rangeCode && messageStyle(rt.id).writesDigits)
    text.replace(kBoundPosition - 1, 2, typeCode.substr(0, 2));
  // The class is handed back through an optional pointer; callers that want only the text may pass
  // null.
  if (messageClass) *messageClass = cls;
  return text;
}

void showMessage(Runtime& rt, int number, std::string_view typeCode) {
  char cls = ' ';
  std::string text = messageText(rt, number, typeCode, &cls);
  writeMessageLine(rt, text, messageColours(rt, number, cls == 'E'));
}

// The names follow the text's last non-blank character, each after one space, in the order given.
// What runs past the message width is cut off, so the name that matters most belongs first.
void showMessageWithNames(Runtime& rt, int number, const std::vector<std::string>& names) {
  char cls = ' ';
  std::string text = messageText(rt, number, "", &cls);
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  for (const std::string& name : names) text += " " + name;
  text.resize(kMessageWidth, ' ');
  writeMessageLine(rt, text, messageColours(rt, number, cls == 'E'));
}

namespace {

// The counts written in order over the "#" marks of `text`, each in as many digits as it needs.
void writeCounts(std::string& text, std::initializer_list<long> counts) {
  // The search resumes after the digits just written. With counts 3 and 2, message 53 reads "LEFT
  // OUT: 3 RECORDS NUMBERED OUTSIDE 1-250, 2 REPEATED."
  std::size_t from = 0;
  for (long count : counts) {
    const std::size_t at = text.find(kCountMark, from);
    // Counts left over when the text has no more marks are dropped, so a reworded record without
    // marks still shows; marks left over when the counts run out stay in the text.
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(count);
    text.replace(at, 1, digits);
    from = at + digits.size();
  }
}

}  // namespace

void showCountedMessage(Runtime& rt, int number, std::initializer_list<long> counts,
                        const std::vector<std::string>& names) {
  char cls = ' ';
  std::string text = messageText(rt, number, "", &cls);
  // The counts go in before the names are added, so a "#" inside a file name is not mistaken for a
  // mark.
  writeCounts(text, counts);
  if (!names.empty()) {
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    for (const std::string& name : names) text += " " + name;
    // This only pads and never cuts; the cut to the message width is made once, when the line is
    // written.
    text.resize(std::max(text.size(), static_cast<std::size_t>(kMessageWidth)), ' ');
  }
  // The cut is needed because a count of several digits makes the text longer than the record it
  // came from: 120 in place of one mark adds two characters.
  writeMessageLine(rt, text.substr(0, kMessageWidth), messageColours(rt, number, cls == 'E'));
}

void showNamedMessage(Runtime& rt, int number, std::string_view name,
                      std::initializer_list<long> counts) {
  char cls = ' ';
  std::string text = messageText(rt, number, "", &cls);
  writeCounts(text, counts);  // before the name, which might hold a "#"
  const std::size_t at = text.find(kNameMark);
  // Only the first name mark is replaced. A long name pushes the rest of the text to the right,
  // and its end may be cut off when the line is written.
  if (at != std::string::npos) text.replace(at, 1, name);
  writeMessageLine(rt, text.substr(0, kMessageWidth), messageColours(rt, number, cls == 'E'));
}

void showScreenLine(Runtime& rt, const ScreenLine& line) {
  const std::vector<std::string> names =
      line.name.empty() ? std::vector<std::string>{} : std::vector<std::string>{line.name};
  const std::vector<long>& c = line.counts;
  // An initializer_list cannot be built from a vector whose size is known only at run time, so
  // each size is spelled out. Counts beyond the second are ignored; a message with three marks
  // needs another branch here.
  if (c.size() >= 2)
    showCountedMessage(rt, line.number, {c[0], c[1]}, names);
  else if (c.size() == 1)
    showCountedMessage(rt, line.number, {c[0]}, names);
  else
    showCountedMessage(rt, line.number, {}, names);
}

// Shows the oldest waiting line and returns true, or returns false with the screen untouched when
// none waits. One line goes per call because they share a single row, so the caller decides when
// the next may replace it.
bool showMenuLine(Runtime& rt) {
  std::vector<ScreenLine>& lines = rt.session().menuLines;
  if (lines.empty()) return false;
  // This must be a copy: erasing the first element would leave a reference to it pointing at
  // something else.
  const ScreenLine line = lines.front();
  lines.erase(lines.begin());
  showScreenLine(rt, line);
  return true;
}

// Goes past messageText, so neither the message file nor the disk-error mode has a say, and the
// error colour is always used. A number without a built-in text gives a blank line.
void showBuiltInMessage(Runtime& rt, int number) {
  writeMessageLine(rt, builtInMessage(number), messageColours(rt, number, true));
}

void clearMessageLine(Runtime& rt) {
  // The blanks are written in the screen colours so that the row matches the cleared background
  // and not the message colours.
  setColour(rt, ColourRole::Screen);
  rt.screen().writeAt(kMessageRow, kMessageColumn, std::string(kMessageWidth, ' '));
  setColour(rt, ColourRole::Title);
}

namespace {

constexpr MessageUse kUses[] = {
    {1, "numeric field outside its range (bound at positions 50-51)"},
    {2, "display kind is not M, N, C or D"},
    {3, "drive is not a letter A-Z"},
    {4, "symbol character code is not 0-255"},
    {5, "work-day flag is not W or N"},
    {6, "invalid date (or period)"},
    {7, "field may not be empty"},
    {8, "number field holds a character other than digits, '.', '-' or blank"},
    {9, "project length greater than the calendar"},
    {10, "scheduler command letter not known"},
    {11, "task number invalid or task does not exist"},
    {12, "command needs a task number"},
    {13, "command takes no task number"},
    {14, "dependency not an existing task before this one"},
    {15, "leave the scheduler without saving? (F7, F10)"},
    {16, "leave without saving?"},
    {17, "unfinished predecessors / finished successors"},
    {18, "move would put a task before a predecessor"},
    {19, "move would put a task after a successor"},
    {20, "number holds a character other than digits, '.' or blank"},
    {21, "resource code not in the resource table"},
    {22, "page width not 60-999"},
    {23, "lines per page not 15-999"},
    {24, "margin not 0-20"},
    {25, "answer is not Y or N"},
    {26, "selection mark is not X"},
    {27, "bad character in a file name"},
    {28, "file number not in the list"},
    {29, "task to move does not exist"},
    {30, "task to move after does not exist"},
    {31, "resource table full"},
    {32, "file cannot be opened, or new file name empty"},
    {33, "task table full"},
    {34, "time scale is not D, W or M"},
    {35, "disk error or disk full, project not saved (built in)"},
    {36, "printer not ready"},
    {37, "date or period beyond the calendar"},
    {38, "disk write-protected (built in)"},
    {39, "initial screen is not G, T or L"},
    {40, "no quick-print report defined"},
    {41, "print the last saved version, losing the unsaved changes? (F8 with changes)"},
    {42, "format code not S, A, T, L, M or P"},
    {43, "format code needs a file as device"},
    {44, "utility function is not R, D or C"},
    {45, "new file name already exists"},
    {46, "disk error (built in)"},
    {47, "percent complete not 0-100"},
    {48, "linked project file missing"},
    {49, "an interrupted save was finished at the start (the files follow)"},
    {50, "an interrupted save was undone at the start (the files follow)"},
    {51, "an interrupted save left files that could not be resolved (kept; names follow), at a start or a save"},
    {52, "a save given up at the disk-error dialogue: not saved, the form keeps the entries"},
    {53, "task records left out at load: counts numbered outside 1-250 and repeated"},
    {54, "a file opened that another copy has open for editing: read only here (name at @)"},
    {55, "a save refused: the file is still open for editing in another copy"},
    {56, "a file changed on disk since it was read: save over it? (Y/N; name at @)"},
    {57, "rename, delete or copy refused: the file is open in another copy (name at @)"},
    {58, "the folder has no record locks: a second copy is not told (shown once)"},
    {59, "task file cut short at load: tasks read, the name its copy as found is kept under"},
    {60, "task file not in its definition's layout: tasks read (none), the kept copy's name"},
    {61, "task file with values no form stores: tasks read, the kept copy's name"},
    {62, "a calendar, resource or configuration file present but not read (name follows)"},
    {63, "unsaved edits of a session ended by a signal were kept as a recovery pair (name)"},
    {64, "after 53: the name the task file as found is kept under"},
    {65, "as 63 for several recovery pairs: the first (name at @) and how many more"},
    {66, "a task file that did not check out could not be kept as found (name follows)"},
    {67, "a task description beginning KV6-EOF, the task file's end mark, is refused"},
    {68, "a save under another name removed a baseline file there not the project's (name)"},
    {69, "a save under another name replaced a baseline file there by the project's (name)"},
    {70, "a save finished another copy's interrupted save in its folder first (files follow)"},
    {71, "a save undid another copy's interrupted save in its folder first (files follow)"},
    {72, "a data file read only in part: cut short, or an item cut or run together (name)"},
};

}  // namespace

// Gives what each message is for, in number order, not the text shown to the user. A new message
// needs an entry in this list as well as in kAdded; the static_assert counts only kAdded.
std::span<const MessageUse> messageNumbers() { return kUses; }

}  // namespace kv6
