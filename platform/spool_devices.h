#pragma once
// Devices on the disk: a printer or serial port writes each print job to a spool file named
// after the device in the working folder (LPT1.PRN, COM1.PRN ...); any other name is a file.
// When the environment variable KV6_PRINT_COMMAND names a command (for example "lp"), each
// finished job's spool file is handed to it.
#include <functional>
#include <string>
#include <vector>

#include "platform/devices.h"

namespace kv6 {

// Runs a host command on a finished spool file: the command text is split at blanks into the
// program and its arguments, the file's host path is added as the last argument, and the
// program is started directly (no shell, so nothing in the text or the path is interpreted).
// Its output is discarded so it cannot disturb the screen. 0 when it ran and succeeded,
// otherwise 57 (device input/output error).
int runPrintCommand(std::string_view command, const std::string& hostFile);

// The words of a command text, split at blanks and tabs.
std::vector<std::string> splitCommand(std::string_view command);

class SpoolDevices : public Devices {
 public:
  // Called with the spool file's package name ("LPT1.PRN") when a printer or serial job ends;
  // returns 0 or an error number, which close() reports.
  using JobHandler = std::function<int(std::string_view spoolName)>;

  // Hands finished jobs to KV6_PRINT_COMMAND when it is set.
  explicit SpoolDevices(Disk& disk);
  SpoolDevices(Disk& disk, JobHandler onJob) : disk_(disk), onJob_(std::move(onJob)) {}

  // Without a job handler a printer's or serial port's spool file collects every job, one after
  // the other; with one, a job opened for writing starts the spool file empty (the handler
  // gets each job by itself). A file opened for writing starts empty; opened for appending it
  // adds to what it held. Bytes pass unchanged.
  int open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) override;
  // A file is itself; a printer or serial port is its spool file.
  std::string fileOf(std::string_view name) override;

 private:
  Disk& disk_;
  JobHandler onJob_;
};

}  // namespace kv6
