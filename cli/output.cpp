#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/start_up_files.h"
#include "platform/file_lock.h"
#include "platform/output_file.h"

namespace kv6::cli {

namespace {

// Standard output as the text comes; after a failure (the reader gone) the rest is dropped.
class StandardOutputSink final : public exchange::DocumentSink {
 public:
  void put(std::string_view text) override {
    if (error == 0) error = writeStandardOutput(text);
  }
  int error = 0;
};

class FileSink final : public exchange::DocumentSink {
 public:
  explicit FileSink(HostFileOutput& file) : file_(file) {}
  void put(std::string_view text) override { file_.write(text); }

 private:
  HostFileOutput& file_;
};

}  // namespace

int writeDocument(const Invocation& inv, std::string_view target,
                  const std::function<void(exchange::DocumentSink&)>& make) {
  if (target == "-") {
    StandardOutputSink out;
    make(out);
    if (out.error == 0) return status::ok;
    if (out.error == EPIPE) return status::brokenPipe;
    complain(inv, std::string("standard output: ") + std::strerror(out.error));
    return status::outputFailed;
  }
  const std::string path(target);
  int e = 0;
  // Should the making throw, the exception is caught here only to unwind to this point, so
  // that the file's destructor removes the new file before the exception goes on.
  try {
    HostFileOutput file;
    e = file.open(path);
    if (e == 0) {
      FileSink out(file);
      make(out);
      e = file.finish();
    }
  } catch (...) {
    throw;
  }
  if (e == 0) return status::ok;
  complain(inv, path + ": " + std::strerror(e) + " (nothing was written)");
  return status::outputFailed;
}

int refuseOutputOverInput(const Invocation& inv, std::string_view target, ReadOnlyDisk& disk,
                          std::string_view shown) {
  if (target == "-") return status::ok;
  const std::string path(target);
  const std::string name(shown.empty() ? target : shown);
  auto isFile = [&](std::string_view file) {
    const std::string host = disk.hostFileName(file);
    return !host.empty() && sameHostFile(path, host);
  };
  for (const std::string& read : disk.filesRead()) {
    if (!isFile(read)) continue;
    complain(inv, name + ": is " + read + ", which the output is made from; nothing was written");
    return status::outputFailed;
  }
  // Nor the files that make the folder the package's, read or not by this command, nor the
  // lock file of a drive it reads from (replacing it would unlock that drive for every copy).
  std::vector<std::string> owned(kStartUpFiles.begin(), kStartUpFiles.end());
  owned.emplace_back(kLockFileName);
  for (const std::string& read : disk.filesRead())
    if (read.size() > 2 && read[1] == ':') owned.push_back(read.substr(0, 2) + std::string(kLockFileName));
  for (const std::string& file : owned) {
    if (!isFile(file)) continue;
    complain(inv, name + ": is the package's own " + file + "; nothing was written");
    return status::outputFailed;
  }
  return status::ok;
}

int writeResult(const Invocation& inv, std::string_view target, std::string_view bytes) {
  return writeDocument(inv, target, [bytes](exchange::DocumentSink& out) { out.put(bytes); });
}

}  // namespace kv6::cli
