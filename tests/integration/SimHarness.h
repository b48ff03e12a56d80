// Helpers for the integration tests: start the virtual beacon (larkbeam-sim)
// in a private directory, talk to its pseudo-terminal like a serial port, run
// the command-line tool against it, and read back what the beacon logged and
// stored. No gtest assertions inside: failures come back as values, so each
// test decides what to assert.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/Image.h"

namespace larkbeam::test {

using Bytes = std::vector<std::uint8_t>;

// How many times `needle` occurs in `haystack` (overlapping occurrences count).
inline int Count(const Bytes& haystack, const Bytes& needle) {
  int count = 0;
  for (auto it = haystack.begin();
       (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end(); ++it)
    ++count;
  return count;
}
using Millis = std::chrono::milliseconds;

// How a beacon is started. Paths live in the harness's own directory. Set the
// fields, or chain the setters: SimConfig().Generation(1).Fault("echo").
struct SimConfig {
  int generation = 2;
  std::optional<std::string> id;     // --id TEXT (escapes such as \r\n are decoded by the sim)
  std::vector<std::string> faults;   // one --fault each
  int replyDelayMs = 0;              // --reply-delay
  bool eeprom = false;               // --eeprom <dir>/eeprom.bin
  std::optional<Image> eepromImage;  // written to that file before start (implies eeprom)
  bool link = false;                 // --link <dir>/ttyBEACON
  std::vector<std::string> extraArgs;

  SimConfig& Generation(int value) { return generation = value, *this; }
  SimConfig& Id(std::string text) { return id = std::move(text), *this; }
  SimConfig& Fault(std::string name) { return faults.push_back(std::move(name)), *this; }
  SimConfig& ReplyDelay(int ms) { return replyDelayMs = ms, *this; }
  SimConfig& WithEeprom() { return eeprom = true, *this; }
  SimConfig& WithEeprom(const Image& image) { return eepromImage = image, *this; }
  SimConfig& WithLink() { return link = true, *this; }
  SimConfig& Arg(std::string arg) { return extraArgs.push_back(std::move(arg)), *this; }
};

// One line of the sim's --log file.
struct SimLogEntry {
  double ms = 0;          // since the sim started
  std::string kind;       // "in", "out", "lost" or "note"
  std::uint8_t byte = 0;  // for in, out, lost
  std::string text;       // for note
};

class SimHarness {
 public:
  explicit SimHarness(SimConfig config = {});
  ~SimHarness();  // stops the sim and removes the directory
  SimHarness(const SimHarness&) = delete;
  SimHarness& operator=(const SimHarness&) = delete;

  // Starts the sim and waits for the device path on its first stdout line.
  // On failure Error() says why. A stopped harness may be started again (same
  // directory, so an eeprom file carries over); the log starts afresh.
  bool Start();
  // SIGTERM, then waits (SIGKILL after 10 s). Returns the exit code (128 +
  // signal when killed by one), or -1 when not running.
  int Stop();
  bool Running() const { return pid_ > 0; }
  // Call before the sim goes while a program may open its device again: the
  // terminal's number stays taken while a descriptor holds it, so the program
  // finds a dead port instead of a terminal the system has since given to
  // another test's sim. Held until Start() or the harness ends.
  void HoldDevice();
  pid_t Pid() const { return pid_; }

  const std::string& DevicePath() const { return devicePath_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path LogPath() const { return dir_ / "sim.log"; }
  std::filesystem::path EepromPath() const { return dir_ / "eeprom.bin"; }
  std::filesystem::path LinkPath() const { return dir_ / "ttyBEACON"; }
  std::filesystem::path StderrPath() const { return dir_ / "sim.stderr"; }

  // The log as it stands (the sim flushes every line, so it may be read while
  // the sim runs).
  std::vector<SimLogEntry> ReadLog() const;
  // Bytes of one kind ("in", "out", "lost") in log order.
  Bytes LoggedBytes(const std::string& kind) const;
  Bytes Received() const { return LoggedBytes("in"); }
  Bytes Sent() const { return LoggedBytes("out"); }
  bool LogHasNote(const std::string& prefix) const;
  // The eeprom file, when it exists and holds exactly one image.
  std::optional<Image> ReadEeprom() const;
  std::string StderrText() const;

 private:
  std::vector<std::string> Arguments() const;

  SimConfig config_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int heldFd_ = -1;
  std::string devicePath_;
  std::string error_;
};

// Splits log entries of `kind` into runs separated by a silence longer than
// `gapMs` (e.g. the 32-byte bursts of a write).
std::vector<std::vector<SimLogEntry>> SplitIntoBursts(const std::vector<SimLogEntry>& log,
                                                      const std::string& kind, double gapMs);

// The image a sim of `generation` starts with when it has no eeprom file.
Image FactoryImage(int generation);

// The serial port as a plain client sees it: the pty slave opened raw.
class PortClient {
 public:
  PortClient() = default;
  ~PortClient();
  PortClient(const PortClient&) = delete;
  PortClient& operator=(const PortClient&) = delete;

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the bytes, sleeping `paceMs` after each one (0: all at once).
  bool Write(const Bytes& bytes, int paceMs = 0);

  struct Received {
    Bytes bytes;
    std::vector<double> ms;  // arrival of each byte, since the read began
  };
  // Reads until `count` bytes have come, or nothing came for `idle` (after
  // the first byte) / `firstByte` (before it), or `total` has passed.
  Received Read(std::size_t count, Millis firstByte = Millis(1000), Millis idle = Millis(500),
                Millis total = Millis(5000));

 private:
  int fd_ = -1;
};

// A finished child process.
struct ProcessResult {
  int exitCode = -1;  // 128 + signal when killed by one
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with the rest as arguments, stdin from /dev/null, and
// collects stdout and stderr. Killed after `timeout`.
ProcessResult RunProcess(const std::vector<std::string>& argv, Millis timeout = Millis(60000));

// The built binaries.
inline constexpr const char* kLarkbeamBin = LARKBEAM_BIN;
inline constexpr const char* kSimBin = LARKBEAM_SIM_BIN;

}  // namespace larkbeam::test
