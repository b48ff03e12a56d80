// SerialPort: the portable half of the serial link. Every message and loop
// lives here, above the driver seam, so the behaviour is the same on every
// platform and a scripted driver can exercise each failure path.
#include "serial/SerialPort.h"

#include <algorithm>

#include "serial/ProtocolConstants.h"

namespace larkbeam {

SerialPort::SerialPort(SerialDriver& driver) : driver_(driver) {}

SerialPort::~SerialPort() {
  if (IsOpen()) Close();
  ReleaseUnreleased();
}

void SerialPort::SetPortName(const std::string& portName) { name_ = portName; }

bool SerialPort::Open() {
  if (IsOpen()) {
    if (!driver_.Close(handle_)) {
      lastError_ = "Close: Failed";
      unreleased_.push_back({handle_, kReleaseTries});
    }
    handle_ = SerialDriver::kInvalidHandle;
  }
  // The same port may be among them: released first, it can be opened again.
  ReleaseUnreleased();

  failed_ = true;  // until the open below succeeds
  handle_ = driver_.Open(name_);
  if (!IsOpen()) {
    lastError_ = "Could not open Com Port " + name_;
    if (const std::string reason = driver_.OpenFailureReason(); !reason.empty())
      lastError_ += " (" + reason + ")";
    lastOpenFailure_ = driver_.LastOpenFailure();
    if (lastOpenFailure_ == OpenFailure::None) lastOpenFailure_ = OpenFailure::Other;
    return false;
  }

  // From here on a failure leaves the port open but half configured; the next
  // Open or Close releases it.
  const ConfigureResult configured =
      driver_.ConfigureForBeacon(handle_, static_cast<std::uint32_t>(baudRate_));
  if (configured == ConfigureResult::Ok) {
    lastOpenFailure_ = OpenFailure::None;
    failed_ = false;
    return true;
  }
  // The driver's own words where it has them (a port opened but not a
  // serial port, on Linux); a reason it knows (permission) gets its hint.
  lastOpenFailure_ = driver_.LastOpenFailure();
  if (lastOpenFailure_ == OpenFailure::None) lastOpenFailure_ = OpenFailure::Other;
  if (std::string own = driver_.ConfigureFailureText(); !own.empty()) {
    lastError_ = std::move(own);
    return false;
  }
  switch (configured) {
    case ConfigureResult::Ok:
      break;
    case ConfigureResult::ReadSettingsFailed:
      lastError_ = "Open: GetCommState failed";
      break;
    case ConfigureResult::ApplySettingsFailed:
      lastError_ = "Open: SetCommState failed";
      break;
    case ConfigureResult::ApplyTimeoutsFailed:
      lastError_ = "Open: SetCommTimeouts failed";
      break;
  }
  return false;
}

std::int32_t SerialPort::Write(const std::uint8_t* bytes, std::int32_t count,
                               std::uint32_t paceMs) {
  if (!IsOpen()) {
    lastError_ = "Write: ComPort Invalid";
    failed_ = true;
    return 0;
  }
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t written = 0;
    if (!driver_.WriteByte(handle_, bytes[i], written)) {
      lastError_ = "Write: Failed 1";
      failed_ = true;
      written = 0;
    }
    // The beacon needs the pause after every byte, the last one and the ones
    // that failed included.
    driver_.Sleep(paceMs);
    total += static_cast<std::int32_t>(written > 0 ? 1 : 0);
  }
  if (total != count) lastError_ = "Write: Failed 2";
  return total;
}

void SerialPort::Drain(const std::function<void(std::uint8_t)>& consumer) {
  // The line's time, not the program's: each read counts at most its
  // time-out, since a read that got its byte later than that was late
  // itself (a loaded machine, a browser's timers held back) while the bytes
  // waited for it. A reply taken late is then not a line that never falls
  // silent.
  std::uint64_t lineMs = 0;
  std::size_t taken = 0;
  lastDrainCut_ = false;
  for (;;) {
    if (!IsOpen()) {
      lastError_ = "Read: ComPort Invalid";
      failed_ = true;
      return;
    }
    // A peer that never falls silent must not hold the program for ever; the
    // bounds lie far beyond any reply the beacon gives (256 bytes, ~1.1 s).
    if (taken >= kDrainMaxBytes || lineMs >= kDrainMaxMs) {
      lastDrainCut_ = true;
      return;
    }
    std::uint8_t byte = 0;
    const std::uint64_t before = driver_.NowMs();
    const ReadResult read = driver_.ReadByte(handle_, byte);
    lineMs += std::min<std::uint64_t>(driver_.NowMs() - before, protocol::kReadByteTimeoutMs);
    switch (read) {
      case ReadResult::Error:
        lastError_ = "Read: Failed 1";
        failed_ = true;
        return;
      case ReadResult::TimedOut:
        return;
      case ReadResult::Byte:
        ++taken;
        consumer(byte);
        break;
    }
  }
}

void SerialPort::Close() {
  ReleaseUnreleased();
  if (!IsOpen()) {
    lastError_ = "Close: ComPort Invalid";
    return;
  }
  if (driver_.Close(handle_)) {
    handle_ = SerialDriver::kInvalidHandle;
  } else {
    lastError_ = "Close: Failed";
  }
}

void SerialPort::ReleaseUnreleased() {
  std::erase_if(unreleased_, [this](Unreleased& stale) {
    return driver_.Close(stale.handle) || --stale.triesLeft <= 0;
  });
}

bool SerialPort::Probe(const std::string& portName) {
  SetPortName(portName);
  if (!Open()) return false;
  Close();
  return true;
}

}  // namespace larkbeam
