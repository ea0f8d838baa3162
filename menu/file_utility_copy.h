#pragma once
// The copy of the file utilities: a text data file item by item, and for a project also its
// task file record by record up to and including the end record. The target files are
// written only when everything has been read, and together (temporary files moved into place),
// so a copy that fails leaves no target behind.
#include <string>
#include <string_view>

#include "common/runtime.h"

namespace kv6::menu {

inline constexpr int kTaskRecordBatch = 20;  // task records read into the buffer at a time

// A text data file copied item by item: every item of `source` (as the data-file reader takes
// them, whatever their spread over lines) written as one quoted item on a line of its own.
struct ItemCopy {
  std::string bytes;
  int items = 0;
  std::string releaseItem;  // the second item (the release of a project definition)
};
ItemCopy copyItems(std::string_view source);

// The task records of `source` (records of `recordLength` bytes), read in batches of 20 and
// written in order from record 1, up to and including the end record (bytes 3-9 "KV6-EOF").
// Records after the end record are not copied. Without an end record the copy holds every
// whole record of the source and `endRecordFound` is false; a record cut short at the end of
// the source is never copied.
struct RecordCopy {
  std::string bytes;
  int records = 0;  // records copied, the end record included
  bool endRecordFound = false;
};
RecordCopy copyTaskRecords(std::string_view source, int recordLength);

enum class CopyOutcome {
  copied,
  sourceMissing,    // the source (the definition of a project) could not be read
  taskFileMissing,  // a project whose task file could not be read: nothing written
  noEndRecord,      // a project whose task file has no end record: nothing written
  writeFailed,      // the target could not be written: no target left behind
};

// Copies `oldName` + "." + `extension` to `newName` + "." + `extension` (names are drive ":"
// name); for a project (extension "KVP") also the task files ".KVT", with the record length of
// the definition's release item, and its baseline file ".KVB" as it is, when it has one.
// Every disk operation runs under the program's error trap.
CopyOutcome copyDataFile(Runtime& rt, const std::string& oldName, const std::string& newName,
                         std::string_view extension);

}  // namespace kv6::menu
