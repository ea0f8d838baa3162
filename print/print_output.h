#pragma once
// The output of one print job: the package's screen ("SCRN:"), a printer or serial port (spool
// file) or a data file. Text goes out as a stream, the way a report is printed line by line:
// text() adds to the current line, lineEnd() ends it with CR LF, raw() sends control bytes.
// The current column is tracked so that tab() can move to a column of the line.
//
// Every write to a device or file runs under the error trap: printer trouble and disk errors
// show their message and the write is repeated (ESC at the message runs `onEscape`, the print
// interruption prompt). Lines for a device are collected and written at each line end.
//
// A job into a data file, or into a printer's spool file, remembers what the file held before
// the job (rememberFileBefore): when the job is abandoned from the interruption prompt that a
// disk-error message led to (ESC at the message, then Y), the file is put back as it was -
// taken away when it was not there. A job that ends, or one the user stops at the prompt without a disk error, leaves the
// file as printed. A job that a signal ends (the terminal closed, SIGTERM, Ctrl+C) or a crash
// puts the file back too before the package ends, so that no half report is left under the
// file's name, and one line afterwards says so (see platform/ending.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/error_trap.h"
#include "common/runtime.h"
#include "platform/devices.h"
#include "platform/ending.h"

namespace kv6::print {

class ReportOutput {
 public:
  explicit ReportOutput(Runtime& rt) : rt_(rt) {}

  // Run when ESC is pressed at an output error message (the interruption prompt).
  std::function<void()> onEscape;
  // With this set the screen device's output is also sent, byte for byte, to the machine's
  // devices under the name "SCRN:" (a run that keeps what the screen was given).
  bool screenToDevices = false;

  // Notes what the data file `device` (a printer's or serial port's spool file; nothing for the
  // screen) holds now, before anything of the job touches it; forgotten when the job is
  // closed. Until then an ending by a signal or a crash puts the file back as it was.
  void rememberFileBefore(std::string_view device);
  // Opens the device: "SCRN:" draws on the screen, any other name goes through the machine's
  // devices. Returns 0 or the error it finally failed with (trapped at `location`).
  int open(std::string_view device, bool append, int location);
  bool isOpen() const { return screen_ || channel_ != nullptr; }
  bool toScreen() const { return screen_; }

  void text(std::string_view s);
  // Moves to `column` (1-based) of the current line with blanks; nothing when already there
  // or beyond.
  void tab(int column);
  void lineEnd();
  // Control bytes (form feeds, printer codes): sent as they are, not counted as columns.
  void raw(std::string_view bytes);
  // Writes what is collected and ends the job on the device. Safe to call twice.
  void close();
  // Drops the device without writing what is collected (an aborted job). Abandoned from the
  // interruption prompt of a disk-error message, the remembered file is put back as it was.
  void abandon();

  int column() const { return column_; }  // characters on the current line so far

 private:
  // A data file before the job: its bytes, or nullopt when there was no such file.
  struct FileBefore {
    std::string path;
    std::optional<std::string> bytes;
  };

  void flush();
  void emit(std::string_view bytes);
  void drop();
  void restoreFileBefore();
  // True when the remembered file holds what it held (or is still not there).
  bool fileAsBefore();
  // Puts the remembered file back as it was, unless it still is: 0 or the disk's error.
  int putFileBack();
  // The work keeper of an ending while the job writes the file: puts it back, and the line
  // shown after the ending says what became of it.
  void putFileBackAtEnding();
  void forgetFileBefore();
  // The trap's options for the device's writes: ESC at a message runs onEscape, with the
  // give-up after a disk error noted while it runs.
  TrapOptions trapOptions();

  Runtime& rt_;
  std::optional<FileBefore> before_;
  std::optional<WorkKeeperScope> keeper_;  // while before_ is remembered
  bool atErrorPrompt_ = false;  // onEscape runs: ESC was pressed at an output error message
  std::unique_ptr<OutputChannel> channel_;
  bool screen_ = false;
  std::string pending_;
  int column_ = 0;
};

}  // namespace kv6::print
