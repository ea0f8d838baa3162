#pragma once
// Devices on the disk: a printer or serial port writes each print job to a spool file named
// after the device in the working folder (LPT1.PRN, COM1.PRN ...); any other name is a file.
#include "platform/devices.h"

namespace kv6 {

class SpoolDevices : public Devices {
 public:
  explicit SpoolDevices(Disk& disk) : disk_(disk) {}
  int open(std::string_view name, bool append, std::unique_ptr<OutputChannel>& out) override;

 private:
  Disk& disk_;
};

}  // namespace kv6
