// The serial driver on Linux and other POSIX systems, over termios. A port is
// opened exclusively (TIOCEXCL, plus an advisory lock because TIOCEXCL does not
// stop root), kept non-blocking, and every read and write is bounded with poll
// by the beacon's time-outs, so a silent or vanished line never hangs the
// caller. The driver keeps the descriptors it opened and acts on no other.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "serial/ProtocolConstants.h"
#include "serial/SerialDriver.h"

namespace larkbeam {

namespace {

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

std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sets or clears one modem line. A pseudo-terminal has no modem lines and
// refuses; that is no reason to refuse the port.
void SetModemLine(int fd, int line, bool on) { ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line); }

// The longest single poll. A wait past it polls again with the time that is
// left, so no deadline, however far off, can turn into poll's endless wait
// (a negative time-out) or overflow the int it takes.
constexpr std::uint64_t kMaxPollMs = 1000;

// Milliseconds to hand to poll for a wait until `deadline`.
int PollTimeout(std::uint64_t now, std::uint64_t deadline) {
  if (now >= deadline) return 0;
  return static_cast<int>(std::min(deadline - now, kMaxPollMs));
}

// Waits until fd is ready for `events` or the deadline passes; EINTR restarts
// the wait with the time that is left. Returns the revents, or 0 on time-out,
// or -1 on a failure of poll itself.
int WaitUntil(int fd, short events, std::uint64_t deadline) {
  for (;;) {
    const std::uint64_t now = SteadyMs();
    const int left = PollTimeout(now, deadline);
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) {
      if (SteadyMs() >= deadline) return 0;
      continue;  // a wait longer than one poll
    }
    return p.revents;
  }
}

class PosixSerialDriver final : public SerialDriver {
 public:
  Handle Open(const std::string& name) override {
    lastFailure_ = OpenFailure::None;
    openFailure_.clear();
    // Non-blocking so that a port without carrier does not hold the open, and
    // every later transfer is bounded by poll instead.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      OpenFailed(FailureOf(errno), errno);
      return kInvalidHandle;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      OpenFailed(errno == EWOULDBLOCK ? OpenFailure::Busy : FailureOf(errno), errno);
      ::close(fd);
      return kInvalidHandle;
    }
    // Not a terminal: TIOCEXCL fails and so will ConfigureForBeacon, which
    // reports it.
    ioctl(fd, TIOCEXCL);
    // A fresh port starts with empty buffers, whatever was left in the driver.
    tcflush(fd, TCIOFLUSH);
    open_.insert(fd);
    return fd;
  }

  OpenFailure LastOpenFailure() const override { return lastFailure_; }

  std::string OpenFailureReason() const override { return openFailure_; }

  std::string ConfigureFailureText() const override { return configureFailure_; }

  ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) override {
    const int fd = static_cast<int>(handle);
    termios t{};
    configureFailure_.clear();
    if (!Owns(fd) || tcgetattr(fd, &t) != 0) {
      ConfigureFailed("cannot read the port's line settings (tcgetattr", Owns(fd) ? errno : EBADF);
      return ConfigureResult::ReadSettingsFailed;
    }
    speed_t speed{};
    if (!SpeedCode(baudRate, speed)) {
      configureFailure_ = "Open: the port has no speed of " + std::to_string(baudRate) + " baud";
      return ConfigureResult::ApplySettingsFailed;
    }

    // Raw bytes both ways (the images are binary), 8N1, no flow control of
    // either kind, and the modem lines ignored for receiving (CLOCAL), as a
    // port that accepts bytes whatever DSR says.
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // Reads are bounded by poll, not by the terminal's own timer.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0 ||
        tcsetattr(fd, TCSANOW, &t) != 0) {
      ConfigureFailed("the port refused the line settings (tcsetattr", errno);
      return ConfigureResult::ApplySettingsFailed;
    }
    SetModemLine(fd, TIOCM_DTR, true);
    SetModemLine(fd, TIOCM_RTS, true);
    // The time-outs are the beacon's, fixed (ProtocolConstants.h); nothing
    // is left to apply that could fail.
    return ConfigureResult::Ok;
  }

  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    const int fd = static_cast<int>(handle);
    if (!Owns(fd)) return ReadResult::Error;
    const std::uint64_t deadline = SteadyMs() + protocol::kReadByteTimeoutMs;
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
    if (!Owns(fd)) return false;
    const std::uint64_t deadline = SteadyMs() + protocol::kWriteByteTimeoutMs;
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
    // Forgotten before closing: Linux releases the descriptor even when close
    // reports an error, and the number may be handed out again at once, so a
    // second close of this handle must never reach it.
    if (open_.erase(fd) == 0) return false;
    // The exclusive flag lives on the terminal, not on this descriptor: left
    // set, it would lock the next opener out while anyone else holds it open.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    return ::close(fd) == 0 || errno == EINTR;
  }

  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::uint64_t NowMs() override { return SteadyMs(); }

 private:
  // "Open: <what> (<call>: <reason>)"; ENOTTY means the path is no terminal at all.
  void ConfigureFailed(const std::string& what, int error) {
    configureFailure_ = "Open: " + what + ": " + std::strerror(error) + ")";
    if (error == ENOTTY) configureFailure_ += ", not a serial port";
    lastFailure_ = FailureOf(error);
  }

  // Linux gives one message for every failed open: the reason tells the
  // three a user can act on apart.
  void OpenFailed(OpenFailure failure, int error) {
    lastFailure_ = failure;
    switch (failure) {
      case OpenFailure::NotFound:
        openFailure_ = "no such port";
        break;
      case OpenFailure::PermissionDenied:
        openFailure_ = "permission denied";
        break;
      case OpenFailure::Busy:
        openFailure_ = "busy: another program has it open";
        break;
      default:
        openFailure_ = std::strerror(error);
        break;
    }
  }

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

  bool Owns(int fd) const { return open_.count(fd) != 0; }

  OpenFailure lastFailure_ = OpenFailure::None;
  std::string configureFailure_;
  std::string openFailure_;
  std::set<int> open_;  // descriptors opened here and not closed since
};

}  // namespace

std::unique_ptr<SerialDriver> MakePlatformSerialDriver() {
  return std::make_unique<PosixSerialDriver>();
}

}  // namespace larkbeam
