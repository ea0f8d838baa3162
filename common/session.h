#pragma once
// The one record that survives a hand-over from one program to the next. Created empty
// ("" and 0) when the package starts; every program reads what it needs when it starts and
// writes what it owns before it hands over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv6 {

class EditedFile;

// One line of the message line made ready for later (see showScreenLine): message `number`
// with `counts` over its "#" marks and `name` after its text.
struct ScreenLine {
  int number = 0;
  std::vector<long> counts;
  std::string name;
};

inline constexpr int kMaxPeriods = 400;
inline constexpr int kMaxResources = 60;
inline constexpr int kErrorLogSize = 20;

struct SessionState {
  // Demo fields, written only by KV6D.
  std::string demoScript;  // "SCRIPT1.FIL" or "B:SCRIPT1.FIL"; non-empty = keys come from the script
  std::string demoColour;  // "Y" / "N"; non-empty = the demo is running
  std::string demoSpeed;   // "500", "1000", "1500", "4000" or "5500": polls per pause unit

  // Configuration fields, loaded by KV6C from CONFIG.KV6 at every start.
  std::string formatVersion;
  std::string installationText;
  std::string companyName;
  std::string displayMode;  // "M", "N", "C" or "D"
  std::string dataDrive;    // one letter
  std::array<int16_t, 10> symbolCodes{};  // [1..9]: the nine schedule symbols
  std::string helpMenu;       // "Y"/"N"
  std::string initialScreen;  // "G", "T" or "L"

  // The open project's definition.
  std::string projectFile;  // "B:NAME.KVP"
  std::string newProject;   // "Y" when the definition file did not exist
  std::string projectVersion;
  std::string projectName;
  std::string projectLeader;
  std::string startDate;  // MMDDYY
  std::string calendarFile;
  std::string resourceFile;
  std::string timeScale;     // "D", "W" or "M"
  std::string criticalPath;  // "Y"/"N"
  std::string quickPrintReport;
  std::string projectLength;
  std::string percentComplete;
  int16_t definitionChanged = 0;
  // The open project's claim on its pair and what the pair held when read
  // (common/edited_file.h); empty when no project is open.
  std::shared_ptr<EditedFile> openProject;

  // Calendar and resources. Entry [k] of projectCalendar is the date code on which period k
  // begins (index 0 unused).
  std::array<int16_t, kMaxPeriods + 1> projectCalendar{};
  int16_t periodCount = 0;
  int16_t calendarStale = 0;
  std::string calendarKey;
  std::array<std::string, kMaxResources + 1> resourceCodes{};
  std::array<std::string, kMaxResources + 1> resourceDescriptions{};
  std::array<std::string, kMaxResources + 1> resourceCosts{};

  // Error trace, entries [1..20].
  std::array<int16_t, kErrorLogSize + 1> errorNumbers{};
  std::array<int16_t, kErrorLogSize + 1> errorLines{};
  std::string missingFile;
  int16_t beepOn = 0;
  // Lines a program left for the menus (a damaged task file met by the print program or the
  // scheduler): the main menu or the report menu shows the first each time it is drawn.
  std::vector<ScreenLine> menuLines;

  bool demoMode() const { return !demoScript.empty(); }
  bool demoRunning() const { return !demoColour.empty(); }
};

}  // namespace kv6
