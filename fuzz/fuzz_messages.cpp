// The message file MESSAGES.KV6: every record read through the disk, and every message the
// package raises shown on the message line of each kind of program.
#include "common/frame.h"
#include "common/messages.h"
#include "fuzz/fuzz_support.h"

using namespace kv6;
using namespace kv6::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  Rig rig;
  KV6_FUZZ_CHECK(rig.disk.put(kMessageFile, bytes));
  const int records = static_cast<int>(size / kMessageRecordSize);

  for (int n = -1; n <= std::min(records + 1, 300); ++n) {
    const MessageRecord record = readMessage(rig.disk, n);
    KV6_FUZZ_CHECK(record.text.size() == static_cast<std::size_t>(kMessageWidth));
    std::string own(addedMessageText(n));
    if (own.empty()) own = builtInMessage(n);
    own.resize(kMessageWidth, ' ');
    if (n >= 1 && n <= records) {
      // The file's record, or the package's own text for one that does not carry its number.
      const std::size_t start = static_cast<std::size_t>(n - 1) * kMessageRecordSize;
      const bool fileRecord = record.messageClass == bytes[start] &&
                              record.text == bytes.substr(start + 2, kMessageWidth);
      KV6_FUZZ_CHECK(fileRecord || record.text == own);
    } else if (n > kOriginalMessageCount && n <= kMessageCount) {
      // An added message the file does not hold: the package's own text.
      std::string text(addedMessageText(n));
      text.resize(kMessageWidth, ' ');
      KV6_FUZZ_CHECK(record.text == text);
    } else {
      KV6_FUZZ_CHECK(record.messageClass == ' ');
      KV6_FUZZ_CHECK(record.text == std::string(kMessageWidth, ' '));
    }
  }

  rig.session.beepOn = 1;
  for (ProgramId id : {ProgramId::KV6C, ProgramId::KV6S, ProgramId::KV6P}) {
    for (const char* display : {"C", "M"}) {
      rig.session.displayMode = display;
      Runtime rt(rig.ctx, id);
      startProgram(rt);
      constexpr std::string_view kTypeCodes[] = {"", "06", "A", "9"};
      int turn = 0;
      for (const MessageUse& use : messageNumbers()) {
        const std::string_view typeCode = kTypeCodes[turn++ % 4];
        char cls = 0;
        const std::string text = messageText(rt, use.number, typeCode, &cls);
        KV6_FUZZ_CHECK(text.size() == static_cast<std::size_t>(kMessageWidth));
        if (use.number <= records) {
          // The record's own text, with a range code's digits at positions 50-51.
          const std::string record = readMessage(rig.disk, use.number).text;
          KV6_FUZZ_CHECK(text.substr(0, kBoundPosition - 1) == record.substr(0, kBoundPosition - 1));
        }
        showMessage(rt, use.number, typeCode);
      }
      rt.saveFailed = true;
      showMessage(rt, msg::saveFailed);
      rt.diskErrorMode = diskmode::diskError;
      showMessage(rt, 7);
      clearMessageLine(rt);
    }
  }
  return 0;
}
