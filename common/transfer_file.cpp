/*
 * Converts a TransferFile to and from its text and reads or replaces that text on disk; the items
 * carry no labels, so parser and writer must keep the same order.
 */
#include "common/transfer_file.h"

#include "common/datafile.h"

namespace kv6 {

TransferFile parseTransferFile(std::string_view bytes) {
  DataFileReader in{std::string(bytes)};
  TransferFile t;
  // Index 0 is never stored, so text left there would be lost and make a round trip compare
  // unequal.
  for (int i = 1; i <= kTransferSlots; ++i) t.projectPaths[i] = in.next();
  for (int i = 1; i <= kTransferSlots; ++i) t.definitionPaths[i] = in.next();
  t.profilePath = in.next();
  return t;
}

std::string transferFileText(const TransferFile& t) {
  DataFileWriter out;
  for (int i = 1; i <= kTransferSlots; ++i) out.line({t.projectPaths[i]});
  for (int i = 1; i <= kTransferSlots; ++i) out.line({t.definitionPaths[i]});
  out.line({t.profilePath});
  return out.bytes();
}

int readTransferFile(Disk& disk, TransferFile& transfer) {
  std::string bytes;
  if (int e = disk.readFile(kTransferFileName, bytes)) return e;
  transfer = parseTransferFile(bytes);
  return err::ok;
}

int writeTransferFile(Disk& disk, const TransferFile& transfer) {
  return disk.replaceFiles({{std::string(kTransferFileName), transferFileText(transfer)}});
}

}  // namespace kv6
