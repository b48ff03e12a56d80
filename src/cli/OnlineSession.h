// The serial side of the online commands: the platform's serial driver, the
// one SerialPort and the one BeaconDevice, driven like the dialog drives them:
// a command starts a transfer, then a 100 ms tick advances it until it is
// idle. Status texts are echoed on stderr as they change. A stop request
// (Ctrl-C, SIGTERM, SIGHUP, a closed pipe, output that cannot be written)
// stops a transfer at once, except from the write command's tick until the
// read-back has been verified: a half-written beacon is worse than a short
// wait, so the write finishes first. Two faults stop any transfer at once,
// since running on could only end in a misleading status: a port that fails
// (an adapter pulled), and a line that does not fall silent within a drain's
// bound (another program or device talking on it).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/Command.h"
#include "cli/StatusEcho.h"
#include "cli/TickTimer.h"
#include "device/BeaconDevice.h"
#include "device/BeaconLink.h"
#include "serial/SerialPort.h"

namespace larkbeam::cli {

enum class TransferEnd {
  Finished,     // ran until idle; the status tells the outcome
  NotStarted,   // `start` declined (the caller says why)
  OpenFailed,   // the port could not be opened; its message and a hint shown
  Interrupted,  // stopped by a stop request; the port is closed
  PortLost,     // the port failed; said so; the port is closed
  LineBusy,     // a drain reached its bound; said so; the port is closed
};

class OnlineSession {
 public:
  OnlineSession(Console& console, const std::string& portName);
  // On a link of the caller's, which keeps its port.
  OnlineSession(Console& console, BeaconLink& link);
  ~OnlineSession();

  // False, with a message, when this build has no serial driver.
  bool Ready();
  BeaconDevice& device() { return *device_; }
  StatusEcho& echo() { return echo_; }
  SerialPort& port() { return *port_; }
  // Returns when the next tick of the session's grid is due.
  void WaitForTick() { timer_->WaitForTick(); }

  // Calls `start` (which returns false when it chose not to start a
  // transfer) and ticks until the device is idle. The tick grid runs from the
  // session's start, like a dialog's timer from its creation: a transfer that
  // follows one whose last tick ran long gets its first tick at once.
  TransferEnd Transfer(const std::function<bool()>& start);

  // A fresh identification with `goal`, as the dialog's Read Version and
  // Read Config start it (retries counted from 0), run to its end.
  TransferEnd Identify(TransferState goal);

  // True once a stop request was received; a command that finished its
  // write regardless then exits with InterruptExitStatus().
  bool Interrupted() const;

 private:
  bool ActOnInterrupt();  // false: stop now
  void ShowOpenHint();
  // Ends a transfer that cannot go on: closes the port and says why.
  TransferEnd Abandon(TransferEnd end, bool writeBegun);

  Console& console_;
  std::string portName_;
  std::unique_ptr<BeaconLink> ownLink_;
  BeaconLink& link_;
  SerialPort* port_ = nullptr;
  BeaconDevice* device_ = nullptr;
  std::unique_ptr<TickTimer> timer_;
  StatusEcho echo_;
  bool noted_ = false;
};

}  // namespace larkbeam::cli
