#pragma once
// The transfer file XFER2.KV6: the choice the report menu hands to the print program. Nine
// lines of one quoted item each, no header, on the current drive (no drive letter in its name):
//   1-4  project paths 1 to 4     ("B:NAME.KVP" or "")
//   5-8  definition paths 1 to 4  ("B:NAME.KVS" or "")
//   9    output profile path      ("B:NAME.KVO" or "")
#include <array>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv6 {

inline constexpr std::string_view kTransferFileName = "XFER2.KV6";
inline constexpr int kTransferSlots = 4;

struct TransferFile {
  std::array<std::string, kTransferSlots + 1> projectPaths{};     // [1..4]
  std::array<std::string, kTransferSlots + 1> definitionPaths{};  // [1..4]
  std::string profilePath;  // overrides the definitions' own profile when not ""

  bool operator==(const TransferFile&) const = default;
};

// Takes the nine items from file bytes; items missing at the end of a short file are "".
TransferFile parseTransferFile(std::string_view bytes);

// The nine-line file text.
std::string transferFileText(const TransferFile& transfer);

// Reads XFER2.KV6 from the current drive. Returns err::ok or the disk's error number (53 when
// absent); on failure `transfer` is left as it was.
int readTransferFile(Disk& disk, TransferFile& transfer);

// Writes XFER2.KV6 on the current drive, replacing the old one. Returns err::ok or the disk's
// error number; a failed write leaves the old file as it was.
int writeTransferFile(Disk& disk, const TransferFile& transfer);

}  // namespace kv6
