// A fleet run: every beacon of a plan programmed with the write plan
// (device/WritePlan.h), all at once on their own ports or one after another
// on one port. The run keeps the report rows and decides what happens to each
// beacon; a front end runs each beacon's write, shows what happens and
// answers the run's questions (FleetFrontEnd).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/BeaconLink.h"
#include "device/WritePlan.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"
#include "serial/SerialDriver.h"

namespace larkbeam::fleet {

// The answers to "connect the next beacon" on one port.
enum class ConnectAnswer {
  Program,  // the beacon is connected
  Skip,     // go on to the next beacon
  Stop,     // end the run here
};

// The answers to "write over a beacon programmed in this run?".
enum class OverwriteAnswer {
  Write,           // yes
  ConnectAnother,  // no: wait for another beacon
};

// How one beacon's write ended, as the front end ran it.
struct BeaconWrite {
  WriteResult result;
  // How it ended, in words (empty when the device's status says it all).
  std::string endText;
  // Lines that outlast the beacon's status ("warning: ..."), for its row.
  std::vector<std::string> warnings;
};

// Why a beacon's row was closed.
enum class BeaconEnd {
  Written,        // its write ran (verified, failed, refused or stopped)
  HeldAlready,    // read back: it held the plan already; nothing written
  NoDriver,       // this build has no serial port driver
  InternalError,  // its job threw (status: what)
};

// A fleet run's front end. In a run on all ports at once, the calls for one
// beacon (RunWrite, BeaconEnded with Written or HeldAlready, StopRequested)
// come from that beacon's own thread; everything else from the caller's.
class FleetFrontEnd {
 public:
  virtual ~FleetFrontEnd() = default;

  // The beacons now under way (plan indexes), the rows to show; ended by
  // BeaconsEnded.
  virtual void BeaconsStarted(const std::vector<std::size_t>& beacons) = 0;
  virtual void BeaconsEnded() = 0;
  // Runs `request` on `link` to its end with the tick driver
  // (device/TickDriver.h) on the front end's clock, showing it as it goes and
  // answering the AcceptBeacon question with `accept`.
  virtual BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                               const std::function<bool(const BeaconDevice&)>& accept) = 0;
  // A beacon's row is final. On one port the row has been ended
  // (BeaconsEnded) first, except for NoDriver.
  virtual void BeaconEnded(std::size_t beacon, const BeaconOutcome& outcome,
                           const WriteResult& write, BeaconEnd end) = 0;
  // A stop was asked for (Ctrl-C): no new beacon is started.
  virtual bool StopRequested() = 0;

  // One port only.
  // Waiting for `beacon` to answer (auto).
  virtual void WaitingFor(std::size_t beacon) = 0;
  // Asks for `beacon` to be connected; nothing: no answer will come.
  virtual std::optional<ConnectAnswer> AskConnect(std::size_t beacon) = 0;
  // The beacon attached for `beacon` holds `morseText`, written to
  // `earlier` in this run. With `ask`: whether to write over it (nothing:
  // no answer will come); otherwise it is only pointed out (auto).
  virtual std::optional<OverwriteAnswer> FoundProgrammed(std::size_t beacon,
                                                         const std::string& morseText,
                                                         const std::string& earlier, bool ask) = 0;
  // No beacon was identified and read for `beacon` (`failure`: NoBeacon,
  // PortLost or another failure before the read).
  virtual void NotConnected(std::size_t beacon, WriteFailure failure) = 0;
  // The beacon attached for `beacon` is the one refused for `refusedFor`,
  // still unchanged: it is not written, and another is waited for (auto).
  virtual void StillAttached(std::size_t /*beacon*/, const std::string& /*refusedFor*/) {}
};

struct FleetRunOptions {
  // Every beacon on this port, one after the other; empty: each on its own.
  std::string port;
  // With port: each beacon as it answers, without asking.
  bool autoConnect = false;
  bool backup = true;
  std::string backupFolder;
  // Write a "from" file's bytes even to beacons of another layout.
  bool force = false;
  // Keeps each beacon's backup in the front end's own store instead of the
  // folder (WriteRequest::keepBackup); empty: the folder.
  decltype(WriteRequest::keepBackup) keepBackup;
  // The serial driver of each beacon's link; empty: the platform's.
  std::function<std::unique_ptr<SerialDriver>()> makeDriver;
};

class FleetRun {
 public:
  FleetRun(const FleetPlan& plan, FleetRunOptions options);

  // The beacons an earlier report calls verified (checked against this
  // plan): each is read back first and skipped only when it holds what this
  // plan writes, since a report is a file anyone can edit.
  void CarryOver(const std::vector<BeaconOutcome>& earlier);

  // Programs the beacons; a failed one does not stop the others.
  void Run(FleetFrontEnd& frontEnd);
  // Programs only `beacon`, on its own port, from the calling thread: for a
  // front end that runs each beacon apart (the page gives each its own
  // module, since only one call per module can wait on a port).
  void RunBeacon(FleetFrontEnd& frontEnd, std::size_t beacon);

  const std::vector<BeaconOutcome>& Outcomes() const { return outcomes_; }

 private:
  BeaconOutcome Fresh(std::size_t beacon) const;
  WriteRequest MakeRequest(const FleetEntry& entry, const std::string& port) const;
  bool HoldsPlan(const FleetEntry& entry, const BeaconDevice& device) const;
  void Record(BeaconOutcome& outcome, const BeaconDevice& device, const BeaconWrite& write) const;
  const std::string* AlreadyProgrammed(const BeaconDevice& device) const;
  void ProgramOne(FleetFrontEnd& frontEnd, std::size_t beacon, WriteResult& write);
  BeaconLink OpenLink(const std::string& port) const;
  void RunAllAtOnce(FleetFrontEnd& frontEnd);
  void RunOneByOne(FleetFrontEnd& frontEnd);
  bool ProgramOnPort(FleetFrontEnd& frontEnd, std::size_t beacon);
  bool BeaconAnswers(FleetFrontEnd& frontEnd);

  const FleetPlan& plan_;
  FleetRunOptions options_;
  std::vector<BeaconOutcome> outcomes_;
  std::vector<bool> recheck_;  // verified by the earlier report: read back first
  std::map<std::string, std::string> programmed_;  // Morse text as sent -> beacon name
  // The beacon last refused on the shared port, as read (its image and
  // identification text), and the entry it was refused for.
  struct SeenBeacon {
    Image image{};
    std::string version;
    std::string entry;
  };
  std::optional<SeenBeacon> refusedOnPort_;
};

// Fills `outcome` of a beacon an earlier report verified that holds the plan
// still: verified, and nothing written.
void HeldAlready(BeaconOutcome& outcome, const BeaconDevice& device);

}  // namespace larkbeam::fleet
