// Damaged files opened through the real screens, as a user meets them after a full disk, a bad
// copy or another program: each row of the table gives the file, the one line the user gets,
// and what is kept. A task file that does not check out is kept as found (B:HOUSE!) before any
// save can replace it; a save then writes a whole project under the project's own name and the
// kept copy still holds the file as it was found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/task_file.h"
#include "tests/support/harness.h"

namespace kv6 {
namespace {

namespace fs = std::filesystem;
using test::Harness;

constexpr int kRecord = 122;

std::string shipped(const std::string& name) {
  std::ifstream in(test::dataFolder() / "B" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample project's files on drive B, the configuration and messages on drive A, the
// screen as a return from another program leaves it (no title screen).
void installSample(Harness& h) {
  h.installSampleProject();
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.session.calendarStale = 1;  // as after a cold start: the first launch builds the calendar
}

// Runs from the main menu with the keys typed; the message line (row 24, columns 2-79,
// trailing blanks dropped) when the keys run out.
std::string lineAfter(Harness& h, const std::string& keys) {
  h.keys.clear();
  h.keys.type(keys);
  h.run("KV6C");
  std::string line = h.row(24).substr(1, 78);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

const std::string kOpenHouse = "4\rHOUSE\r\r";  // option 4, the project, its definition as it is

std::string withByte(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// Record r (1-based), field at offset: a 16-bit value, low byte first.
std::string withInt16(std::string bytes, int r, int offset, int16_t value) {
  const std::size_t at = static_cast<std::size_t>((r - 1) * kRecord + offset);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}

struct TaskFileCase {
  const char* what;
  std::string tasks;         // the task file as found
  std::string definition;    // the definition beside it
  std::string line;          // what the first scheduler screen says ("" = nothing)
  std::string secondLine;    // the line after one more command ("" = not looked at)
  bool kept;                 // a copy as found is made
};

void PrintTo(const TaskFileCase& c, std::ostream* os) { *os << c.what; }

std::vector<TaskFileCase> taskFileCases() {
  const std::string tasks = shipped("HOUSE.KVT");
  const std::string definition = shipped("HOUSE.KVP");
  EXPECT_EQ(tasks.size(), 3782u);
  std::string release1 = definition;
  release1.replace(release1.find("\"2.0\""), 5, "\"1.0\"");
  std::string afterEnd = tasks + tasks.substr(0, 2 * kRecord);
  // The sample in the 100-byte layout of release 1.0, beside the release 2.0 definition.
  std::string oldLayout;
  for (std::size_t at = 0; at + kRecord <= tasks.size(); at += kRecord)
    oldLayout += encodeOldTaskRecord(decodeTaskRecord(std::string_view(tasks).substr(at, kRecord), false));
  const std::string cut = "WARNING-059  TASK FILE CUT SHORT, ";
  return {
      {"cut at 0 of 3782 bytes", "", definition, cut + "0 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"cut at 61", tasks.substr(0, 61), definition, cut + "0 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"cut at 1830 (15 whole records, no end record)", tasks.substr(0, 1830), definition,
       cut + "15 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"cut at 1891", tasks.substr(0, 1891), definition, cut + "15 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"cut at 3781 (the end record one byte short)", tasks.substr(0, 3781), definition,
       cut + "30 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"percent complete of task 3 changed to 200", withInt16(tasks, 3, 120, 200), definition,
       "WARNING-061  IMPOSSIBLE VALUES, 30 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"the sign bit of task 4's duration set", withByte(tasks, 3 * kRecord + 34, static_cast<char>(tasks[3 * kRecord + 34] | 0x80)),
       definition, "WARNING-061  IMPOSSIBLE VALUES, 30 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"a stray dependency: task 2 on task 7", withInt16(tasks, 2, 46, 7), definition,
       "WARNING-061  IMPOSSIBLE VALUES, 30 TASKS READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      // Task 6 depended on task 5, left out: that dependency is dropped too.
      {"task 5's number changed to 3", withInt16(tasks, 5, 0, 3), definition,
       "WARNING-053  LEFT OUT: 0 RECORDS NUMBERED OUTSIDE 1-250, 1 REPEATED.",
       "WARNING-061  IMPOSSIBLE VALUES, 29 TASKS READ. KEPT AS FOUND IN B:HOUSE!", true},
      {"a release 1.0 definition beside the 122-byte file", tasks, release1,
       "WARNING-060  TASKS IN WRONG LAYOUT, 0 READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"a 100-byte file beside a release 2.0 definition", oldLayout, definition,
       "WARNING-060  TASKS IN WRONG LAYOUT, 0 READ. KEPT AS FOUND IN B:HOUSE!", "", true},
      {"whole records after the end record", afterEnd, definition, "", "", false},
      {"the 100-byte file beside its release 1.0 definition", oldLayout, release1, "", "", false},
  };
}

class DamagedTaskFile : public ::testing::TestWithParam<TaskFileCase> {};

TEST_P(DamagedTaskFile, SaysWhatItFoundAndKeepsItBeforeAnySave) {
  const TaskFileCase& c = GetParam();
  Harness h;
  installSample(h);
  h.putFile("B:HOUSE.KVT", c.tasks);
  h.putFile("B:HOUSE.KVP", c.definition);
  EXPECT_EQ(lineAfter(h, kOpenHouse), c.line);
  EXPECT_EQ(h.running, "KV6S");
  if (!c.secondLine.empty()) {
    EXPECT_EQ(lineAfter(h, kOpenHouse + "T\r"), c.secondLine);
  }
  EXPECT_EQ(h.hasFile("B:HOUSE!.KVT"), c.kept);
  EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == c.tasks) << "opening changes nothing";

  // A save at once (opened again: the file is kept once, not twice).
  lineAfter(h, kOpenHouse + "S\r\r");
  EXPECT_FALSE(h.hasFile("B:HOUSE!2.KVT"));
  const std::string saved = h.readFile("B:HOUSE.KVT");
  EXPECT_EQ(saved.size() % kRecord, 0u);
  if (c.kept) {
    EXPECT_TRUE(h.readFile("B:HOUSE!.KVT") == c.tasks) << "the file as found";
    EXPECT_EQ(h.readFile("B:HOUSE!.KVP"), c.definition);
  } else if (c.definition == shipped("HOUSE.KVP")) {
    EXPECT_TRUE(saved == shipped("HOUSE.KVT")) << "a whole file saves back as it was";
  } else {
    EXPECT_EQ(saved.size(), 31u * kRecord) << "converted to the 122-byte layout, all 30 tasks";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTaskFile, ::testing::ValuesIn(taskFileCases()));

// 100 MB in the task file's place, random bytes where the reader looks (the rest a hole, so
// the file is made at once): no garbage tasks, the file kept as it is.
TEST(DamagedFiles, AHundredMegabyteTaskFileIsNotReadAsTasks) {
  Harness h;
  installSample(h);
  const fs::path file = h.folder.path() / "B" / "HOUSE.KVT";
  {
    std::mt19937 random(28);
    std::string head(1 << 20, '\0');
    for (char& b : head) b = static_cast<char>(random());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head;
  }
  fs::resize_file(file, 100u << 20);
  // One run (the file is big): the first frame names the records left out (53), the next
  // says what was found and where it is kept.
  const std::string next = lineAfter(h, kOpenHouse + "T\r");
  EXPECT_EQ(next.substr(0, 34), "WARNING-059  TASK FILE CUT SHORT, ") << next;
  EXPECT_NE(next.find("KEPT AS FOUND IN B:HOUSE!"), std::string::npos) << next;
  EXPECT_EQ(fs::file_size(h.folder.path() / "B" / "HOUSE!.KVT"), 100u << 20);
}

// Something that is not a file in the task file's place: the error screen names it at once
// (a named pipe does not hold the package in open()), and nothing is written.
TEST(DamagedFiles, APipeOrAFolderInTheTaskFilesPlaceIsNamedAtOnce) {
  for (const char* what : {"named pipe", "folder"}) {
    SCOPED_TRACE(what);
    Harness h;
    installSample(h);
    const fs::path file = h.folder.path() / "B" / "HOUSE.KVT";
    fs::remove(file);
    if (std::string(what) == "folder") fs::create_directory(file);
    else ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    lineAfter(h, kOpenHouse);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(h.running, "KV6E");
    EXPECT_NE(h.row(10).find("ERROR  File  B:HOUSE.KVT  Could Not Be Found On Disk."), std::string::npos)
        << h.screenText();
    EXPECT_FALSE(h.hasFile("B:HOUSE!.KVT"));
  }
}

// A definition that cannot be read beside an intact task file: refused as a file that cannot
// be opened; the task file is neither read with a guessed layout nor replaced.
TEST(DamagedFiles, AnUnreadableDefinitionBesideATaskFileIsRefused) {
  const std::string definition = shipped("HOUSE.KVP");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short after its start date", definition.substr(0, definition.find("\"CALENDAR\""))},
      {"another kind's marker", "\"CALENDAR\"\r\n" + definition.substr(definition.find('\n') + 1)},
      // Everything after the name would be read one item out of place.
      {"an item run into the name after its closing quote", [&] {
         std::string d = definition;
         d.insert(d.find("Street\"") + 7, "and more");
         return d;
       }()},
      {"cut inside a quoted item", definition.substr(0, definition.find("\"CALENDAR\"") + 4)},
      {"a release no package writes", [&] {
         std::string d = definition;
         d.replace(d.find("\"2.0\""), 5, "\"2.O\"");
         return d;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    installSample(h);
    h.putFile("B:HOUSE.KVP", c.bytes);
    lineAfter(h, "4\rHOUSE\r");
    EXPECT_EQ(h.running, "KV6E");
    EXPECT_NE(h.row(10).find("ERROR  File  B:HOUSE.KVP  Could Not Be Found On Disk."), std::string::npos)
        << h.screenText();
    EXPECT_TRUE(h.readFile("B:HOUSE.KVT") == shipped("HOUSE.KVT"));
    EXPECT_EQ(h.readFile("B:HOUSE.KVP"), c.bytes);
  }
}

// The number the chooser on the screen gives the file `name` ("" when it is not listed).
std::string chooserNumberOf(Harness& h, const std::string& name) {
  const std::string screen = h.screenText();
  const std::size_t at = screen.find(" " + name);
  if (at == std::string::npos) return "";
  std::string before = screen.substr(screen.rfind('\n', at) + 1, at - screen.rfind('\n', at) - 1);
  before.erase(before.find_last_not_of(' ') + 1);
  return before.substr(before.find_last_of(' ') + 1);
}

// The kept copy of a project of 7 or 8 characters opened itself (SCHEDULE is kept as
// SCHEDUL!, whose own cut back name is SCHEDUL! again): it is kept beside itself, never "in"
// itself, so that a save of what could be read cannot replace the file as it was found.
TEST(DamagedFiles, TheKeptCopyOfALongNameOpenedItselfIsKeptBesideIt) {
  Harness h;
  h.install("CONFIG.KV6");
  h.install("MESSAGES.KV6");
  for (const char* f : {"CALENDAR.KVC", "RESOURCE.KVR"})
    h.install(std::string("B/") + f, std::string("B:") + f);
  h.machine.screen.putCell(25, 2, 'E', 0x70);
  h.session.calendarStale = 1;
  const std::string cut = shipped("HOUSE.KVT").substr(0, 1830);
  h.putFile("B:SCHEDUL!.KVP", shipped("HOUSE.KVP"));
  h.putFile("B:SCHEDUL!.KVT", cut);
  // The only project of the drive: number 1 of the chooser.
  EXPECT_EQ(lineAfter(h, "4\r1\r\r"),
            "WARNING-059  TASK FILE CUT SHORT, 15 TASKS READ. KEPT AS FOUND IN B:SCHEDU!2");
  EXPECT_TRUE(h.readFile("B:SCHEDU!2.KVT") == cut);
  // Opened again by its number in the chooser, which now lists the new copy too, and saved.
  lineAfter(h, "4\r");
  const std::string number = chooserNumberOf(h, "SCHEDUL!");
  ASSERT_FALSE(number.empty()) << h.screenText();
  lineAfter(h, "4\r" + number + "\r\rS\r\r");
  EXPECT_EQ(h.readFile("B:SCHEDUL!.KVT").size(), 16u * kRecord) << "saved: 15 tasks";
  EXPECT_TRUE(h.readFile("B:SCHEDU!2.KVT") == cut) << "the file as found is still kept";
  EXPECT_FALSE(h.hasFile("B:SCHEDU!3.KVT")) << "kept once";
}

// Calendar, resource list and configuration that are there but are not what they should be:
// the bell and the defaults as before, and one line that names the file, before any save can
// write the defaults over it.
TEST(DamagedFiles, CalendarResourcesAndConfigurationNotReadAreNamed) {
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    std::string keys;
    std::string line;
  } cases[] = {
      {"an empty calendar", "B:CALENDAR.KVC", "", "2\rCALENDAR\r",
       "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: B:CALENDAR.KVC"},
      {"a resource list holding a calendar", "B:RESOURCE.KVR", shipped("CALENDAR.KVC"),
       "3\rRESOURCE\r", "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: B:RESOURCE.KVR"},
      {"random bytes as the configuration (main menu)", "CONFIG.KV6", "\x01\x7f\"PROJ", "",
       "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: CONFIG.KV6"},
      {"random bytes as the configuration (its screen)", "CONFIG.KV6", "\x01\x7f\"PROJ", "1\r",
       "WARNING-062  FILE NOT READ, THE DEFAULTS STAND IN FOR IT: CONFIG.KV6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    installSample(h);
    h.putFile(c.file, c.bytes);
    EXPECT_EQ(lineAfter(h, c.keys), c.line);
    EXPECT_EQ(h.readFile(c.file), c.bytes) << "nothing is written until the user saves";
  }
}

}  // namespace
}  // namespace kv6
