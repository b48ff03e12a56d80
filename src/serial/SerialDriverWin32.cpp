// The serial driver on Windows: the Win32 communications calls, one byte per
// ReadFile and WriteFile, timed by the COMMTIMEOUTS that SerialPort applies.
// CommState.flags is the DCB flag word; the DCB's bit-fields are translated
// one by one because their packing is the compiler's business.
#include <windows.h>

#include <string>

#include "serial/SerialDriver.h"

namespace larkbeam {

namespace {

// Positions of the DCB flags in CommState.flags.
enum : int {
  kBinary = 0,
  kParity = 1,
  kOutxCtsFlow = 2,
  kOutxDsrFlow = 3,
  kDtrControl = 4,  // two bits
  kDsrSensitivity = 6,
  kTXContinueOnXoff = 7,
  kOutX = 8,
  kInX = 9,
  kErrorChar = 10,
  kNull = 11,
  kRtsControl = 12,  // two bits
  kAbortOnError = 14,
  kDummy2 = 15,  // the seventeen reserved bits
};

std::uint32_t Bits(std::uint32_t flags, int at, std::uint32_t mask) { return (flags >> at) & mask; }

std::uint32_t FlagsOf(const DCB& d) {
  std::uint32_t f = 0;
  f |= static_cast<std::uint32_t>(d.fBinary) << kBinary;
  f |= static_cast<std::uint32_t>(d.fParity) << kParity;
  f |= static_cast<std::uint32_t>(d.fOutxCtsFlow) << kOutxCtsFlow;
  f |= static_cast<std::uint32_t>(d.fOutxDsrFlow) << kOutxDsrFlow;
  f |= static_cast<std::uint32_t>(d.fDtrControl) << kDtrControl;
  f |= static_cast<std::uint32_t>(d.fDsrSensitivity) << kDsrSensitivity;
  f |= static_cast<std::uint32_t>(d.fTXContinueOnXoff) << kTXContinueOnXoff;
  f |= static_cast<std::uint32_t>(d.fOutX) << kOutX;
  f |= static_cast<std::uint32_t>(d.fInX) << kInX;
  f |= static_cast<std::uint32_t>(d.fErrorChar) << kErrorChar;
  f |= static_cast<std::uint32_t>(d.fNull) << kNull;
  f |= static_cast<std::uint32_t>(d.fRtsControl) << kRtsControl;
  f |= static_cast<std::uint32_t>(d.fAbortOnError) << kAbortOnError;
  f |= static_cast<std::uint32_t>(d.fDummy2) << kDummy2;
  return f;
}

void ApplyFlags(std::uint32_t f, DCB& d) {
  d.fBinary = Bits(f, kBinary, 1);
  d.fParity = Bits(f, kParity, 1);
  d.fOutxCtsFlow = Bits(f, kOutxCtsFlow, 1);
  d.fOutxDsrFlow = Bits(f, kOutxDsrFlow, 1);
  d.fDtrControl = Bits(f, kDtrControl, 3);
  d.fDsrSensitivity = Bits(f, kDsrSensitivity, 1);
  d.fTXContinueOnXoff = Bits(f, kTXContinueOnXoff, 1);
  d.fOutX = Bits(f, kOutX, 1);
  d.fInX = Bits(f, kInX, 1);
  d.fErrorChar = Bits(f, kErrorChar, 1);
  d.fNull = Bits(f, kNull, 1);
  d.fRtsControl = Bits(f, kRtsControl, 3);
  d.fAbortOnError = Bits(f, kAbortOnError, 1);
  d.fDummy2 = Bits(f, kDummy2, 0x1FFFF);
}

HANDLE ToHandle(SerialDriver::Handle h) { return reinterpret_cast<HANDLE>(h); }

// Windows resolves the bare names COM1..COM9 only; COM10 and up open only in
// the device namespace. A bare "COMn" is therefore given the "\\.\" prefix
// here; every other name (one that already has it, or any other device) goes
// to the system as it is.
std::string SystemName(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0 ||
      name.find_first_not_of("0123456789", 3) != std::string::npos) {
    return name;
  }
  return "\\\\.\\" + name;
}

class Win32SerialDriver final : public SerialDriver {
 public:
  Handle Open(const std::string& name) override {
    lastFailure_ = OpenFailure::None;
    dcb_ = DCB{};
    // No sharing: a port another program holds fails like a missing one.
    const HANDLE h = CreateFileA(SystemName(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
          lastFailure_ = OpenFailure::NotFound;
          break;
        case ERROR_ACCESS_DENIED:  // what Windows reports for a port in use
        case ERROR_SHARING_VIOLATION:
          lastFailure_ = OpenFailure::Busy;
          break;
        default:
          lastFailure_ = OpenFailure::Other;
          break;
      }
      return kInvalidHandle;
    }
    return reinterpret_cast<Handle>(h);
  }

  OpenFailure LastOpenFailure() const override { return lastFailure_; }

  bool GetCommState(Handle handle, CommState& state) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(ToHandle(handle), &dcb)) return false;
    dcb_ = dcb;  // the fields CommState does not carry are given back unchanged
    state.baudRate = dcb.BaudRate;
    state.byteSize = dcb.ByteSize;
    state.parity = dcb.Parity;
    state.stopBits = dcb.StopBits;
    state.flags = FlagsOf(dcb);
    return true;
  }

  bool SetCommState(Handle handle, const CommState& state) override {
    DCB dcb = dcb_;
    if (dcb.DCBlength == 0) {
      dcb.DCBlength = sizeof dcb;
      if (!::GetCommState(ToHandle(handle), &dcb)) return false;
    }
    dcb.BaudRate = state.baudRate;
    dcb.ByteSize = state.byteSize;
    dcb.Parity = state.parity;
    dcb.StopBits = state.stopBits;
    ApplyFlags(state.flags, dcb);
    return ::SetCommState(ToHandle(handle), &dcb) != 0;
  }

  bool SetCommTimeouts(Handle handle, const CommTimeouts& t) override {
    COMMTIMEOUTS ct{};
    ct.ReadIntervalTimeout = t.readIntervalTimeout;
    ct.ReadTotalTimeoutMultiplier = t.readTotalTimeoutMultiplier;
    ct.ReadTotalTimeoutConstant = t.readTotalTimeoutConstant;
    ct.WriteTotalTimeoutMultiplier = t.writeTotalTimeoutMultiplier;
    ct.WriteTotalTimeoutConstant = t.writeTotalTimeoutConstant;
    return ::SetCommTimeouts(ToHandle(handle), &ct) != 0;
  }

  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    DWORD got = 0;
    if (!ReadFile(ToHandle(handle), &byte, 1, &got, nullptr)) return ReadResult::Error;
    return got == 0 ? ReadResult::TimedOut : ReadResult::Byte;
  }

  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override {
    DWORD n = 0;
    const BOOL ok = WriteFile(ToHandle(handle), &byte, 1, &n, nullptr);
    written = n;
    return ok != 0;
  }

  bool Close(Handle handle) override { return CloseHandle(ToHandle(handle)) != 0; }

  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }

  std::uint64_t NowMs() override { return GetTickCount64(); }

 private:
  OpenFailure lastFailure_ = OpenFailure::None;
  DCB dcb_{};
};

}  // namespace

std::unique_ptr<SerialDriver> MakePlatformSerialDriver() {
  return std::make_unique<Win32SerialDriver>();
}

}  // namespace larkbeam
