// The output profile NAME.KVO: read from bytes and through the disk, written back under both
// releases and read again.
#include "common/output_profile.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

namespace {

// Predicts the profile that outputProfileText followed by parseOutputProfile must give for
// `release`. The callers compare whole profiles, so a text field missing from this list would fail
// the comparison as soon as its text held a double quote.
OutputProfile readBackAll(OutputProfile p, std::string_view release) {
  for (std::string* s : {&p.deviceName, &p.formatCode, &p.widthInColumns, &p.linesPerPage,
                         &p.topMargin, &p.bottomMargin, &p.leftMargin, &p.useFormFeeds,
                         &p.useSingleSheets})
    *s = readBack(*s);
  for (std::string& s : p.printerResetCodes) s = readBack(s);
  for (std::string& s : p.printerSetupCodes) s = readBack(s);
  p.release = std::string(release);
  // A release other than 2.0 does not keep the format code: a profile with code "A" written as
  // "1.0" must come back with an empty one.
  if (release != "2.0") p.formatCode.clear();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  OutputProfile profile;
  const OutputProfile defaults = profile;
  if (!parseOutputProfile(bytes, profile)) {
    KV6_FUZZ_CHECK(profile == defaults);
    MemoryDisk disk;
    disk.put("B:FUZZ.KVO", bytes);
    OutputProfile untouched;
    // Through the disk the same bytes must give the wrong type word error, with the caller's
    // profile left as it was.
    KV6_FUZZ_CHECK(readOutputProfile(disk, "B:FUZZ.KVO", untouched) == err::wrongTypeWord);
    KV6_FUZZ_CHECK(untouched == defaults);
    return 0;
  }
  if (profile.release != "2.0") KV6_FUZZ_CHECK(profile.formatCode.empty());

  for (const char* release : {"2.0", "1.0"}) {
    OutputProfile again;
    bool inPart = true;  // a file the package writes always reads whole
    KV6_FUZZ_CHECK(parseOutputProfile(outputProfileText(profile, release, "FUZZ"), again, &inPart));
    KV6_FUZZ_CHECK(!inPart);
    KV6_FUZZ_CHECK(again == readBackAll(profile, release));
  }

  MemoryDisk disk;
  KV6_FUZZ_CHECK(disk.put("B:FUZZ.KVO", bytes));
  OutputProfile read;
  KV6_FUZZ_CHECK(readOutputProfile(disk, "B:FUZZ.KVO", read) == err::ok);
  KV6_FUZZ_CHECK(read == profile);
  KV6_FUZZ_CHECK(writeOutputProfile(disk, "B:COPY.KVO", read, "2.0", "FUZZ") == err::ok);
  OutputProfile copy;
  KV6_FUZZ_CHECK(readOutputProfile(disk, "B:COPY.KVO", copy) == err::ok);
  // The source may be a 1.0 profile; the copy is written as 2.0, so the expected value takes that
  // release.
  KV6_FUZZ_CHECK(copy == readBackAll(profile, "2.0"));
  return 0;
}
