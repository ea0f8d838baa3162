#pragma once
// Output devices addressed by name. "SCRN:" is the package's own screen and is handled by the
// print program; "LPTn:", "PRN" and "COMn:" are printers and serial ports; any other name is a
// data file.
#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv6 {

enum class DeviceKind { Screen, Printer, Serial, File };

// Which kind of device a name denotes (case is ignored; the colon is optional for PRN).
DeviceKind deviceKindOf(std::string_view name);
// True when a profile's device name names something the package can print on: the screen, a
// printer, a serial port, or a file (a name holding a ".").
bool isKnownDevice(std::string_view name);

class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  // Raw bytes, passed through unchanged (control bytes included). Returns 0 or an error number.
  virtual int write(std::string_view bytes) = 0;
  // Ends the job (a printer job is handed on here). Returns 0 or an error number.
  virtual int close() = 0;
};

class Devices {
 public:
  virtual ~Devices() = default;
  // Opens a printer, serial port or file for output; append keeps what a file held.
  // Returns 0 and sets out, or an error number. "SCRN:" is refused with 64 (the caller draws).
  virtual int open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) = 0;
  // The data file a job on the device writes into ("B:HOUSE.TXT", a printer's spool file), so
  // that it can be put back when the job is not finished; "" when there is none (the screen).
  virtual std::string fileOf(std::string_view name) {
    return deviceKindOf(name) == DeviceKind::File ? std::string(name) : std::string();
  }
};

}  // namespace kv6
