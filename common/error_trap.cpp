/*
 * Runs one disk or printer operation for a program and decides, from that program's policy,
 * whether a failure is logged, shown, repeated or ends in the error screen. trapped is the centre:
 * it calls the operation, passes a failure to recordFailure, and then either returns the error or
 * asks the user through retryDialogue or printAnswer and loops. The log count in the runtime and
 * the log entries in the session are shared between calls, so failures of separate operations add
 * up until something puts the count back to 0.
 */
#include "common/error_trap.h"

#include "common/colours.h"
#include "common/keyboard.h"
#include "common/messages.h"

namespace kv6 {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;

bool isWriteProtect(int error) { return error == err::permissionDenied; }

// What the user answered at a disk or printer message.
enum class Answer { Retry, GiveUp };

// KV6P: shows the message and waits for any key; ESC runs the interruption prompt when there
// is one (the operation is then repeated) or gives the operation up.
Answer printAnswer(Runtime& rt, int error, const TrapOptions& options) {
  // Error 25 belongs to both error groups; testing the printer group first makes KV6P show the
  // printer message for it.
  if (isPrinterError(error)) {
    showMessage(rt, msg::printerTrouble);
  } else {
    rt.diskErrorMode = isWriteProtect(error) ? diskmode::writeProtected : diskmode::diskError;
    showMessage(rt, isWriteProtect(error) ? msg::writeProtected : msg::diskError);
    rt.diskErrorMode = diskmode::normal;
  }
  Key key = readKeyboard(rt);
  if (key.ch == kEsc) {
    if (!options.onEscape) {
      clearMessageLine(rt);
      return Answer::GiveUp;
    }
    options.onEscape();
    return Answer::Retry;
  }
  clearMessageLine(rt);
  return Answer::Retry;
}

}  // namespace

bool isDiskError(int error) {
  switch (error) {
    case err::deviceFault:
    case err::deviceIO:
    case err::diskFull:
    case err::tooManyFiles:
    case err::diskNotReady:
    case err::diskMedia:
      return true;
    default:
      return false;
  }
}

bool isPrinterError(int error) {
  return error == err::deviceTimeout || error == err::deviceFault || error == err::outOfPaper;
}

TrapPolicy trapPolicy(ProgramId program) {
  switch (program) {
    case ProgramId::KV6S:
      return {.records = true, .retryDialogue = false, .anyKeyRetries = false,
              .printerRetry = false, .reportWithoutRetry = true, .handOverAt21 = true};
    case ProgramId::KV6P:
      return {.records = true, .retryDialogue = true, .anyKeyRetries = true,
              .printerRetry = true, .reportWithoutRetry = false, .handOverAt21 = true};
    case ProgramId::KV6D:
      return {.records = false, .retryDialogue = true, .anyKeyRetries = false,
              .printerRetry = false, .reportWithoutRetry = false, .handOverAt21 = false};
    default:  // KV6C, KV6R, KV6E
      return {.records = true, .retryDialogue = true, .anyKeyRetries = false,
              .printerRetry = false, .reportWithoutRetry = false, .handOverAt21 = false};
  }
}

int recordFailure(Runtime& rt, int error, int location) {
  const TrapPolicy policy = trapPolicy(rt.id);
  // KV6D keeps no log, so the count comes back unchanged and no hand-over can follow.
  if (!policy.records) return rt.traceCount;
  ++rt.traceCount;
  // The count is raised before it serves as the index, so the first failure goes to entry 1 and
  // entry 0 is not written here.
  if (rt.traceCount <= kErrorLogSize) {
    SessionState& s = rt.session();
    s.errorNumbers[static_cast<std::size_t>(rt.traceCount)] = static_cast<int16_t>(error);
    s.errorLines[static_cast<std::size_t>(rt.traceCount)] = static_cast<int16_t>(location);
    return rt.traceCount;
  }
  if (policy.handOverAt21) {
    rt.session().missingFile.clear();
    rt.closeAllFiles();
    handOver("kv6e");
  }
  // KV6C and KV6R trap the ordinary absence of a file too; past entry 20 they stop recording.
  return rt.traceCount;
}

bool retryDialogue(Runtime& rt, int error) {
  rt.diskErrorMode = isWriteProtect(error) ? diskmode::writeProtected : diskmode::diskError;
  // No type code: no digits are written into the text.
  showMessage(rt, isWriteProtect(error) ? msg::writeProtected : msg::diskError, "");
  rt.diskErrorMode = diskmode::normal;
  for (;;) {
    Key key = readKeyboard(rt);
    if (key.ch == kEnter || key.ch == kEsc) {
      clearMessageLine(rt);
      return key.ch == kEnter;
    }
  }
}

int trapped(Runtime& rt, int location, const std::function<int()>& op,
            const TrapOptions& options) {
  const TrapPolicy policy = trapPolicy(rt.id);
  // Kept so that a repeat that succeeds leaves no trace: with the flag false before, error 70 sets
  // it, RETURN repeats the operation, and success makes it false again.
  const bool flagBefore = rt.failureFlag;
  bool repeated = false;
  for (;;) {
    const int error = op();
    if (error == 0) {
      if (repeated) rt.failureFlag = flagBefore;
      return 0;
    }
    rt.failureFlag = true;
    recordFailure(rt, error, location);
    // The failure is logged before this test, so an expected one can still be the 21st and hand
    // over in KV6S or KV6P. The reset also covers earlier failures: the next one is written to
    // entry 1 again.
    if (options.expected) {
      rt.traceCount = 0;
      return error;
    }
    const bool diskTrouble = isWriteProtect(error) || isDiskError(error);
    if (policy.reportWithoutRetry) {
      if (diskTrouble) {
        rt.traceCount = 0;
        rt.saveFailed = true;
        showBuiltInMessage(rt, isWriteProtect(error) ? msg::writeProtected : msg::saveFailed);
      }
      return error;
    }
    // KV6P's disk trouble is all taken here, so the RETURN-or-ESC dialogue further down serves the
    // other programs that have retryDialogue set.
    if (policy.printerRetry && (isPrinterError(error) || diskTrouble)) {
      if (printAnswer(rt, error, options) == Answer::GiveUp) return error;
      repeated = true;
      continue;
    }
    if (!policy.retryDialogue || !diskTrouble) return error;
    if (!retryDialogue(rt, error)) return error;
    repeated = true;
    if (options.directoryListing) {
      setColour(rt, ColourRole::Hidden);
      rt.screen().clear();
    }
  }
}

void handOverMissingFile(Runtime& rt, std::string_view name) {
  rt.session().missingFile = std::string(name);
  rt.closeAllFiles();
  handOver("kv6e");
}

}  // namespace kv6
