#pragma once
// A file of the user's that this copy of the package has open for editing (a project's pair,
// a calendar, a resource list, an output profile, a report definition, the configuration),
// shared with other copies on the same folder:
//  - the first copy to open it holds its lock (the kernel drops it when the copy ends in any
//    way); a copy that opens it while another holds it is told so at once (message 54) and has
//    it read only: its saves over the file are refused (55) until the other copy has closed it;
//  - what each file held when it was read is kept, and a save over a file that changed on disk
//    since (by any program) asks first (56): Y saves over it, N keeps the entries unsaved.
// On a folder without record locks the package works unlocked and says so once (58).
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "platform/disk.h"

namespace kv6 {

class EditedFile {
 public:
  EditedFile() = default;
  // `paths`: the files as one ("B:HOUSE.KVP", "B:HOUSE.KVT"); the lock is the first one's.
  // `shownName` names it in the messages ("B:HOUSE").
  EditedFile(std::vector<std::string> paths, std::string shownName);

  // Claims the files and stamps them; call before they are read. False when another copy has
  // them open (read only here).
  bool open(Disk& disk);
  // The message the claim calls for, once the screen is drawn: 54 when read only here, 58
  // (once a run) when the folder has no record locks, else nothing.
  void tell(Runtime& rt) const;
  // Stamps one of the files again, just before it is read (a file read later than the rest).
  void restamp(Disk& disk, std::string_view path);
  bool readOnly() const { return claim_.access == EditClaim::Access::openElsewhere; }
  // Read only here: the claim is tried again (the other copy may have closed the files since
  // they were opened here). What the files held when read stays as it was stamped.
  void claimAgain(Disk& disk);

  // Before a save over these files: false, with the reason on the message line, when the save
  // must not go ahead: another copy still has them open (55; a claim that has become free is
  // taken now), or one changed on disk since it was read and the answer to 56 was N.
  bool maySave(Runtime& rt);
  // After a successful save: the files as saved are what this copy holds.
  void saved(Disk& disk);

  const std::vector<std::string>& paths() const { return paths_; }
  const std::string& shownName() const { return shownName_; }

 private:
  std::vector<std::string> paths_;
  std::string shownName_;
  std::vector<FileStamp> stamps_;
  EditClaim claim_;
};

// "B:NAME.EXT" -> "B:NAME", the name the screens show.
std::string shownFileName(std::string_view path);

// Another copy has `path` open for editing (the file utilities refuse to touch it then; 57 is
// shown with `shownName`). Nothing is held afterwards.
bool openInAnotherCopy(Runtime& rt, std::string_view path, std::string_view shownName);

// Asks message `number` ("... (Y/N)?", with `name` at its "@") and waits for Y or N; any other
// key rings. The message line is cleared after N.
bool askYesNo(Runtime& rt, int number, std::string_view name);

}  // namespace kv6
