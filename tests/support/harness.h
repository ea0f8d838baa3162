#pragma once
// Runs the real programs headless: keys in, the 80 x 25 screen and the files out.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "package/programs.h"
#include "common/program.h"
#include "platform/folderdisk.h"
#include "platform/spool_devices.h"

namespace kv6::test {

// A fresh temporary working folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  // An existing folder, used as it is and left in place afterwards.
  explicit TempFolder(std::filesystem::path existing);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool owned_ = true;
};

// The folder of the shipped data files (data/ in the source tree).
std::filesystem::path dataFolder();
// The bytes of a shipped data file ("B/HOUSE.KVT"); "" when there is none.
std::string shippedFile(const std::string& name);

// The package's registry with some programs replaced by stand-ins that record that they were
// reached (in `reached`, in order) and then return to the operating system.
class StandInRegistry {
 public:
  explicit StandInRegistry(std::initializer_list<std::string_view> standIns);
  const ProgramRegistry& registry() const { return registry_; }
  std::vector<std::string> reached;

 private:
  ProgramRegistry registry_;
};

class Harness {
 public:
  Harness();
  // The package on an existing working folder (kept afterwards), e.g. one a killed run left.
  explicit Harness(const std::filesystem::path& existing);

  TempFolder folder;
  FolderDisk disk;
  ScriptedKeys keys;
  HeadlessDisplay display;
  FixedClock clock;
  SpoolDevices devices;
  Machine machine;
  SessionState session;
  ScriptChannel script;
  Context ctx;

  // Copies a shipped data file into the working folder (drive A) or onto a drive ("B:...").
  void install(std::string_view dataFile, std::string_view asPath = "");
  // The shipped configuration and messages on drive A, and the sample project HOUSE with its
  // calendar and resource list on drive B.
  void installSampleProject();
  // Writes a file into the package's world ("B:NAME.EXT").
  void putFile(std::string_view path, std::string_view bytes);
  // A report definition B:QUICK.KVS ("House report": task number, name and duration) that
  // prints through the profile B:TOFILE.KVO into the file `device` ("B:HOUSE.TXT").
  void putReportToFile(std::string_view device);
  std::string readFile(std::string_view path);
  bool hasFile(std::string_view path);

  // Runs from the named program until a program returns to the operating system (true) or the
  // keys run out while a program waits (false). `running` tells which program was running.
  bool run(std::string_view program);
  // The same with another registry, e.g. one with stand-ins for the programs a test is not about
  // (see withStandIns).
  bool run(std::string_view program, const ProgramRegistry& registry);
  std::string running;  // the program that was running when the run stopped

  // The text of a row of the active page, and of the page actually shown.
  std::string row(int r) const { return machine.screen.rowText(r); }
  // Row 24, the message line, columns 2-79, trailing blanks dropped.
  std::string messageLine() const {
    std::string line = row(24).substr(1, 78);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  std::string shownRow(int r) const;
  std::string screenText() const { return machine.screen.dump(); }
};

}  // namespace kv6::test
