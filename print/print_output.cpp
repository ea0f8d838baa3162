#include "print/print_output.h"

#include "common/error_trap.h"
#include "print/places.h"

namespace kv6::print {

int ReportOutput::open(std::string_view device, bool append, int location) {
  abandon();
  TrapOptions options;
  options.onEscape = onEscape;
  if (deviceKindOf(device) == DeviceKind::Screen) {
    screen_ = true;
    if (!screenToDevices) return 0;
  }
  return trapped(
      rt_, location, [&] { return rt_.machine().devices.open(device, append, channel_); },
      options);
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
  TrapOptions options;
  options.onEscape = onEscape;
  // A write that fails for good (an error other than printer or disk trouble) is passed over:
  // the job goes on with the next line and the failure stays in the error log.
  trapped(rt_, place::writeOutput, [&] { return channel_->write(pending_); }, options);
  pending_.clear();
}

void ReportOutput::close() {
  flush();
  if (channel_) {
    TrapOptions options;
    options.onEscape = onEscape;
    trapped(rt_, place::closeOutput, [&] { return channel_->close(); }, options);
  }
  channel_.reset();
  screen_ = false;
  column_ = 0;
}

void ReportOutput::abandon() {
  pending_.clear();
  if (channel_) channel_->close();
  channel_.reset();
  screen_ = false;
  column_ = 0;
}

}  // namespace kv6::print
