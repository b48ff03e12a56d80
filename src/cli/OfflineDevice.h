// A BeaconDevice for the commands that only move records and files: its
// serial port sits on a driver that has no ports, so nothing can reach a
// serial line by mistake.
#pragma once

#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"

namespace larkbeam::cli {

class NoPortDriver final : public SerialDriver {
 public:
  Handle Open(const std::string&) override { return kInvalidHandle; }
  OpenFailure LastOpenFailure() const override { return OpenFailure::NotFound; }
  ConfigureResult ConfigureForBeacon(Handle, std::uint32_t) override {
    return ConfigureResult::ReadSettingsFailed;
  }
  ReadResult ReadByte(Handle, std::uint8_t&) override { return ReadResult::Error; }
  bool WriteByte(Handle, std::uint8_t, std::uint32_t& written) override {
    written = 0;
    return false;
  }
  bool Close(Handle) override { return false; }
  void Sleep(std::uint32_t) override {}
  std::uint64_t NowMs() override { return 0; }
};

struct OfflineDevice {
  NoPortDriver driver;
  SerialPort port{driver};
  BeaconDevice device{port};
};

}  // namespace larkbeam::cli
