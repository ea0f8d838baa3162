// The resource list NAME.KVR, current and older layout: read as the resource definition reads it
// and as the scheduler launch reads it; the definition's table sorted, written back and read
// again.
#include "common/resource_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// Entries count from 1. Index 0 is not looked at.
bool tableEmpty(const SessionState& s) {
  for (int i = 1; i <= kMaxResources; ++i)
    if (!s.resourceCodes[i].empty() || !s.resourceDescriptions[i].empty() ||
        !s.resourceCosts[i].empty())
      return false;
  return true;
}

// Puts old values in each entry before a read. In a new session the table would be empty anyway,
// and a reader that forgot to clear or overwrite an entry would go unnoticed.
void fillWithLeftovers(SessionState& s) {
  for (int i = 1; i <= kMaxResources; ++i) {
    s.resourceCodes[i] = "OLD";
    s.resourceDescriptions[i] = "LEFT OVER";
    s.resourceCosts[i] = "9";
  }
}

ResourceFileRead readAs(std::string_view bytes, SessionState& s, ResourceReading reading) {
  fillWithLeftovers(s);
  int bells = 0;
  const ResourceFileRead r = parseResourceFile(bytes, s, reading, [&] { ++bells; });
  KV6_FUZZ_CHECK(bells == (r.wrongFile ? 1 : 0));
  KV6_FUZZ_CHECK(r.failedReads >= 0 && r.failedReads <= 3 * kMaxResources + 1);
  if (r.wrongFile) KV6_FUZZ_CHECK(tableEmpty(s) && !r.olderLayout && !r.unconverted);
  if (reading == ResourceReading::definition) KV6_FUZZ_CHECK(!r.unconverted);
  if (reading == ResourceReading::launch && r.olderLayout) KV6_FUZZ_CHECK(r.unconverted);
  // A list that had to be refused at the launch for ending early is one read in part.
  if (r.unconverted && !r.olderLayout) KV6_FUZZ_CHECK(r.readInPart);
  if (!r.wrongFile && !r.olderLayout && r.failedReads > 0) KV6_FUZZ_CHECK(r.readInPart);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  SessionState launch;
  readAs(bytes, launch, ResourceReading::launch);

  SessionState s;
  const ResourceFileRead r = readAs(bytes, s, ResourceReading::definition);
  if (r.wrongFile) return 0;

  sortResourceTable(s);
  bool emptySeen = false;
  for (int i = 1; i <= kMaxResources; ++i) {
    if (s.resourceCodes[i].empty()) {
      emptySeen = true;
      continue;
    }
    KV6_FUZZ_CHECK(!emptySeen);  // empty codes last
    if (i > 1) KV6_FUZZ_CHECK(s.resourceCodes[i - 1] <= s.resourceCodes[i]);
  }

  // The written list reads back as the same table, in the current layout.
  SessionState again;
  const ResourceFileRead r2 =
      readAs(resourceFileText(s), again, ResourceReading::definition);
  KV6_FUZZ_CHECK(!r2.wrongFile && r2.failedReads == 0);
  KV6_FUZZ_CHECK(!r2.olderLayout);
  KV6_FUZZ_CHECK(!r2.readInPart);  // a file the package writes always reads whole
  for (int i = 1; i <= kMaxResources; ++i) {
    KV6_FUZZ_CHECK(again.resourceCodes[i] == readBack(s.resourceCodes[i]));
    KV6_FUZZ_CHECK(again.resourceDescriptions[i] == readBack(s.resourceDescriptions[i]));
    KV6_FUZZ_CHECK(again.resourceCosts[i] == readBack(s.resourceCosts[i]));
  }
  SessionState launchAgain;
  const ResourceFileRead r3 =
      readAs(resourceFileText(s), launchAgain, ResourceReading::launch);
  KV6_FUZZ_CHECK(!r3.unconverted);
  return 0;
}
