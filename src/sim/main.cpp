// larkbeam-sim: a virtual beacon on a pseudo-terminal, for the tests and the
// demo. Prints the device path as its first line on stdout and serves the
// beacon commands until SIGTERM, SIGINT or SIGHUP, then exits 0.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "sim/Eeprom.h"
#include "sim/Pty.h"
#include "sim/SimLog.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

using namespace larkbeam::sim;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "larkbeam-sim: %s\n", message.c_str());
  return 1;
}

// Blocks the stop signals and returns a descriptor that reports them, so the
// event loop sees a stop as one more input and leaves through its normal path.
int StopSignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
  return signalfd(-1, &set, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  int exitCode = 0;
  const auto options = ParseOptions(argc, argv, exitCode);
  if (!options) return exitCode;

  const int signalFd = StopSignalFd();
  if (signalFd < 0) return Fail("cannot set up signal handling");
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  larkbeam::Image image = FactoryImage(options->generation);
  if (!options->eepromPath.empty() &&
      LoadImageFile(options->eepromPath, image, error) == LoadResult::Invalid) {
    close(signalFd);
    return Fail(error);
  }

  SimLog log(start);
  Pty pty;
  DeviceLink link;
  if ((!options->logPath.empty() && !log.Open(options->logPath, error)) || !pty.Open(error) ||
      (!options->linkPath.empty() && !link.Create(pty.SlavePath(), options->linkPath, error))) {
    close(signalFd);
    return Fail(error);
  }

  log.Note(Clock::now(), "start generation " + std::to_string(options->generation) + " device " +
                             pty.SlavePath() + " faults " + options->faults.Describe());
  std::printf("%s\n", pty.SlavePath().c_str());
  std::fflush(stdout);

  Simulator simulator(*options, image, pty, signalFd, log);
  simulator.Run();
  log.Note(Clock::now(), "stop");
  close(signalFd);
  return 0;
}
