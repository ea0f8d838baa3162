#include "common/save_recovery.h"

#include <algorithm>

#include "common/messages.h"

namespace kv6 {

RecoveryReport recoverInterruptedSaves(Runtime& rt) { return rt.machine().disk.recoverUnfinished(); }

std::vector<std::string> namesOnTheLine(const std::vector<std::string>& files) {
  auto has = [&](const std::string& f) {
    return std::find(files.begin(), files.end(), f) != files.end();
  };
  std::vector<std::string> out;
  for (const std::string& f : files) {
    const std::size_t dot = f.rfind('.');
    const std::string stem = f.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : f.substr(dot + 1);
    const bool paired = (ext == "KVP" || ext == "KVT" || ext == "KVB") && has(stem + ".KVP") &&
                        has(stem + ".KVT");
    const std::string shown = paired ? stem : f;
    if (std::find(out.begin(), out.end(), shown) == out.end()) out.push_back(shown);
  }
  return out;
}

void showRecovery(Runtime& rt, const RecoveryReport& report) {
  using Outcome = RecoveryReport::Outcome;
  switch (report.outcome) {
    case Outcome::nothing: return;
    case Outcome::completed:
      return showMessageWithNames(rt, msg::saveFinished, namesOnTheLine(report.files));
    case Outcome::undone:
      return showMessageWithNames(rt, msg::saveUndone, namesOnTheLine(report.files));
    case Outcome::kept: return showMessageWithNames(rt, msg::saveUnresolved, report.files);
  }
}

}  // namespace kv6
