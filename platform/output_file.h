#pragma once
// A finished result written outside the package's drives: to a host file, all or nothing, or
// to standard output; and a whole host file read in (a plan to import).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kv6 {

// A host file written as its contents are made, all or nothing: they go to a new file beside
// the target, which is moved over the target only once all of them were written, synced and
// the file closed without error, so the target holds either its old contents or all of the new.
// What is not a regular file (a device such as /dev/stdout, a named pipe) is written into as
// the contents come and never replaced; a link stays a link and the file it leads to is the
// one replaced (made, when the link leads nowhere). The system's names of the process's own
// descriptors (/dev/stdout, /dev/fd/3) write through those descriptors. A file the process may
// not write to (made
// read-only) is refused with EACCES, as the shell's > refuses it. While the new file is being written, a
// SIGINT, SIGQUIT, SIGTERM or SIGHUP that ends the process removes it first.
class HostFileOutput {
 public:
  HostFileOutput() = default;
  HostFileOutput(const HostFileOutput&) = delete;
  HostFileOutput& operator=(const HostFileOutput&) = delete;
  // Not finished (a failure, an exception on the way): the new file is removed, the target
  // keeps what it held.
  ~HostFileOutput();

  // Makes the new file for `hostPath` (a path of the system, relative to the current folder).
  // Returns 0 or the errno value of the step that failed (nothing is left behind then).
  int open(const std::string& hostPath);
  // The next part of the contents. After a failure nothing more is written; finish() says why.
  void write(std::string_view bytes);
  // The contents are complete: the target is replaced by them. Returns 0 or the errno value of
  // the first step that failed, since open(); the new file is removed then.
  int finish();

 private:
  void discard();

  int fd_ = -1;
  std::string target_;
  std::string temp_;  // the new file; empty when written in place
  bool watched_ = false;  // temp_ is removed if SIGINT, SIGQUIT, SIGTERM or SIGHUP ends the process
  unsigned mode_ = 0;
  int error_ = 0;
};

// True when the host paths `a` and `b` both lead to one file that is there (the same name, a
// link to it, another hard link).
bool sameHostFile(const std::string& a, const std::string& b);

// Writes `bytes` to `hostPath` as a HostFileOutput does. Returns 0 or the errno value of the
// step that failed (nothing is left behind then).
int writeHostFileWhole(const std::string& hostPath, std::string_view bytes);

// Gives each of standard input, output and error that the process was started without (a
// script's `>&-`) a descriptor that refuses it as a closed one would (EBADF: /dev/null opened
// the other way round), so that no file the process opens later takes its number and receives
// what was meant for it (a document written into the lock file). Call it first thing.
void holdClosedStandardStreams();

// Writes all of `bytes` to standard output. Returns 0 or the errno value (EPIPE when the
// reader has gone; SIGPIPE is ignored from the first call on, so that this is an answer and
// not the end of the process).
int writeStandardOutput(std::string_view bytes);

// The bytes of a host file as read: in memory of their own rather than in a string, so that
// their room is not filled with zeros first only to be overwritten by the file.
class HostFileBytes {
 public:
  std::size_t size() const { return size_; }
  std::span<char> span() { return {bytes_.get(), size_}; }

 private:
  friend int readHostFile(const std::string&, std::uintmax_t, HostFileBytes&, std::uintmax_t&, std::size_t);
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

// Reads the whole of the host file `hostPath` (a path of the system, relative to the current
// folder; "-" is standard input) into `bytes`, when it holds at most `maxBytes` bytes: a
// regular file, or a pipe, named pipe or character device read to its end. Returns 0; the
// errno value of the step that failed (ENOENT, EACCES, EISDIR for a folder, EINVAL for a block
// device); or EFBIG when it is larger, with its size (or, read as it came, the bytes read up
// to the bound and one more) in `size`. With `workPerByte`, room
// for that many bytes of work per byte of the file is first made on the heap in large pages
// (reserveLargePageHeap), and the file's text is the first thing held there.
int readHostFile(const std::string& hostPath, std::uintmax_t maxBytes, HostFileBytes& bytes,
                 std::uintmax_t& size, std::size_t workPerByte = 0);

}  // namespace kv6
