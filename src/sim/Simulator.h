// The virtual beacon's event loop: reads what the tool sends, feeds the
// command interpreter, transmits the replies at line pace, follows the tool
// opening and closing its port, and stops on SIGTERM, SIGINT or SIGHUP.
// Single-threaded; waits in ppoll.
#pragma once

#include <cstdint>
#include <string>

#include "sim/BeaconProtocol.h"
#include "sim/Clock.h"
#include "sim/OutputLine.h"
#include "sim/Pty.h"
#include "sim/SimLog.h"
#include "sim/SimOptions.h"

namespace larkbeam::sim {

class Simulator {
 public:
  // `signalFd` is a signalfd for the signals that end the run.
  Simulator(const SimOptions& options, const Image& image, Pty& pty, int signalFd, SimLog& log);
  // Returns when a stop signal arrives.
  void Run();

 private:
  void TransmitDue();
  void Transmit(std::uint8_t byte);
  void ReadInput();
  void FollowPortUsers();
  void Chatter(Clock::time_point now);
  bool PortOpen() const { return pty_.WatchFd() < 0 || portUsers_ > 0; }
  Clock::time_point NextWake(Clock::time_point now) const;

  const SimOptions& options_;
  Pty& pty_;
  int signalFd_;
  SimLog& log_;
  OutputLine line_;
  BeaconProtocol protocol_;

  int portUsers_ = 0;          // open descriptors of the device, other than our own
  bool masterFailed_ = false;  // the last read of the master failed; look again shortly
  Clock::time_point nextChatter_{};
  Clock::time_point nextExclusiveCheck_{};
};

}  // namespace larkbeam::sim
