// The page's "Virtual beacon": the simulator's protocol machine behind a
// serial driver, so the shell talks to it exactly as to a real port. Replies
// leave at the line's pace (2400 baud) and a read waits for them without
// blocking the page (emscripten_sleep under Asyncify). Every other port name
// goes on to the browser's own driver (Web Serial). Each driver is one
// beacon, whichever of the virtual beacons' names it is opened by.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/SerialDriver.h"
#include "sim/BeaconProtocol.h"
#include "sim/OutputLine.h"

namespace larkbeam::web {

inline constexpr std::string_view kVirtualBeaconName = "Virtual beacon";

// "Virtual beacon", or "Virtual beacon 2" and so on: an event's rows each
// have a virtual beacon of their own, named apart.
bool IsVirtualBeaconName(std::string_view name);

class VirtualBeaconDriver : public SerialDriver {
 public:
  // `others` serves every port that is not the virtual beacon.
  explicit VirtualBeaconDriver(std::unique_ptr<SerialDriver> others);

  // A fresh beacon of `generation` (1, 2 or 3) with its factory image.
  void Reset(int generation);
  // Makes the beacon say nothing at all (a beacon that is off or not wired).
  void SetSilent(bool silent);
  int generation() const { return generation_; }

  Handle Open(const std::string& name) override;
  OpenFailure LastOpenFailure() const override;
  ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) override;
  std::string ConfigureFailureText() const override;
  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override;
  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override;
  bool Close(Handle handle) override;
  void Sleep(std::uint32_t milliseconds) override;
  std::uint64_t NowMs() override;

 private:
  // Far from any handle the browser's transport hands out.
  static constexpr Handle kHandle = 0x7ffff000;

  // Lets the protocol see time pass; bytes that fall due while the port is
  // closed go nowhere, as on a real line.
  void Advance();
  // A new protocol machine holding `stored`, with the current generation and voice.
  void Build(const Image& stored);

  std::unique_ptr<SerialDriver> others_;
  std::unique_ptr<sim::BeaconProtocol> protocol_;
  sim::OutputLine line_;
  int generation_ = 2;
  bool silent_ = false;
  bool open_ = false;
  bool lastOpenWasOurs_ = false;
};

}  // namespace larkbeam::web
