/*
 * Carries the disk's report about an interrupted save to the message line. One path runs the
 * recovery and shows its report at once; the other takes the report the disk holds after a save or
 * a refusal and turns it into a ScreenLine, which is shown, returned or queued for the menus. Line
 * number 0 means there is nothing to say, and callers test for it before using the line.
 */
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
    // A file is shortened only when both the KVP and the KVT of its stem are in the list.
    // B:HOUSE.KVP, B:HOUSE.KVT and B:HOUSE.KVB each give B:HOUSE, and the duplicate test below
    // keeps one; B:HOUSE.KVP without its KVT is shown in full.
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
    // Kept files go out unshortened, so the user sees exactly which ones were left.
    case Outcome::kept: return showMessageWithNames(rt, msg::saveUnresolved, report.files);
  }
}

namespace {

ScreenLine lineOf(int number, const std::vector<std::string>& names) {
  ScreenLine line{number, {}, ""};
  for (const std::string& name : names) line.name += (line.name.empty() ? "" : " ") + name;
  return line;
}

// The files kept as found with the journals first: the line shows the one that matters most
// whole, however many follow.
std::vector<std::string> journalsFirst(std::vector<std::string> files) {
  // The partition is stable, so journals and other files each keep the order of the report.
  std::stable_partition(files.begin(), files.end(), [](const std::string& f) {
    return f.find("~KV6JRNL.") != std::string::npos || f.find("~KV6UNDO.") != std::string::npos;
  });
  return files;
}

}  // namespace

ScreenLine savedLine(Runtime& rt) {
  using Outcome = RecoveryReport::Outcome;
  const RecoveryReport report = rt.machine().disk.takeSaveRecovery();
  switch (report.outcome) {
    case Outcome::nothing: return {};
    case Outcome::completed: return lineOf(msg::savedAfterFinishing, namesOnTheLine(report.files));
    case Outcome::undone: return lineOf(msg::savedAfterUndoing, namesOnTheLine(report.files));
    case Outcome::kept: return lineOf(msg::saveUnresolved, journalsFirst(report.files));
  }
  return {};
}

void leaveSavedLineForMenu(Runtime& rt) {
  ScreenLine line = savedLine(rt);
  // An empty line must not be queued, since the menus would take it for a message.
  if (line.number != 0) rt.session().menuLines.push_back(std::move(line));
}

ScreenLine refusalLine(Runtime& rt, int error) {
  // Only a refusal takes the report: what a save that failed otherwise finished or undid
  // first stays for the save that is made.
  if (error != err::fileExists) return {};
  const RecoveryReport report = rt.machine().disk.takeSaveRecovery();
  if (report.outcome != RecoveryReport::Outcome::kept) return {};
  return lineOf(msg::saveUnresolved, journalsFirst(report.files));
}

void showNotSaved(Runtime& rt, int error) {
  const ScreenLine why = refusalLine(rt, error);
  if (why.number != 0) showScreenLine(rt, why);
  else showMessage(rt, msg::notSavedKept);
}

}  // namespace kv6
