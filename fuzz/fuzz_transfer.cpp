// The transfer file XFER2.KV6: read from bytes and through the disk, written back and read
// again.
#include "common/transfer_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

// The parser has no refusal to report: any bytes give a TransferFile, which must survive a write
// and a read except for its double quotes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  const TransferFile transfer = parseTransferFile(bytes);

  TransferFile expected = transfer;
  for (std::string& s : expected.projectPaths) s = readBack(s);
  for (std::string& s : expected.definitionPaths) s = readBack(s);
  expected.profilePath = readBack(expected.profilePath);
  KV6_FUZZ_CHECK(parseTransferFile(transferFileText(transfer)) == expected);

  MemoryDisk disk;
  TransferFile read;
  // The disk is still empty here. A missing file must be reported and leave the target blank.
  KV6_FUZZ_CHECK(readTransferFile(disk, read) == err::fileNotFound);
  KV6_FUZZ_CHECK(read == TransferFile{});
  KV6_FUZZ_CHECK(disk.put(kTransferFileName, bytes));
  KV6_FUZZ_CHECK(readTransferFile(disk, read) == err::ok);
  KV6_FUZZ_CHECK(read == transfer);
  // This replaces the input under the same name, so the next read sees the written form and is
  // compared with expected.
  KV6_FUZZ_CHECK(writeTransferFile(disk, read) == err::ok);
  TransferFile copy;
  KV6_FUZZ_CHECK(readTransferFile(disk, copy) == err::ok);
  KV6_FUZZ_CHECK(copy == expected);
  return 0;
}
