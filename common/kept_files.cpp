/*
 * Writes spare copies of a project's definition and task file under marked names, finds the
 * recovery copies again and words the screen lines about a damaged task file. markedNames gives
 * the candidate names in a fixed order and pairOf turns a name into paths; the two keep functions
 * take the first candidate that suits and write through the disk's replaceFiles.
 * damagedTaskFileLines needs the KeptPair they return, so keeping comes before reporting. Nothing
 * is remembered between calls: which names are taken is read from the disk afresh.
 */
#include "common/kept_files.h"

#include "common/messages.h"
#include "common/project_file.h"

namespace kv6 {

namespace {

struct PairNames {
  std::string shown;       // "B:HOUSE!"
  std::string definition;  // "B:HOUSE!.KVP"
  std::string tasks;       // "B:HOUSE!.KVT"
};

PairNames pairOf(char drive, const std::string& name) {
  // The braces matter: they build the two characters "B:", while parentheses would ask for a run
  // of colons as long as the drive letter's code. A drive of 0 gives paths without a prefix.
  std::string prefix = drive ? std::string{drive, ':'} : std::string();
  return {prefix + name, prefix + name + ".KVP", prefix + name + ".KVT"};
}

bool present(Disk& disk, const std::string& path) { return disk.exists(path) == 0; }

}  // namespace

std::vector<std::string> markedNames(std::string_view name, char mark) {
  std::vector<std::string> out;
  // A pair is kept beside its project, never in it: the kept copy of an 8-character project
  // (SCHEDUL!) opened itself cuts back to its own name, which is passed over.
  auto add = [&](std::string marked) {
    if (marked != name) out.push_back(std::move(marked));
  };
  // At most nine names come out, for SCHEDULE with "!" SCHEDUL! and then SCHEDU!2 to SCHEDU!9.
  // substr takes a shorter name whole, so HOUSE gives HOUSE! and HOUSE!2.
  add(std::string(name.substr(0, 7)) + mark);
  for (char digit = '2'; digit <= '9'; ++digit)
    add(std::string(name.substr(0, 6)) + mark + digit);
  return out;
}

KeptPair keepProjectAsFound(Disk& disk, std::string_view projectFile) {
  KeptPair kept;
  auto file = parseFileName(projectFile);
  if (!file) return {err::badFileName, ""};
  // Without a definition file (a session made some other way) the task file is kept alone.
  std::string definition, tasks;
  const bool withDefinition = disk.readFile(projectFile, definition) == 0;
  if ((kept.error = disk.readFile(taskFileName(projectFile), tasks)) != 0) return kept;
  for (const std::string& name : markedNames(file->name, kKeptMark)) {
    const PairNames pair = pairOf(file->drive, name);
    const bool hasDefinition = present(disk, pair.definition);
    const bool hasTasks = present(disk, pair.tasks);
    // Only a pair of the same make-up, with a definition on both sides or on neither, can be the
    // same copy. If its bytes differ or cannot be read back, it is left alone and the next name is
    // tried.
    if (hasTasks && hasDefinition == withDefinition) {
      std::string d, t;
      if (disk.readFile(pair.tasks, t) == 0 && t == tasks &&
          (!withDefinition || (disk.readFile(pair.definition, d) == 0 && d == definition)))
        return {0, pair.shown};  // kept already
      continue;
    }
    // One file of the two is enough to make the name taken, so a lone file is neither overwritten
    // nor completed.
    if (hasDefinition || hasTasks) continue;
    std::vector<std::pair<std::string, std::string>> files = {{pair.tasks, tasks}};
    if (withDefinition) files.emplace_back(pair.definition, definition);
    // A failed write is returned at once with an empty name; the later names are not tried.
    kept.error = disk.replaceFiles(files);
    if (kept.error == 0) kept.name = pair.shown;
    return kept;
  }
  return {err::fileExists, ""};
}

std::vector<ScreenLine> damagedTaskFileLines(const LoadReport& report, int tasksRead,
                                             const KeptPair& kept, std::string_view projectFile) {
  std::vector<ScreenLine> lines;
  // droppedRecords includes the repeated ones: 5 dropped with 2 repeated shows as 3 outside the
  // range and 2 repeated.
  if (report.droppedRecords > 0)
    lines.push_back({msg::recordsLeftOut,
                     {report.droppedRecords - report.repeatedRecords, report.repeatedRecords},
                     ""});
  if (kept.error != 0) {
    lines.push_back({msg::damagedNotKept, {}, taskFileName(projectFile)});
    return lines;
  }
  switch (report.state) {
    case TaskFileState::cutShort:
      lines.push_back({msg::taskFileCutShort, {tasksRead}, kept.name});
      break;
    case TaskFileState::wrongLayout:
      lines.push_back({msg::taskFileWrongLayout, {tasksRead}, kept.name});
      break;
    case TaskFileState::valuesOutOfRange:
      lines.push_back({msg::taskFileBadValues, {tasksRead}, kept.name});
      break;
    // report.damaged() is not tested here, so a complete file with nothing left out would get this
    // line too; call this for damaged reports only.
    case TaskFileState::complete:
      lines.push_back({msg::taskFileKept, {}, kept.name});
      break;
  }
  return lines;
}

KeptPair keepUnsavedProject(Disk& disk, const SessionState& session, const TaskTable& table) {
  auto file = parseFileName(session.projectFile);
  if (!file) return {err::badFileName, ""};
  // The totals are worked out on a copy because the caller's session must stay as it is; both
  // files are then made from that copy.
  SessionState copy = session;
  computeProjectTotals(table, copy);
  for (const std::string& name : markedNames(file->name, kRecoveryMark)) {
    const PairNames pair = pairOf(file->drive, name);
    // The name is claimed while it is chosen and written: another copy ended at the same
    // moment (one closed window holding both) keeps its own pair under the next name rather
    // than over this one.
    const EditClaim claim = disk.lockForEditing(pair.definition);
    if (claim.access == EditClaim::Access::openElsewhere) continue;
    // Looked at only once the claim is held, so a pair another copy has just finished is seen and
    // passed over. The claim variable lives to the end of the loop body, past the write.
    if (present(disk, pair.definition) || present(disk, pair.tasks)) continue;
    KeptPair kept;
    kept.error = disk.replaceFiles(
        {{pair.tasks, taskFileBytes(table, copy)}, {pair.definition, projectFileBytes(copy)}});
    if (kept.error == 0) kept.name = pair.shown;
    return kept;
  }
  return {err::fileExists, ""};
}

std::vector<std::string> recoveryPairsOf(Disk& disk, char drive, std::string_view name) {
  std::vector<std::string> out;
  // A gap does not end the search: with HOUSE$ deleted, HOUSE$2 is still found.
  for (const std::string& marked : markedNames(name, kRecoveryMark)) {
    const PairNames pair = pairOf(drive, marked);
    if (present(disk, pair.definition) && present(disk, pair.tasks)) out.push_back(pair.shown);
  }
  return out;
}

std::vector<std::string> recoveryPairs(Disk& disk, char drive) {
  std::vector<std::string> names, out;
  // A drive that cannot be listed gives the same empty result as one without recovery pairs.
  if (disk.list(drive, "KVP", names) != 0) return out;
  for (const std::string& listed : names) {
    const std::string name = listed.substr(0, listed.find('.'));
    if (name.find(kRecoveryMark) == std::string::npos) continue;
    const PairNames pair = pairOf(drive, name);
    if (present(disk, pair.tasks)) out.push_back(pair.shown);
  }
  return out;
}

}  // namespace kv6
