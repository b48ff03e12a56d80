// The in-page virtual beacon over the simulator's protocol machine.
#include "ui/web/VirtualBeacon.h"

#include <emscripten.h>

#include <chrono>

#include "sim/Eeprom.h"
#include "sim/SimOptions.h"

namespace larkbeam::web {

bool IsVirtualBeaconName(std::string_view name) {
  if (!name.starts_with(kVirtualBeaconName)) return false;
  const std::string_view number = name.substr(kVirtualBeaconName.size());
  if (number.empty()) return true;
  if (number.size() < 2 || number[0] != ' ' || number[1] == '0') return false;
  for (const char c : number.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

VirtualBeaconDriver::VirtualBeaconDriver(std::unique_ptr<SerialDriver> others)
    : others_(std::move(others)) {
  Reset(generation_);
}

void VirtualBeaconDriver::Reset(int generation) {
  generation_ = generation;
  Build(sim::FactoryImage(generation));
}

void VirtualBeaconDriver::SetSilent(bool silent) {
  if (silent_ == silent) return;
  silent_ = silent;
  // The stored image stays: only the beacon's voice changes.
  Build(protocol_->StoredImage());
}

void VirtualBeaconDriver::Build(const Image& stored) {
  sim::FaultSet faults;
  faults.silent = silent_;
  // This beacon runs on the thread that reads it: a reply goes out on time
  // however late the page comes to read it.
  line_ = sim::OutputLine{sim::OutputLine::LateReader::FindsThemWaiting};
  protocol_ = std::make_unique<sim::BeaconProtocol>(
      sim::DefaultIdText(generation_), stored, faults, sim::Clock::duration::zero(),
      sim::BeaconProtocol::Events{
          [this](const std::vector<sim::OutByte>& bytes) { line_.Queue(bytes); },
          [](const std::string&) {}, [](const Image&) {}});
}

void VirtualBeaconDriver::Advance() {
  const auto now = sim::Clock::now();
  protocol_->CheckTimeouts(now);
  if (!open_) {
    while (line_.PopDue(now)) {
    }
  }
}

SerialDriver::Handle VirtualBeaconDriver::Open(const std::string& name) {
  lastOpenWasOurs_ = IsVirtualBeaconName(name);
  if (!lastOpenWasOurs_) return others_->Open(name);
  Advance();
  if (open_) return kInvalidHandle;  // one user at a time, as a real port
  open_ = true;
  return kHandle;
}

OpenFailure VirtualBeaconDriver::LastOpenFailure() const {
  return lastOpenWasOurs_ ? OpenFailure::Busy : others_->LastOpenFailure();
}

ConfigureResult VirtualBeaconDriver::ConfigureForBeacon(Handle handle, std::uint32_t baudRate) {
  if (handle != kHandle) return others_->ConfigureForBeacon(handle, baudRate);
  return ConfigureResult::Ok;
}

std::string VirtualBeaconDriver::ConfigureFailureText() const {
  // The virtual beacon never refuses its settings.
  return lastOpenWasOurs_ ? std::string() : others_->ConfigureFailureText();
}

ReadResult VirtualBeaconDriver::ReadByte(Handle handle, std::uint8_t& byte) {
  if (handle != kHandle) return others_->ReadByte(handle, byte);
  const auto deadline = sim::Clock::now() + std::chrono::milliseconds(protocol::kReadByteTimeoutMs);
  for (;;) {
    Advance();
    const auto now = sim::Clock::now();
    if (const auto due = line_.PopDue(now)) {
      byte = *due;
      return ReadResult::Byte;
    }
    if (now >= deadline) return ReadResult::TimedOut;
    auto wake = deadline;
    if (const auto next = line_.NextDue(); next && *next < wake) wake = *next;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    // At least a millisecond, so the page gets its turn even when a byte is due now.
    emscripten_sleep(static_cast<unsigned>(wait < 1 ? 1 : wait));
  }
}

bool VirtualBeaconDriver::WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) {
  if (handle != kHandle) return others_->WriteByte(handle, byte, written);
  Advance();
  protocol_->Receive(byte, sim::Clock::now());
  written = 1;
  return true;
}

bool VirtualBeaconDriver::Close(Handle handle) {
  if (handle != kHandle) return others_->Close(handle);
  open_ = false;
  return true;
}

void VirtualBeaconDriver::Sleep(std::uint32_t milliseconds) { others_->Sleep(milliseconds); }

std::uint64_t VirtualBeaconDriver::NowMs() { return others_->NowMs(); }

}  // namespace larkbeam::web
