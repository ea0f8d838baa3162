#pragma once
// A view of a disk that reads and lists but never changes anything: every write, append,
// rename, removal and replacement is refused as a write-protected disk (70). A run that must
// leave the user's files as they are (kv6c print) works on this view.
#include "platform/disk.h"

namespace kv6 {

class ReadOnlyDisk : public Disk {
 public:
  explicit ReadOnlyDisk(Disk& disk) : disk_(disk) {}

  int readFile(std::string_view path, std::string& bytes) override {
    const int e = disk_.readFile(path, bytes);
    if (e == 0) read_.emplace_back(path);
    return e;
  }
  int writeFile(std::string_view, std::string_view) override { return refuse(); }
  int appendFile(std::string_view, std::string_view) override { return refuse(); }
  int exists(std::string_view path) override { return disk_.exists(path); }
  int list(char drive, std::string_view ext, std::vector<std::string>& names) override {
    return disk_.list(drive, ext, names);
  }
  int rename(std::string_view, std::string_view) override { return refuse(); }
  int remove(std::string_view) override { return refuse(); }
  int replaceFiles(const std::vector<std::pair<std::string, std::string>>&) override {
    return refuse();
  }
  int replaceAndRemoveFiles(const std::vector<std::pair<std::string, std::string>>&,
                            const std::vector<std::string>&) override {
    return refuse();
  }
  EditClaim lockForEditing(std::string_view path) override { return disk_.lockForEditing(path); }
  LockHandle holdSaves() override { return disk_.holdSaves(); }
  FileStamp stampOf(std::string_view path) override { return disk_.stampOf(path); }
  char currentDrive() const override { return disk_.currentDrive(); }
  std::string hostFileName(std::string_view path) override { return disk_.hostFileName(path); }

  // How many changes were refused.
  int refused() const { return refused_; }
  // The files read through this view, as they were named ("B:HOUSE.KVP"), in order.
  const std::vector<std::string>& filesRead() const { return read_; }

 private:
  int refuse() {
    ++refused_;
    return err::permissionDenied;
  }
  Disk& disk_;
  int refused_ = 0;
  std::vector<std::string> read_;
};

}  // namespace kv6
