#include "common/edited_file.h"

#include "common/demo_playback.h"
#include "common/keyboard.h"
#include "common/messages.h"

namespace kv6 {

namespace {

// Message 58 once a run: every later file of the folder is as unguarded as the first.
bool noLocksShown = false;

void tellUnguarded(Runtime& rt) {
  if (noLocksShown) return;
  noLocksShown = true;
  showMessage(rt, msg::noFileLocks);
}

}  // namespace

std::string shownFileName(std::string_view path) {
  return std::string(path.substr(0, path.find('.')));
}

EditedFile::EditedFile(std::vector<std::string> paths, std::string shownName)
    : paths_(std::move(paths)), shownName_(std::move(shownName)) {}

bool EditedFile::open(Disk& disk) {
  claim_ = paths_.empty() ? EditClaim{} : disk.lockForEditing(paths_.front());
  // Stamped after the claim: a save another copy finished before it let go is seen here.
  stamps_.clear();
  for (const std::string& p : paths_) stamps_.push_back(disk.stampOf(p));
  return !readOnly();
}

void EditedFile::tell(Runtime& rt) const {
  if (claim_.access == EditClaim::Access::unguarded) tellUnguarded(rt);
  if (readOnly()) showNamedMessage(rt, msg::openElsewhere, shownName_);
}

void EditedFile::restamp(Disk& disk, std::string_view path) {
  for (std::size_t i = 0; i < paths_.size() && i < stamps_.size(); ++i)
    if (paths_[i] == path) stamps_[i] = disk.stampOf(path);
}

void EditedFile::claimAgain(Disk& disk) {
  if (!readOnly() || paths_.empty()) return;
  EditClaim again = disk.lockForEditing(paths_.front());
  if (again.access != EditClaim::Access::openElsewhere) claim_ = std::move(again);
}

bool EditedFile::maySave(Runtime& rt) {
  Disk& disk = rt.machine().disk;
  claimAgain(disk);  // closed there meanwhile: this copy edits it now
  if (readOnly()) {
    showMessage(rt, msg::notSavedOpenElsewhere);
    return false;
  }
  // Another copy's save of these files cut off past its commit point is what they hold, though
  // they do not show it yet: it is finished before they are compared (the save says so).
  disk.resolveBeforeSaving(paths_);
  for (std::size_t i = 0; i < paths_.size() && i < stamps_.size(); ++i) {
    if (disk.stampOf(paths_[i]) == stamps_[i]) continue;
    if (!askYesNo(rt, msg::changedOnDisk, paths_[i])) return false;
    break;  // one answer for the set
  }
  return true;
}

void EditedFile::saved(Disk& disk) {
  stamps_.clear();
  for (const std::string& p : paths_) stamps_.push_back(disk.stampOf(p));
}

bool openInAnotherCopy(Runtime& rt, std::string_view path, std::string_view shownName) {
  const EditClaim claim = rt.machine().disk.lockForEditing(path);
  if (claim.access != EditClaim::Access::openElsewhere) return false;
  showNamedMessage(rt, msg::utilityOpenElsewhere, shownName);
  return true;
}

bool askYesNo(Runtime& rt, int number, std::string_view name) {
  TextScreen& screen = rt.screen();
  const int row = screen.cursorRow(), col = screen.cursorCol();
  showNamedMessage(rt, number, name);
  for (;;) {
    const Key key = readKey(rt);
    if (isNoKey(key)) continue;
    if (key.ch == 'Y' || key.ch == 'y') return true;
    if (key.ch == 'N' || key.ch == 'n') {
      clearMessageLine(rt);
      screen.locate(row, col);
      return false;
    }
    if (rt.session().beepOn == 1) rt.machine().bell();
  }
}

}  // namespace kv6
