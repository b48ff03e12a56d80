// The serial driver on Linux and other POSIX systems, over termios. A port is
// opened exclusively (TIOCEXCL, plus an advisory lock because TIOCEXCL does not
// stop root), kept non-blocking, and every read and write is bounded with poll
// by the time-outs SerialPort applies, so a silent or vanished line never hangs
// the caller.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "serial/SerialDriver.h"

namespace larkbeam {

namespace {

// DCB flag-word fields (see CommState).
constexpr std::uint32_t kBinary = 1u << 0;
constexpr std::uint32_t kParityCheck = 1u << 1;
constexpr std::uint32_t kOutxCtsFlow = 1u << 2;
constexpr int kDtrControlShift = 4;
constexpr std::uint32_t kOutX = 1u << 8;
constexpr std::uint32_t kInX = 1u << 9;
constexpr int kRtsControlShift = 12;
constexpr std::uint32_t kControlEnable = 1;
constexpr std::uint32_t kControlHandshake = 2;

struct Speed {
  std::uint32_t baud;
  speed_t code;
};

constexpr Speed kSpeeds[] = {
    {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

bool SpeedCode(std::uint32_t baud, speed_t& code) {
  for (const Speed& s : kSpeeds) {
    if (s.baud == baud) {
      code = s.code;
      return true;
    }
  }
  return false;
}

std::uint32_t SpeedBaud(speed_t code) {
  for (const Speed& s : kSpeeds) {
    if (s.code == code) return s.baud;
  }
  return 0;
}

std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sets or clears one modem line. A pseudo-terminal has no modem lines and
// refuses; that is no reason to refuse the port.
void SetModemLine(int fd, int line, bool on) { ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line); }

// Waits until fd is ready for `events` or the deadline passes; EINTR restarts
// the wait with the time that is left. Returns the revents, or 0 on time-out,
// or -1 on a failure of poll itself.
int WaitUntil(int fd, short events, std::uint64_t deadline) {
  for (;;) {
    const std::uint64_t now = SteadyMs();
    const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) return 0;
    return p.revents;
  }
}

class PosixSerialDriver final : public SerialDriver {
 public:
  Handle Open(const std::string& name) override {
    lastFailure_ = OpenFailure::None;
    // Non-blocking so that a port without carrier does not hold the open, and
    // every later transfer is bounded by poll instead.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      lastFailure_ = FailureOf(errno);
      return kInvalidHandle;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      lastFailure_ = (errno == EWOULDBLOCK) ? OpenFailure::Busy : FailureOf(errno);
      ::close(fd);
      return kInvalidHandle;
    }
    // Not a terminal: TIOCEXCL fails and so will GetCommState, which reports it.
    ioctl(fd, TIOCEXCL);
    // A fresh port starts with empty buffers, whatever was left in the driver.
    tcflush(fd, TCIOFLUSH);
    timeouts_[fd] = kDefaultTimeouts;
    return fd;
  }

  OpenFailure LastOpenFailure() const override { return lastFailure_; }

  bool GetCommState(Handle handle, CommState& state) override {
    termios t{};
    const int fd = static_cast<int>(handle);
    if (tcgetattr(fd, &t) != 0) return false;
    state.baudRate = SpeedBaud(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
      case CS5:
        state.byteSize = 5;
        break;
      case CS6:
        state.byteSize = 6;
        break;
      case CS7:
        state.byteSize = 7;
        break;
      default:
        state.byteSize = 8;
        break;
    }
    state.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 1 : 2) : 0;
    state.stopBits = (t.c_cflag & CSTOPB) ? 2 : 0;

    int lines = 0;
    const bool haveLines = ioctl(fd, TIOCMGET, &lines) == 0;
    std::uint32_t flags = kBinary;
    if (t.c_iflag & INPCK) flags |= kParityCheck;
    if (t.c_cflag & CRTSCTS) flags |= kOutxCtsFlow;
    if (haveLines && (lines & TIOCM_DTR)) flags |= kControlEnable << kDtrControlShift;
    if (t.c_iflag & IXON) flags |= kOutX;
    if (t.c_iflag & IXOFF) flags |= kInX;
    if (t.c_cflag & CRTSCTS) {
      flags |= kControlHandshake << kRtsControlShift;
    } else if (haveLines && (lines & TIOCM_RTS)) {
      flags |= kControlEnable << kRtsControlShift;
    }
    state.flags = flags;
    return true;
  }

