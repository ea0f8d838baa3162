/*
 * Carries the settings between the configuration file's text and the session. Loading runs
 * parseConfigFile to get the items as texts, then applyConfigFile, which checks or overrides some
 * of them and turns symbol texts into numbers. Saving goes the other way, through configOfSession
 * and configFileText. The order of the items is the file's format, so the reading and writing
 * functions must list them alike.
 */
#include "common/config_file.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace kv6 {

namespace {

// Assigns the next item only when the file still had one, so a short file leaves the
// remaining values as they were.
void readInto(DataFileReader& in, std::string& target) {
  std::string item = in.next();
  if (!in.ranShort()) target = std::move(item);
}

}  // namespace

bool parseConfigFile(std::string_view bytes, ConfigFile& config, const BellFn& bell,
                     bool* readInPart) {
  DataFileReader in{std::string(bytes)};
  if (readInPart) *readInPart = false;
  if (!in.checkTypeWord(typeword::config, bell)) return false;
  // Items are read into a copy that starts with the caller's values, so whatever the file lacks
  // keeps them when the copy is moved back.
  ConfigFile read = config;
  readInto(in, read.formatVersion);
  readInto(in, read.installationText);
  readInto(in, read.companyName);
  readInto(in, read.displayMode);
  readInto(in, read.dataDrive);
  for (int k = 1; k <= 9; ++k) readInto(in, read.symbolTexts[k]);
  // The release read a few lines earlier decides whether two more items are expected. Asking a
  // "1.0" file for them would make the reader run short on a whole file.
  if (read.formatVersion != "1.0") {
    readInto(in, read.helpMenu);
    readInto(in, read.initialScreen);
  }
  if (readInPart) *readInPart = in.damaged();
  config = std::move(read);
  return true;
}

std::string configFileText(const ConfigFile& config) {
  DataFileWriter out;
  out.typeWordLine(typeword::config);
  out.line({config.formatVersion, config.installationText});
  out.line({config.companyName});
  out.line({config.displayMode});
  out.line({config.dataDrive});
  for (int k = 1; k <= 9; ++k) out.line({config.symbolTexts[k]});
  out.line({config.helpMenu});
  out.line({config.initialScreen});
  return out.bytes();
}

int16_t symbolCodeOf(std::string_view text) {
  double v = std::nearbyint(numericValue(text));
  // The value is held within range before the cast, since converting a double that does not fit in
  // 16 bits is undefined: 40000 gives 32767.
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

std::string symbolCodeText(double code) {
  std::string text = numberText(std::nearbyint(code));
  // Keeping the last three characters drops the leading blank of a three-digit code and leaves it
  // on shorter ones.
  return text.size() <= 3 ? text : text.substr(text.size() - 3);
}

void applyConfigFile(const ConfigFile& config, SessionState& session) {
  session.formatVersion = config.formatVersion;
  session.installationText = config.installationText;
  session.companyName = config.companyName;
  session.displayMode = config.displayMode;
  // A data drive that is not one letter (a file edited by hand) would make every file of the
  // data drive a bad name that no save can write: the drive stays "B", as before any reading.
  const std::string& drive = config.dataDrive;
  const bool letter = drive.size() == 1 && ((drive[0] >= 'A' && drive[0] <= 'Z') ||
                                            (drive[0] >= 'a' && drive[0] <= 'z'));
  // Clearing bit 0x20 turns a lower-case letter into its capital, so "b" is stored as "B"; the
  // test above ensures that the character is a letter.
  session.dataDrive = letter ? std::string(1, static_cast<char>(drive[0] & ~0x20)) : "B";
  // The demo's answer is applied after the file's display kind has been stored, so it wins over
  // the file.
  if (session.demoColour == "Y" && session.displayMode != "D") session.displayMode = "C";
  if (session.demoColour == "N") session.displayMode = "M";
  for (int k = 1; k <= 9; ++k) session.symbolCodes[k] = symbolCodeOf(config.symbolTexts[k]);
  if (session.formatVersion == "1.0") {
    // The session moves on to "2.0", so a configuration written back from it matches the sixteen
    // lines that configFileText writes.
    session.formatVersion = "2.0";
    session.helpMenu = "Y";
    session.initialScreen = "G";
    return;
  }
  session.helpMenu = config.helpMenu;
  session.initialScreen = config.initialScreen;
  if (session.demoMode()) {
    session.helpMenu = "Y";
    session.initialScreen = "G";
  }
}

ConfigFile configOfSession(const SessionState& session) {
  ConfigFile config;
  config.formatVersion = session.formatVersion;
  config.installationText = session.installationText;
  config.companyName = session.companyName;
  config.displayMode = session.displayMode;
  config.dataDrive = session.dataDrive;
  // Texts are made afresh from the codes, so a symbol read as "  61" goes back as " 61".
  for (int k = 1; k <= 9; ++k) config.symbolTexts[k] = symbolCodeText(session.symbolCodes[k]);
  config.helpMenu = session.helpMenu;
  config.initialScreen = session.initialScreen;
  return config;
}

}  // namespace kv6
