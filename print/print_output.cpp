#include "print/print_output.h"

#include "common/error_trap.h"
#include "platform/terminal_restore.h"
#include "print/places.h"

namespace kv6::print {

TrapOptions ReportOutput::trapOptions() {
  TrapOptions options;
  if (!onEscape) return options;
  options.onEscape = [this] {
    // Y at the prompt hands over from inside onEscape; N returns here and the job goes on.
    atErrorPrompt_ = true;
    onEscape();
    atErrorPrompt_ = false;
  };
  return options;
}

void ReportOutput::rememberFileBefore(std::string_view device) {
  forgetFileBefore();
  const std::string file = rt_.machine().devices.fileOf(device);
  if (file.empty()) return;
  std::string bytes;
  const int e = rt_.machine().disk.readFile(file, bytes);
  if (e == err::fileNotFound) {
    before_ = FileBefore{file, std::nullopt};
  } else if (e == err::ok) {
    before_ = FileBefore{file, std::move(bytes)};
  }
  // A file that cannot be read now cannot be put back: the job leaves it as printed.
  if (before_) keeper_.emplace([this] { putFileBackAtEnding(); });
}

void ReportOutput::forgetFileBefore() {
  keeper_.reset();
  before_.reset();
}

int ReportOutput::open(std::string_view device, bool append, int location) {
  drop();
  if (deviceKindOf(device) == DeviceKind::Screen) {
    screen_ = true;
    if (!screenToDevices) return 0;
  }
  return trapped(
      rt_, location, [&] { return rt_.machine().devices.open(device, append, channel_); },
      trapOptions());
}

void ReportOutput::text(std::string_view s) {
  column_ += static_cast<int>(s.size());
  emit(s);
}

void ReportOutput::tab(int column) {
  if (column - 1 > column_) text(std::string(static_cast<std::size_t>(column - 1 - column_), ' '));
}

void ReportOutput::lineEnd() {
  column_ = 0;
  emit("\r\n");
  flush();
}

void ReportOutput::raw(std::string_view bytes) {
  emit(bytes);
  flush();
}

void ReportOutput::emit(std::string_view bytes) {
  if (screen_) {
    TextScreen& screen = rt_.screen();
    for (char c : bytes) {
      if (c == '\n') {
        screen.newline();
      } else if (c != '\r' && c != '\f') {
        screen.print(std::string_view(&c, 1));
      }
    }
  }
  if (channel_) pending_.append(bytes);
}

void ReportOutput::flush() {
  if (!channel_ || pending_.empty()) return;
  // A write that fails for good (an error other than printer or disk trouble) is passed over:
  // the job goes on with the next line and the failure stays in the error log.
  trapped(rt_, place::writeOutput, [&] { return channel_->write(pending_); }, trapOptions());
  pending_.clear();
}

void ReportOutput::close() {
  flush();
  if (channel_) trapped(rt_, place::closeOutput, [&] { return channel_->close(); }, trapOptions());
  channel_.reset();
  screen_ = false;
  column_ = 0;
  forgetFileBefore();
}

void ReportOutput::drop() {
  pending_.clear();
  if (channel_) channel_->close();
  channel_.reset();
  screen_ = false;
  column_ = 0;
}

void ReportOutput::abandon() {
  drop();
  if (atErrorPrompt_) restoreFileBefore();
  forgetFileBefore();
}

bool ReportOutput::fileAsBefore() {
  if (!before_) return true;
  std::string now;
  const int e = rt_.machine().disk.readFile(before_->path, now);
  if (!before_->bytes) return e == err::fileNotFound;
  return e == err::ok && now == *before_->bytes;
}

int ReportOutput::putFileBack() {
  if (fileAsBefore()) return err::ok;
  Disk& disk = rt_.machine().disk;
  const FileBefore& b = *before_;
  if (!b.bytes) return disk.remove(b.path);
  return disk.replaceFiles({{b.path, *b.bytes}});
}

void ReportOutput::restoreFileBefore() {
  // Still under the trap: a disk that stays in trouble shows its message again; any key tries
  // again and ESC leaves the file as the job left it.
  if (before_) trapped(rt_, place::restoreOutput, [&] { return putFileBack(); });
}

void ReportOutput::putFileBackAtEnding() {
  // Nothing to say when the job has not touched the file yet.
  if (fileAsBefore()) return;
  const std::string name = before_->path;
  const int e = putFileBack();
  if (e != err::ok) {
    setPartingNote("kv6c: the report was not finished; " + name +
                   " holds part of it (not put back: disk error " + std::to_string(e) + ")\n");
  } else if (before_->bytes) {
    setPartingNote("kv6c: the report was not finished; " + name + " is as it was before\n");
  } else {
    setPartingNote("kv6c: the report was not finished; the new " + name + " is removed\n");
  }
}

}  // namespace kv6::print
