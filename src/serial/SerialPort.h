// The one serial port to the beacon: opened by name at 2400 baud 8N1 with DTR
// and RTS asserted and no flow control; bytes go out one at a time with a
// pause after each, and a drain takes in a reply until the line falls silent.
// Failures leave a fixed message in lastError(); nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serial/ProtocolConstants.h"
#include "serial/SerialDriver.h"

namespace larkbeam {

class SerialPort {
 public:
  explicit SerialPort(SerialDriver& driver);
  // A port still open is closed.
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // The driver's handle while open, kInvalidHandle otherwise.
  SerialDriver::Handle handle() const { return handle_; }
  // The port the next Open opens.
  const std::string& name() const { return name_; }
  std::int32_t baudRate() const { return baudRate_; }
  // The message of the last failure; kept until the next one.
  const std::string& lastError() const { return lastError_; }
  // Why the last failed open failed (for a front end's hint); None after a
  // successful open.
  OpenFailure lastOpenFailure() const { return lastOpenFailure_; }

  void SetPortName(const std::string& portName);
  // True when the port is open and set up for the beacon; false on failure,
  // with lastError (the port may then be left open but half configured). A
  // port still open is closed first; if that close fails ("Close: Failed")
  // the open goes on, and the old handle is released at a later Open or
  // Close instead of being forgotten.
  bool Open();
  std::int32_t Write(const std::uint8_t* bytes, std::int32_t count, std::uint32_t paceMs);
  void Drain(const std::function<void(std::uint8_t)>& consumer);
  void Close();
  // True when the named port opens (it is closed again).
  bool Probe(const std::string& portName);

  bool IsOpen() const { return handle_ != SerialDriver::kInvalidHandle; }
  SerialDriver& driver() { return driver_; }

  // Facts for a front end that must stop at once where a transfer would run
  // on: whether an open, read or write failed outright (not a time-out, as
  // when an adapter is pulled) since the last successful open, and whether
  // the last drain ended at its bound instead of on a silent line.
  bool Failed() const { return failed_; }
  bool LastDrainCut() const { return lastDrainCut_; }

  // A drain ends after this many bytes or this long even if the line never
  // falls silent, so a chattering peer cannot hold the program. The time is
  // the line's: each read counts at most its time-out (see Drain).
  static constexpr std::size_t kDrainMaxBytes = 2048;
  static constexpr std::uint32_t kDrainMaxMs = 2000;

  // Handles whose close failed, still to be released.
  std::size_t UnreleasedHandles() const { return unreleased_.size(); }

 private:
  struct Unreleased {
    SerialDriver::Handle handle;
    int triesLeft;
  };
  // A handle that would not close is tried again this many times (at later
  // opens and closes) before it is given up: the POSIX driver forgets a
  // descriptor whose close failed, so a retry there can never succeed.
  static constexpr int kReleaseTries = 3;
  // Tries once more to close each handle that would not close; quietly, as
  // its failure was reported when it happened.
  void ReleaseUnreleased();

  SerialDriver& driver_;
  SerialDriver::Handle handle_ = SerialDriver::kInvalidHandle;
  std::string name_ = "COM1";
  std::int32_t baudRate_ = protocol::kBaudRate;
  std::string lastError_;
  OpenFailure lastOpenFailure_ = OpenFailure::None;
  bool failed_ = false;
  bool lastDrainCut_ = false;
  // Without this, a handle whose close failed would be overwritten by the
  // next open and held until the process ends: on Windows the port would
  // then stay busy to every opener, this program included.
  std::vector<Unreleased> unreleased_;
};

}  // namespace larkbeam
