// The baseline file NAME.KVB: read whole or not at all; what it reads back as is written and
// read again to the same figures; the set's look-ups stay within it.
#include "common/baseline_file.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// `a` as read, `b` as read back after a write (which turns a stray '"' into "'").
bool sameTask(const BaselineTask& a, const BaselineTask& b) {
  return a.number == b.number && readBack(a.reference) == b.reference &&
         readBack(a.description) == b.description &&
         a.earlyStart == b.earlyStart && a.earlyFinish == b.earlyFinish && a.duration == b.duration &&
         a.directCost == b.directCost && a.resourceCost == b.resourceCost &&
         a.startDate == b.startDate && a.finishDate == b.finishDate;
}

bool sameBaseline(const Baseline& a, const Baseline& b) {
  if (a.number != b.number || a.name != b.name || a.statusDate != b.statusDate ||
      a.projectStart != b.projectStart || a.timeScale != b.timeScale ||
      a.projectFinish != b.projectFinish || a.totalCost != b.totalCost ||
      a.tasks.size() != b.tasks.size())
    return false;
  for (std::size_t i = 0; i < a.tasks.size(); ++i)
    if (!sameTask(a.tasks[i], b.tasks[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const BaselineRead read = parseBaselineFile(bytesOf(data, size));
  if (!read.ok()) {
    KV6_FUZZ_CHECK(read.set.baselines.empty());
    KV6_FUZZ_CHECK(!baselineReadText(read).empty());
    return 0;
  }
  const BaselineSet& set = read.set;
  KV6_FUZZ_CHECK(set.baselines.size() <= static_cast<std::size_t>(kMaxBaselines));
  for (const Baseline& b : set.baselines) {
    KV6_FUZZ_CHECK(b.number >= 0 && b.number < kMaxBaselines);
    KV6_FUZZ_CHECK(set.find(b.name) == &b);
    KV6_FUZZ_CHECK(b.tasks.size() <= 250);
    for (const BaselineTask& t : b.tasks) KV6_FUZZ_CHECK(b.task(t.number) == &t);
  }
  const std::optional<int> free = set.freeNumber();
  KV6_FUZZ_CHECK(free.has_value() == (set.baselines.size() < static_cast<std::size_t>(kMaxBaselines)));

  SessionState session;
  session.formatVersion = "2.0";
  session.installationText = "FUZZ";
  const BaselineRead again = parseBaselineFile(baselineFileText(set, session));
  KV6_FUZZ_CHECK(again.ok());
  KV6_FUZZ_CHECK(again.set.baselines.size() == set.baselines.size());
  for (std::size_t k = 0; k < set.baselines.size(); ++k)
    KV6_FUZZ_CHECK(sameBaseline(set.baselines[k], again.set.baselines[k]));
  return 0;
}