  bool SetCommState(Handle handle, const CommState& state) override {
    const int fd = static_cast<int>(handle);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    speed_t speed{};
    if (!SpeedCode(state.baudRate, speed)) return false;
    tcflag_t size = 0;
    switch (state.byteSize) {
      case 5:
        size = CS5;
        break;
      case 6:
        size = CS6;
        break;
      case 7:
        size = CS7;
        break;
      case 8:
        size = CS8;
        break;
      default:
        return false;
    }
    if (state.parity > 2) return false;

    // Raw bytes both ways: the beacon's images are binary.
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= size | CREAD | CLOCAL;
    if (state.parity != 0) t.c_cflag |= PARENB | (state.parity == 1 ? PARODD : 0);
    if (state.stopBits != 0) t.c_cflag |= CSTOPB;
    const std::uint32_t dtr = (state.flags >> kDtrControlShift) & 3;
    const std::uint32_t rts = (state.flags >> kRtsControlShift) & 3;
    if ((state.flags & kOutxCtsFlow) || rts == kControlHandshake) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (state.flags & kOutX) t.c_iflag |= IXON;
    if (state.flags & kInX) t.c_iflag |= IXOFF;
    if (state.flags & kParityCheck) t.c_iflag |= INPCK;
    // Reads are bounded by poll, not by the terminal's own timer.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return false;
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;

    SetModemLine(fd, TIOCM_DTR, dtr != 0);
    SetModemLine(fd, TIOCM_RTS, rts != 0);
    return true;
  }

  bool SetCommTimeouts(Handle handle, const CommTimeouts& timeouts) override {
    const int fd = static_cast<int>(handle);
    if (fcntl(fd, F_GETFD) < 0) return false;
    timeouts_[fd] = timeouts;
    return true;
  }

  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    const int fd = static_cast<int>(handle);
    const CommTimeouts& t = TimeoutsOf(fd);
    const std::uint64_t deadline =
        SteadyMs() + t.readTotalTimeoutMultiplier + t.readTotalTimeoutConstant;
    for (;;) {
      const int revents = WaitUntil(fd, POLLIN, deadline);
      if (revents < 0 || (revents & (POLLERR | POLLNVAL))) return ReadResult::Error;
      if (revents == 0) return ReadResult::TimedOut;
      const ssize_t n = ::read(fd, &byte, 1);
      if (n == 1) return ReadResult::Byte;
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // A hang-up with nothing left to read (adapter unplugged, far end of a
      // pseudo-terminal gone) would otherwise wake poll for ever.
      if (n < 0 || (revents & POLLHUP)) return ReadResult::Error;
      if (SteadyMs() >= deadline) return ReadResult::TimedOut;
    }
  }

  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override {
    written = 0;
    const int fd = static_cast<int>(handle);
    const CommTimeouts& t = TimeoutsOf(fd);
    const std::uint64_t deadline =
        SteadyMs() + t.writeTotalTimeoutMultiplier + t.writeTotalTimeoutConstant;
    for (;;) {
      const int revents = WaitUntil(fd, POLLOUT, deadline);
      if (revents < 0 || (revents & (POLLERR | POLLNVAL | POLLHUP))) return false;
      if (revents == 0) return true;  // timed out: the call worked, nothing went
      const ssize_t n = ::write(fd, &byte, 1);
      if (n == 1) {
        written = 1;
        return true;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (SteadyMs() >= deadline) return true;
    }
  }

  bool Close(Handle handle) override {
    const int fd = static_cast<int>(handle);
    if (fcntl(fd, F_GETFD) < 0) return false;
    // The exclusive flag lives on the terminal, not on this descriptor: left
    // set, it would lock the next opener out while anyone else holds it open.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    timeouts_.erase(fd);
    // Linux releases the descriptor even when close reports EINTR.
    return ::close(fd) == 0 || errno == EINTR;
  }

  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::uint64_t NowMs() override { return SteadyMs(); }

 private:
  // What a port gets before SerialPort applies its own (the same values).
  static constexpr CommTimeouts kDefaultTimeouts{50, 3, 100, 2, 300};

  static OpenFailure FailureOf(int error) {
    switch (error) {
      case ENOENT:
      case ENODEV:
      case ENXIO:
      case ENOTDIR:
        return OpenFailure::NotFound;
      case EACCES:
      case EPERM:
        return OpenFailure::PermissionDenied;
      case EBUSY:
      case EWOULDBLOCK:
        return OpenFailure::Busy;
      default:
        return OpenFailure::Other;
    }
  }

  const CommTimeouts& TimeoutsOf(int fd) const {
    const auto it = timeouts_.find(fd);
    return it == timeouts_.end() ? kDefaultTimeouts : it->second;
  }

  OpenFailure lastFailure_ = OpenFailure::None;
  std::map<int, CommTimeouts> timeouts_;
};

}  // namespace

std::unique_ptr<SerialDriver> MakePlatformSerialDriver() {
  return std::make_unique<PosixSerialDriver>();
}

}  // namespace larkbeam
