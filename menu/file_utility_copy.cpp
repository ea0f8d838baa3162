#include "menu/file_utility_copy.h"

#include <array>
#include <utility>
#include <vector>

#include "common/datafile.h"
#include "common/error_trap.h"
#include "common/task_file.h"

namespace kv6::menu {

namespace {

// Error-log locations of the copy's disk operations.
constexpr int kReadSourceLocation = 4611;
constexpr int kReadTaskFileLocation = 4612;
constexpr int kWriteTargetLocation = 4613;

// Counted from 0: with the seven characters of the marker the compared part ends at byte 9, so a
// shorter record can't be the end record.
constexpr std::size_t kMarkerOffset = 2;  // bytes 3-9 of a task record

bool isEndRecord(std::string_view record) {
  return record.size() >= kMarkerOffset + kEndMarker.size() &&
         record.substr(kMarkerOffset, kEndMarker.size()) == kEndMarker;
}

// Gives 0 when the read succeeded. The clearing is part of the trapped action, so each run of it
// starts from empty bytes.
int readTrapped(Runtime& rt, int location, const std::string& path, std::string& bytes) {
  return trapped(rt, location, [&] {
    bytes.clear();
    return rt.machine().disk.readFile(path, bytes);
  });
}

}  // namespace

ItemCopy copyItems(std::string_view source) {
  DataFileReader reader{std::string(source)};
  DataFileWriter writer;
  ItemCopy out;
  while (!reader.atEnd()) {
    std::string item = reader.next();
    ++out.items;
    if (out.items == 2) out.releaseItem = item;
    writer.item(item);
    writer.endLine();
  }
  out.bytes = writer.bytes();
  return out;
}

RecordCopy copyTaskRecords(std::string_view source, int recordLength) {
  RecordCopy out;
  // A length of 0 would never move `next` on and the loop would not end. The caller sees
  // `endRecordFound` false and reports `noEndRecord`.
  if (recordLength <= 0) return out;
  const std::size_t length = static_cast<std::size_t>(recordLength);
  std::size_t next = 0;  // byte offset of the next record to read
  while (!out.endRecordFound) {
    // Read up to 20 whole records, stopping after the end record.
    std::array<std::string_view, kTaskRecordBatch> buffer{};
    int filled = 0;
    // With 100-byte records and a source of 250 bytes, the records at 0 and 100 are taken; one at
    // 200 would need 300 bytes, so the last 50 are left out. The buffer holds views into `source`,
    // not copies.
    while (filled < kTaskRecordBatch && next + length <= source.size()) {
      std::string_view record = source.substr(next, length);
      next += length;
      buffer[filled++] = record;
      if (isEndRecord(record)) {
        out.endRecordFound = true;
        break;
      }
    }
    // For example, 45 records without an end record come as batches of 20, 20 and 5, then an empty
    // one that stops here.
    if (filled == 0) break;  // the source has ended without an end record
    for (int i = 0; i < filled; ++i) out.bytes.append(buffer[i]);
    out.records += filled;
  }
  return out;
}

CopyOutcome copyDataFile(Runtime& rt, const std::string& oldName, const std::string& newName,
                         std::string_view extension) {
  const std::string ext(extension);
  const bool project = extension == "KVP";

  std::string source;
  if (readTrapped(rt, kReadSourceLocation, oldName + "." + ext, source) != 0)
    return CopyOutcome::sourceMissing;
  const ItemCopy items = copyItems(source);

  std::vector<std::pair<std::string, std::string>> targets;
  if (project) {
    std::string taskSource;
    if (readTrapped(rt, kReadTaskFileLocation, oldName + ".KVT", taskSource) != 0)
      return CopyOutcome::taskFileMissing;
    const RecordCopy records = copyTaskRecords(taskSource, taskRecordLength(items.releaseItem));
    if (!records.endRecordFound) return CopyOutcome::noEndRecord;
    // The task file is moved into place first, so a definition never appears without it.
    targets.emplace_back(newName + ".KVT", records.bytes);
    // The baselines are copied as they are, before the definition that makes the copy a project.
    std::string baselines;
    if (rt.machine().disk.exists(oldName + ".KVB") == 0) {
      if (readTrapped(rt, kReadTaskFileLocation, oldName + ".KVB", baselines) != 0)
        return CopyOutcome::sourceMissing;
      targets.emplace_back(newName + ".KVB", baselines);
    }
  }
  targets.emplace_back(newName + "." + ext, items.bytes);

  Disk& disk = rt.machine().disk;
  if (trapped(rt, kWriteTargetLocation, [&] { return disk.replaceFiles(targets); }) != 0)
    return CopyOutcome::writeFailed;
  return CopyOutcome::copied;
}

}  // namespace kv6::menu
