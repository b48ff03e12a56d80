// Creating the pseudo-terminal, watching its users, and the device symlink.
#include "sim/Pty.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace larkbeam::sim {

// Closes the descriptors in the reverse of the order Open creates them. Each stays -1 until Open
// sets it, so after a failed Open only what was actually opened is closed.
Pty::~Pty() {
  if (watch_ >= 0) close(watch_);
  if (heldSlave_ >= 0) close(heldSlave_);
  if (master_ >= 0) close(master_);
}

bool Pty::Open(std::string& error) {
  // The master is non-blocking so that the event loop's reads end with EAGAIN instead of waiting.
  // O_NOCTTY keeps the pty from becoming this process's controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    error = std::string("posix_openpt: ") + std::strerror(errno);
    return false;
  }
  // The slave cannot be opened until grantpt and unlockpt have both succeeded on the master.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error = std::string("grantpt/unlockpt: ") + std::strerror(errno);
    return false;
  }
  char name[256];
  // The reentrant ptsname_r fills the local buffer, which is copied into slavePath_ on the next
  // line.
  if (ptsname_r(master_, name, sizeof name) != 0) {
    error = std::string("ptsname: ") + std::strerror(errno);
    return false;
  }
  slavePath_ = name;
  // Line settings, flushing and the exclusive-use flag are all handled through this descriptor,
  // since the master stays with the event loop.
  heldSlave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (heldSlave_ < 0) {
    error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
    return false;
  }
  // Start raw, so that nothing is echoed or translated before the tool sets
  // its own line settings.
  termios settings{};
  if (tcgetattr(heldSlave_, &settings) != 0) {
    error = std::string("tcgetattr: ") + std::strerror(errno);
    return false;
  }
  // cfmakeraw turns off canonical mode, echo and character translation. The speed is set to the
  // 2400 baud the beacon paces its replies at.
  cfmakeraw(&settings);
  cfsetispeed(&settings, B2400);
  cfsetospeed(&settings, B2400);
  if (tcsetattr(heldSlave_, TCSANOW, &settings) != 0) {
    error = std::string("tcsetattr: ") + std::strerror(errno);
    return false;
  }
  // Watched after our own open, so only other users are counted.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // If inotify_init1 or inotify_add_watch fails, watch_ stays -1 and Open still succeeds.
  // Simulator::PortOpen then treats the port as always open. IN_CLOSE covers both writable and
  // read-only closes.
  if (watch_ >= 0 && inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    close(watch_);
    watch_ = -1;
  }
  return true;
}

// Reads until the non-blocking watch returns nothing more, so every pending event is consumed in
// one call. For example, a quick open and close by the tool yields {+1, -1}. With watch_ at -1 the
// first read fails and the result is empty.
std::vector<int> Pty::ReadOpensAndCloses() {
  std::vector<int> changes;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(watch_, buffer, sizeof buffer);
    if (n <= 0) return changes;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN) changes.push_back(+1);
      if (event->mask & IN_CLOSE) changes.push_back(-1);
      // Each record is the fixed header followed by len bytes of name, so the next record starts
      // that far on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// TCIFLUSH on the slave drops its input queue: the bytes the master wrote that no user read.
void Pty::DiscardUnread() { tcflush(heldSlave_, TCIFLUSH); }

void Pty::ClearExclusive() {
  int exclusive = 0;
  // The flag is cleared only when TIOCGEXCL succeeds and reports it set. If the query fails,
  // nothing is changed.
  if (ioctl(heldSlave_, TIOCGEXCL, &exclusive) == 0 && exclusive) ioctl(heldSlave_, TIOCNXCL);
}

DeviceLink::~DeviceLink() {
  // Only a link that is still ours: another beacon started later with the
  // same --link has taken it over and keeps it.
  if (link_.empty()) return;
  char target[4096];
  const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
  // readlink does not NUL-terminate, so only the n bytes it returned are compared with the
  // recorded target.
  if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == target_) unlink(link_.c_str());
}

bool DeviceLink::Create(const std::string& target, const std::string& link, std::string& error) {
  struct stat existing {};
  // lstat rather than stat, so a dangling symlink left behind when an earlier pty vanished is
  // still seen as a symlink and replaced.
  if (lstat(link.c_str(), &existing) == 0) {
    if (!S_ISLNK(existing.st_mode)) {
      error = link + " exists and is not a symlink";
      return false;
    }
    // The result of unlink is not checked; if the link survives, symlink fails below and its error
    // is reported.
    unlink(link.c_str());
  }
  if (symlink(target.c_str(), link.c_str()) != 0) {
    error = "cannot link " + link + ": " + std::strerror(errno);
    return false;
  }
  // These fields are set only on success, so the destructor of a DeviceLink whose Create failed
  // does nothing.
  link_ = link;
  target_ = target;
  return true;
}

}  // namespace larkbeam::sim
