// The pseudo-terminal that stands in for the beacon's serial cable: the beacon
// holds the master side; the tool opens the slave side as its serial port.
//
// The beacon also keeps one slave descriptor of its own, never read, and
// watches the slave device for opens and closes (inotify). That gives it what
// a real line gives a real beacon without any help:
//  - the device stays usable across the tool's many closes and reopens (the
//    master never sees a hangup), and an exclusive-use flag the tool set
//    (TIOCEXCL) can be cleared when the tool lets go; a pty whose master stays
//    open would otherwise refuse every later open by an ordinary user;
//  - it knows whether anyone has the port open, so bytes it sends meanwhile
//    are dropped, as on a real line, instead of waiting for the next open.
#pragma once

#include <string>
#include <vector>

namespace larkbeam::sim {

class Pty {
 public:
  Pty() = default;
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Creates the pair with a raw line and a non-blocking master.
  bool Open(std::string& error);
  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // A descriptor that becomes readable when someone opens or closes the
  // device; -1 when the system cannot watch it (the port then counts as
  // always open).
  int WatchFd() const { return watch_; }
  // Consumes the pending watch events: +1 for each open of the device, -1 for
  // each close, in order.
  std::vector<int> ReadOpensAndCloses();
  // The last user has closed the port: throw away whatever it left unread, as
  // closing a real port does.
  void DiscardUnread();
  // Clears the exclusive-use flag (TIOCEXCL) a user set. On a real port the
  // flag goes with the last close; here the tty outlives every close, and the
  // flag would make the tool's own next open fail for an ordinary user. It is
  // cleared as soon as it is seen, since the tool closes and reopens the port
  // within one step.
  void ClearExclusive();

 private:
  int master_ = -1;
  int heldSlave_ = -1;
  int watch_ = -1;
  std::string slavePath_;
};

// A symlink to the device for the life of the beacon.
class DeviceLink {
 public:
  DeviceLink() = default;
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Makes `link` point at `target`. An existing symlink (left by an earlier
  // run, or held by another beacon) is replaced; any other existing file is
  // refused. On exit the link is removed only while it still points at
  // `target`, so beacons started side by side never remove each other's.
  bool Create(const std::string& target, const std::string& link, std::string& error);

 private:
  std::string link_;
  std::string target_;
};

}  // namespace larkbeam::sim
