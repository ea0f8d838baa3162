#pragma once
// The configuration file CONFIG.KV6 (current drive): the settings of an installation.
//   line 1      "CONFIG"
//   line 2      release ("2.0"; "1.0" in older files), installation text
//   line 3      company name (up to 40 characters)
//   line 4      display kind "M", "N", "C" or "D"
//   line 5      data drive letter
//   lines 6-14  symbol codes 1-9 as number texts cut to their last three characters
//               (" 7", " 61", "219")
//   line 15     scheduler help panel shown "Y"/"N"   (release "2.0" only)
//   line 16     scheduler's first screen "G", "T", "L" (release "2.0" only)
// The installation text is carried through unchanged; nothing interprets it.
#include <array>
#include <string>
#include <string_view>

#include "common/datafile.h"
#include "common/session.h"

namespace kv6 {

inline constexpr std::string_view kConfigFileName = "CONFIG.KV6";

// The items of a configuration file as they stand in it.
struct ConfigFile {
  std::string formatVersion;
  std::string installationText;
  std::string companyName;
  std::string displayMode;
  std::string dataDrive;
  std::array<std::string, 10> symbolTexts{};  // [1..9] as read ("  61" ...)
  std::string helpMenu;       // "" in a release "1.0" file
  std::string initialScreen;  // "" in a release "1.0" file

  bool operator==(const ConfigFile&) const = default;
};

// Takes the items of a configuration file from its bytes. Returns false, with `config` left as
// it was, when the first item is not "CONFIG" (after sounding `bell`, when given). Items a
// short file lacks keep the values `config` had; a release "1.0" file's lines 15-16 are not read.
// `readInPart` (when given) is set when the file is a configuration but not a whole one: cut
// short before the last item of its release, or an item cut or run together.
bool parseConfigFile(std::string_view bytes, ConfigFile& config, const BellFn& bell = {},
                     bool* readInPart = nullptr);

// The 16-line file of `config` (always both lines 15 and 16).
std::string configFileText(const ConfigFile& config);

// A symbol code as the file and the configuration form hold it: the value rounded to a whole
// number, as number text, cut to its last three characters (7 -> " 7", 61 -> " 61", 219 -> "219").
std::string symbolCodeText(double code);
// The numeric value of a symbol text rounded to a whole number, held within 16 bits.
int16_t symbolCodeOf(std::string_view text);

// Puts a read configuration into the session's configuration fields: the release and
// installation text, company name, display kind (forced by the demo's colour answer: "Y" makes
// every kind but "D" into "C", "N" makes it "M"), data drive, the nine symbol codes, and
//   release "1.0": formatVersion becomes "2.0", helpMenu "Y", initialScreen "G";
//   otherwise:     helpMenu and initialScreen as read, forced to "Y" and "G" in demo mode.
void applyConfigFile(const ConfigFile& config, SessionState& session);

// The configuration as the session holds it, for writing back (symbol codes as texts).
ConfigFile configOfSession(const SessionState& session);

}  // namespace kv6
