#pragma once
// The output profile (.KVO): where and how a report is printed. Written by the report menu,
// read by the report menu and the print program. All values stay the texts the user typed.
//
// File layout (quoted items, comma separated, lines ended by CR LF):
//   1      "PROFILE"
//   2      release, installation text
//   3      device name, width, lines per page, top, bottom and left margin,
//          use form feeds, use single sheets
//   4-9    printer reset codes 1 to 6, one per line
//   10-15  printer setup codes 1 to 6, one per line
//   16     format code (only in release "2.0" files)
#include <array>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv6 {

namespace err {
// Returned by the data-file readers of the report files when the file's first item is not the
// expected type word: nothing more is read and the values in hand are left as they were.
// Not a run-time error number of the disk.
inline constexpr int wrongTypeWord = -1;
}  // namespace err

struct OutputProfile {
  std::string deviceName = "LPT1:";  // printer device, or a file name when it contains "."
  std::string formatCode;            // "" or one of S, A, T, L, M, P
  std::string widthInColumns = "80";
  std::string linesPerPage = "66";
  std::string topMargin = "04";
  std::string bottomMargin = "04";
  std::string leftMargin = "00";
  std::string useFormFeeds = "Y";  // not on the profile form; kept from the file
  std::string useSingleSheets = "N";
  std::array<std::string, 7> printerResetCodes{};  // [1..6], each "" or 0-255 as typed
  std::array<std::string, 7> printerSetupCodes{};  // [1..6]
  // The release item of the file the values were read from ("1.0", "2.0"); "" for defaults.
  // Not written: a write always uses the caller's release.
  std::string release;

  bool operator==(const OutputProfile&) const = default;
};

// Takes a profile from file bytes. Returns false, leaving `profile` untouched, when the first
// item is not "PROFILE". A file of another release than "2.0" gives an empty format code.
// Items missing at the end of a short file are read as "".
// `readInPart` (when given) is set when the file is a profile but not a whole one: cut short
// before the last item of its release, or an item cut or run together.
bool parseOutputProfile(std::string_view bytes, OutputProfile& profile, bool* readInPart = nullptr);

// The 16-line file text of `profile`; line 2 holds `release` and `installationText`.
std::string outputProfileText(const OutputProfile& profile, std::string_view release,
                              std::string_view installationText);

// Reads the profile file at `path` ("B:NAME.KVO"). Returns err::ok; the disk's error number
// when the file cannot be read (53 when absent); or err::wrongTypeWord. On anything but
// err::ok, `profile` is left as it was.
// A program that reads under its file-error trap traps only Disk::readFile and then calls
// the parse function: err::wrongTypeWord is not a disk failure and must not be logged.
int readOutputProfile(Disk& disk, std::string_view path, OutputProfile& profile);

// Writes the 16-line layout to `path`, replacing any old file. Returns err::ok or the disk's
// error number; a failed write leaves the old file as it was.
int writeOutputProfile(Disk& disk, std::string_view path, const OutputProfile& profile,
                       std::string_view release, std::string_view installationText);

}  // namespace kv6
