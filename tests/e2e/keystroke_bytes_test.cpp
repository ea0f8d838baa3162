// What a keystroke costs the terminal: the real programs run headless, each presented frame
// goes through the renderer's diff to a model terminal writer (tests/e2e/terminal_model.h), and
// for a keystroke that changes one field the bytes sent stay within twice the cells changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "package/programs.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"
#include "tests/e2e/terminal_model.h"
#include "tests/support/harness.h"

namespace kv6::e2e {
namespace {

// What reached the terminal between two key waits: the screen that answers one key.
struct KeyCost {
  Key key;
  int changedCells = 0;
  int sentCells = 0;
  std::size_t sentBytes = 0;
};

// Keys that note, at each wait, what the display sent since the wait before.
class CostedKeys : public KeySource {
 public:
  explicit CostedKeys(ModelDisplay& display) : display_(display) {}
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(Key::chr(static_cast<uint8_t>(c)));
  }
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override {
    if (!costs.empty()) {
      KeyCost& last = costs.back();
      last.changedCells = display_.changedCells;
      last.sentCells = display_.sentCells;
      last.sentBytes = display_.terminal.bytes() - bytesAtLastKey_;
    }
    bytesAtLastKey_ = display_.terminal.bytes();
    if (keys_.empty()) throw NoMoreKeys();
    Key k = keys_.front();
    keys_.erase(keys_.begin());
    costs.push_back(KeyCost{k});
    return k;
  }
  std::vector<KeyCost> costs;

 private:
  ModelDisplay& display_;
  std::vector<Key> keys_;
  std::size_t bytesAtLastKey_ = 0;
};

// The package on a temporary drive with the shipped files, shown through the model terminal.
struct ModelPackage {
  test::TempFolder folder;
  FolderDisk disk{folder.path()};
  ModelDisplay display;
  CostedKeys keys{display};
  FixedClock clock;
  SpoolDevices devices{disk};
  Machine machine{display, keys, disk, clock, devices};
  SessionState session;
  ScriptChannel script;
  Context ctx{session, machine, script};

  ModelPackage() {
    for (const char* f : {"CONFIG.KV6", "MESSAGES.KV6", "B/CALENDAR.KVC", "B/RESOURCE.KVR",
                          "B/HOUSE.KVP", "B/HOUSE.KVT"}) {
      std::string name = f;
      if (name.rfind("B/", 0) == 0) name = "B:" + name.substr(2);
      std::FILE* in = std::fopen((test::dataFolder() / f).c_str(), "rb");
      EXPECT_NE(in, nullptr) << f;
      if (!in) continue;
      std::string bytes;
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
      std::fclose(in);
      EXPECT_EQ(disk.writeFile(name, bytes), 0) << f;
    }
  }
  void run() {
    try {
      runPrograms(packagePrograms(), "KV6C", ctx);
    } catch (const NoMoreKeys&) {
    }
  }
};

struct FieldKeystroke {
  const char* what;
  const char* opening;  // keys to the field, from a cold start
  const char* typed;    // the keystrokes measured, each changing the field
};

const FieldKeystroke kKeystrokes[] = {
    {"company name on the configuration screen", "x1\r", "Acme Ltd"},
    {"work-day flag on the calendar screen", "x2\rCALENDAR\r", "N"},
    {"new resource code", "x3\rRESOURCE\r", "WELD"},
    {"scheduler command line", "x4\rHOUSE\r\r", "12"},
    {"description in the scheduler's task form", "x4\rHOUSE\r\rA\r", "Tile roof"},
};

// The first key typed into a field also pays for setting the field's colours, and the key that
// fills the field for moving the cursor to the next one; every key between sends its character
// alone.
constexpr std::size_t kOncePerField = 16;

TEST(KeystrokeBytes, TypingIntoAFieldSendsAtMostTwiceTheCellsItChanges) {
  for (const FieldKeystroke& c : kKeystrokes) {
    ModelPackage p;
    const std::string opening = c.opening;
    p.keys.type(opening);
    p.keys.type(c.typed);
    p.run();
    ASSERT_GT(p.keys.costs.size(), opening.size()) << c.what << ": the keys were not all taken";
    std::size_t bytes = 0;
    int changed = 0, sent = 0;
    for (std::size_t i = opening.size(); i < p.keys.costs.size(); ++i) {
      const KeyCost& k = p.keys.costs[i];
      const std::string where = std::string(c.what) + ", key '" + static_cast<char>(k.key.ch) + "'";
      EXPECT_LE(k.sentCells, 2 * k.changedCells) << where;
      // A blank typed over a blank changes no cell but still moves the cursor over one.
      const std::size_t touched = static_cast<std::size_t>(std::max(k.changedCells, 1));
      if (i > opening.size() && i + 1 < p.keys.costs.size()) {
        EXPECT_LE(k.sentBytes, 2u * touched)
            << where << ": " << k.sentBytes << " bytes for " << k.changedCells << " changed cells";
      }
      bytes += k.sentBytes;
      changed += k.changedCells;
      sent += k.sentCells;
    }
    EXPECT_GE(changed, 1) << c.what;
    EXPECT_LE(bytes, 2u * static_cast<std::size_t>(changed) + kOncePerField) << c.what;
    std::printf("[ figures  ] %s: %zu keys, %d cells changed, %d cells sent, %zu bytes sent\n",
                c.what, p.keys.costs.size() - opening.size(), changed, sent, bytes);
  }
}

// The opposite end: a keystroke that redraws a whole screen still sends only what differs.
TEST(KeystrokeBytes, ANewScreenSendsOnlyTheCellsThatDiffer) {
  ModelPackage p;
  p.keys.type("x4\rHOUSE\r\rT\r");  // GRAPH first, then TASKS
  p.run();
  ASSERT_GE(p.keys.costs.size(), 10u);
  const KeyCost& toTasks = p.keys.costs[9];  // the RETURN after T
  EXPECT_GT(toTasks.changedCells, 100) << "the TASKS screen should replace the GRAPH screen";
  EXPECT_LE(toTasks.sentCells, 2 * toTasks.changedCells);
  EXPECT_LT(toTasks.sentCells, kRows * kCols);
  std::printf("[ figures  ] GRAPH to TASKS: %d cells changed, %d sent, %zu bytes\n",
              toTasks.changedCells, toTasks.sentCells, toTasks.sentBytes);
}

}  // namespace
}  // namespace kv6::e2e
