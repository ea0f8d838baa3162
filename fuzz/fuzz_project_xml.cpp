// The Project XML importer: any bytes either are refused with a message and no files, or give
// the four files of a project whose task file the package reads back whole, and a fifth, its
// baseline file, when the plan has baselines, which the package reads back whole too.
#include "common/baseline_file.h"
#include "common/task_file.h"
#include "exchange/project_xml_reader.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SessionState configuration;
  configuration.dataDrive = "B";
  configuration.formatVersion = "2.0";
  exchange::ImportRequest request{"B:FUZZ.KVP", "FUZZCAL", "FUZZRES"};
  exchange::ImportResult result = exchange::importProjectXml(bytes, request, configuration);
  if (result.failed()) {
    KV6_FUZZ_CHECK(result.files.empty() && !result.message.empty());
    return 0;
  }
  KV6_FUZZ_CHECK(result.files.size() == 4 || result.files.size() == 5);
  if (result.files.size() == 5) {
    KV6_FUZZ_CHECK(result.files[3].first == "B:FUZZ.KVB");
    KV6_FUZZ_CHECK(parseBaselineFile(result.files[3].second).ok());
  }
  const std::string& tasks = result.files[2].second;
  TaskRecordReader reader(tasks, false);
  TaskRecord record;
  int count = 0;
  while (reader.next(record)) {
    ++count;
    KV6_FUZZ_CHECK(record.taskNumber >= 1 && record.taskNumber <= kMaxTasks);
  }
  KV6_FUZZ_CHECK(reader.endRecordFound() && count <= kMaxTasks);
  return 0;
}
