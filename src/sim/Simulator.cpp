// The event loop of the virtual beacon.
#include "sim/Simulator.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "sim/Eeprom.h"

namespace larkbeam::sim {

namespace {

// A master that reports an error is not waited on (poll would return at
// once); it is looked at again after this.
constexpr auto kRecheck = std::chrono::milliseconds(2);

// How often the exclusive-use flag is looked for while the port is open: the
// tool sets it just after its open, so the open event may come too early.
constexpr auto kExclusiveCheck = std::chrono::milliseconds(5);

}  // namespace

Simulator::Simulator(const SimOptions& options, const Image& image, Pty& pty, int signalFd,
                     SimLog& log)
    : options_(options),
      pty_(pty),
      signalFd_(signalFd),
      log_(log),
      protocol_(
          options.idText, image, options.faults, std::chrono::milliseconds(options.replyDelayMs),
          BeaconProtocol::Events{[this](const std::vector<OutByte>& bytes) { line_.Queue(bytes); },
                                 [this](const std::string& text) { log_.Note(Clock::now(), text); },
                                 [this](const Image& stored) {
                                   if (options_.eepromPath.empty()) return;
                                   std::string error;
                                   if (SaveImageFile(options_.eepromPath, stored, error)) {
                                     log_.Note(Clock::now(), "eeprom saved");
                                   } else {
                                     log_.Note(Clock::now(), "eeprom save failed: " + error);
                                     std::fprintf(stderr, "larkbeam-sim: %s\n", error.c_str());
                                   }
                                 }}) {}

void Simulator::Run() {
  nextChatter_ = Clock::now() + std::chrono::milliseconds(options_.chatterPeriodMs);
  for (;;) {
    TransmitDue();
    const auto now = Clock::now();
    protocol_.CheckTimeouts(now);
    Chatter(now);
    TransmitDue();
    if (portUsers_ > 0 && now >= nextExclusiveCheck_) {
      pty_.ClearExclusive();
      nextExclusiveCheck_ = now + kExclusiveCheck;
    }

    const auto wait = std::max(NextWake(Clock::now()) - Clock::now(), Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    // The watch comes before the master: an open is followed at once by the
    // tool's first command, and both may be pending together.
    pollfd fds[3] = {{signalFd_, POLLIN, 0},
                     {pty_.WatchFd(), POLLIN, 0},
                     {masterFailed_ ? -1 : pty_.MasterFd(), POLLIN, 0}};
    if (ppoll(fds, 3, &timeout, nullptr) < 0 && errno != EINTR) {
      std::perror("larkbeam-sim: ppoll");
      return;
    }
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      [[maybe_unused]] const ssize_t n = read(signalFd_, &info, sizeof info);
      return;
    }
    if (fds[1].revents & POLLIN) FollowPortUsers();
    if (masterFailed_ || (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) ReadInput();
  }
}

Clock::time_point Simulator::NextWake(Clock::time_point now) const {
  auto wake = now + std::chrono::seconds(1);
  if (const auto due = line_.NextDue()) wake = std::min(wake, *due);
  if (const auto deadline = protocol_.Deadline()) wake = std::min(wake, *deadline);
  if (options_.faults.chatter) wake = std::min(wake, nextChatter_);
  if (masterFailed_) wake = std::min(wake, now + kRecheck);
  if (portUsers_ > 0) wake = std::min(wake, nextExclusiveCheck_);
  return wake;
}

void Simulator::TransmitDue() {
  while (const auto byte = line_.PopDue(Clock::now())) Transmit(*byte);
}

void Simulator::Transmit(std::uint8_t byte) {
  const auto now = Clock::now();
  if (PortOpen() && write(pty_.MasterFd(), &byte, 1) == 1) {
    log_.Byte(now, "out", byte);
    return;
  }
  // No one is listening (or the tool's buffer is full): like a real line, the
  // byte is gone.
  log_.Byte(now, "lost", byte);
}

void Simulator::ReadInput() {
  std::uint8_t buffer[512];
  for (;;) {
    const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
    if (n > 0) {
      masterFailed_ = false;
      pty_.ClearExclusive();
      const auto now = Clock::now();
      for (ssize_t i = 0; i < n; ++i) {
        log_.Byte(now, "in", buffer[i]);
        protocol_.Receive(buffer[i], now);
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN: all read. EIO would mean no slave is open at all, which our own
    // descriptor prevents; should it happen anyway, keep looking, never quit.
    masterFailed_ = n == 0 || errno != EAGAIN;
    return;
  }
}

void Simulator::FollowPortUsers() {
  for (const int change : pty_.ReadOpensAndCloses()) {
    const int before = portUsers_;
    portUsers_ = std::max(0, portUsers_ + change);
    if (before == 0 && portUsers_ > 0) log_.Note(Clock::now(), "port opened");
    if (before > 0 && portUsers_ == 0) {
      pty_.DiscardUnread();
      log_.Note(Clock::now(), "port closed");
    }
  }
  pty_.ClearExclusive();
  nextExclusiveCheck_ = Clock::now() + kExclusiveCheck;
}

void Simulator::Chatter(Clock::time_point now) {
  if (!options_.faults.chatter || now < nextChatter_) return;
  while (nextChatter_ <= now) nextChatter_ += std::chrono::milliseconds(options_.chatterPeriodMs);
  if (PortOpen() && line_.Idle()) line_.Queue({OutByte{kChatterByte, {}, {}}});
}

}  // namespace larkbeam::sim
