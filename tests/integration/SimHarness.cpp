// The integration-test helpers: child processes, the sim's files, a raw pty
// client.
#include "SimHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"

// posix_spawn takes the environment explicitly; passing this one gives every child the test
// process's own variables.
extern char** environ;

namespace larkbeam::test {

namespace {

using Clock = std::chrono::steady_clock;

// Maps a waitpid status to one shell-style code: the exit status, or 128 plus the signal number
// (SIGKILL, 9, gives 137), or -1 for any other state.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for `pid` up to `timeout`; the exit code, or nothing if still running.
std::optional<int> WaitFor(pid_t pid, Millis timeout) {
  // Polls with WNOHANG every 5 ms rather than blocking, so a child that never exits costs at most
  // `timeout`; a waitpid failure other than EINTR, such as a pid already reaped, returns -1 at
  // once.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return ExitCodeOf(status);
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(Millis(5));
  }
}

// Sends `signal`, waits `grace`, then escalates to SIGKILL and waits up to 10 s more; -1 only if
// even that child is not reaped.
int KillAndWait(pid_t pid, int signal, Millis grace) {
  kill(pid, signal);
  if (const auto code = WaitFor(pid, grace)) return *code;
  kill(pid, SIGKILL);
  return WaitFor(pid, Millis(10000)).value_or(-1);
}

// The pointers point into `args`, so `args` must outlive the returned vector and stay unmodified
// until the spawn call has used it.
std::vector<char*> ArgvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Reads the whole file as raw bytes; a missing file reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Any generation other than 1 goes through the Gen2 encoder, so generation 3 gets the same bytes
// as generation 2.
Image FactoryImage(int generation) {
  BeaconConfig config;
  Image image{};
  if (generation == 1)
    EncodeGen1Image(config, true, image);
  else
    EncodeGen2Image(config, true, image);
  return image;
}

// ---- SimHarness ----

SimHarness::SimHarness(SimConfig config) : config_(std::move(config)) {
  // mkdtemp replaces the XXXXXX in place; on failure dir_ stays empty, and Start() reports that
  // instead of running.
  std::string pattern = (std::filesystem::temp_directory_path() / "larkbeam-sim-XXXXXX").string();
  if (mkdtemp(pattern.data())) dir_ = pattern;
}

SimHarness::~SimHarness() {
  Stop();
  if (heldFd_ >= 0) close(heldFd_);
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> SimHarness::Arguments() const {
  std::vector<std::string> args = {kSimBin, "--generation", std::to_string(config_.generation),
                                   "--log", LogPath().string()};
  if (config_.id) args.insert(args.end(), {"--id", *config_.id});
  for (const auto& fault : config_.faults) args.insert(args.end(), {"--fault", fault});
  if (config_.replyDelayMs > 0)
    args.insert(args.end(), {"--reply-delay", std::to_string(config_.replyDelayMs)});
  // Either flag passes the eeprom path; extraArgs go last so they follow every generated option.
  if (config_.eeprom || config_.eepromImage)
    args.insert(args.end(), {"--eeprom", EepromPath().string()});
  if (config_.link) args.insert(args.end(), {"--link", LinkPath().string()});
  args.insert(args.end(), config_.extraArgs.begin(), config_.extraArgs.end());
  return args;
}

bool SimHarness::Start() {
  error_.clear();
  if (dir_.empty()) {
    error_ = "cannot create a temporary directory";
    return false;
  }
  // An already running sim is left as is and counts as success; the held descriptor from before a
  // restart is released first.
  if (Running()) return true;
  if (heldFd_ >= 0) close(heldFd_);
  heldFd_ = -1;
  // Written only when the file is missing, so after a restart the file the sim stored carries over
  // rather than the configured image.
  if (config_.eepromImage && !std::filesystem::exists(EepromPath())) {
    std::ofstream out(EepromPath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(config_.eepromImage->data()),
              static_cast<std::streamsize>(config_.eepromImage->size()));
  }

  int pipeFds[2];
  // O_CLOEXEC keeps the pipe out of children spawned later; dup2 onto fd 1 drops that flag on the
  // child's copy only.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  // Appending keeps stderr from every run of this harness in one file.
  posix_spawn_file_actions_addopen(&actions, 2, StderrPath().c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  auto args = Arguments();
  auto argv = ArgvOf(args);
  const int spawned = posix_spawn(&pid_, kSimBin, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or read() would never see end-of-file once the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    pid_ = -1;
    error_ = std::string("cannot start ") + kSimBin + ": " + std::strerror(spawned);
    return false;
  }
  stdoutFd_ = pipeFds[0];

  // The first line is the device path. Generous: a sanitized build starts slowly.
  std::string line;
  const auto deadline = Clock::now() + Millis(20000);
  // Waits up to 20 s in 100 ms polls for a newline; a read of 0 or less means the child closed
  // stdout or died, so the loop stops early.
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd fd{stdoutFd_, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const auto newline = line.find('\n');
  if (newline == std::string::npos) {
    // Without a device path the child is useless, so it is killed outright, and its stderr goes
    // into the error text.
    const int code = KillAndWait(pid_, SIGKILL, Millis(1000));
    pid_ = -1;
    close(stdoutFd_);
    stdoutFd_ = -1;
    error_ = "the sim gave no device path (exit " + std::to_string(code) + "): " + StderrText();
    return false;
  }
  // Only text before the first newline is kept; any later bytes already read are dropped, and the
  // pipe stays open in stdoutFd_ until Stop().
  devicePath_ = line.substr(0, newline);
  return true;
}

void SimHarness::HoldDevice() {
  // Opens at most once, and does nothing before a successful Start() has set a device path.
  if (heldFd_ < 0 && !devicePath_.empty())
    heldFd_ = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int SimHarness::Stop() {
  if (!Running()) return -1;
  // Allows 10 s for a SIGTERM exit, so a clean shutdown returns 0 and a forced one returns 137.
  const int code = KillAndWait(pid_, SIGTERM, Millis(10000));
  pid_ = -1;
  if (stdoutFd_ >= 0) close(stdoutFd_);
  stdoutFd_ = -1;
  return code;
}

std::vector<SimLogEntry> SimHarness::ReadLog() const {
  std::vector<SimLogEntry> entries;
  std::istringstream in(ReadText(LogPath()));
  std::string line;
  // Each line is "ms kind hex" or "ms note text"; blank lines, lines starting with '#' and lines
  // whose first two fields do not parse are skipped.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    SimLogEntry entry;
    if (!(fields >> entry.ms >> entry.kind)) continue;
    if (entry.kind == "note") {
      std::getline(fields >> std::ws, entry.text);
    } else {
      std::string hex;
      fields >> hex;
      // strtoul in base 16 turns "1b" into 0x1B; a missing or unparsable field yields 0.
      entry.byte = static_cast<std::uint8_t>(std::strtoul(hex.c_str(), nullptr, 16));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

Bytes SimHarness::LoggedBytes(const std::string& kind) const {
  Bytes bytes;
  for (const auto& entry : ReadLog())
    if (entry.kind == kind) bytes.push_back(entry.byte);
  return bytes;
}

bool SimHarness::LogHasNote(const std::string& prefix) const {
  for (const auto& entry : ReadLog())
    if (entry.kind == "note" && entry.text.rfind(prefix, 0) == 0) return true;
  return false;
}

std::optional<Image> SimHarness::ReadEeprom() const {
  const std::string text = ReadText(EepromPath());
  Image image{};
  // Anything but an exact image-sized file, including a missing one, yields nothing.
  if (text.size() != image.size()) return std::nullopt;
  std::memcpy(image.data(), text.data(), image.size());
  return image;
}

std::string SimHarness::StderrText() const { return ReadText(StderrPath()); }

std::vector<std::vector<SimLogEntry>> SplitIntoBursts(const std::vector<SimLogEntry>& log,
                                                      const std::string& kind, double gapMs) {
  std::vector<std::vector<SimLogEntry>> bursts;
  double last = 0;
  for (const auto& entry : log) {
    if (entry.kind != kind) continue;
    // A new burst opens when the gap is strictly greater than gapMs: "out" times 0, 4, 8, 100 with
    // gapMs 50 give [0, 4, 8] and [100]. Entries of other kinds neither split nor reset `last`.
    if (bursts.empty() || entry.ms - last > gapMs) bursts.emplace_back();
    bursts.back().push_back(entry);
    last = entry.ms;
  }
  return bursts;
}

// ---- PortClient ----

PortClient::~PortClient() { Close(); }

bool PortClient::Open(const std::string& path) {
  Close();
  // Non-blocking, so Read() depends on poll() and Write() may return short.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) {
    Close();
    return false;
  }
  // Raw mode at 2400 baud both ways; on any failure the descriptor is closed, so IsOpen() reports
  // false.
  cfmakeraw(&settings);
  cfsetispeed(&settings, B2400);
  cfsetospeed(&settings, B2400);
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
    Close();
    return false;
  }
  return true;
}

void PortClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool PortClient::Write(const Bytes& bytes, int paceMs) {
  // Unpaced, success needs the whole buffer to go in one write() call; paced, the sleep follows
  // every byte, the last included.
  if (paceMs <= 0) return write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  for (std::uint8_t byte : bytes) {
    if (write(fd_, &byte, 1) != 1) return false;
    std::this_thread::sleep_for(Millis(paceMs));
  }
  return true;
}

PortClient::Received PortClient::Read(std::size_t count, Millis firstByte, Millis idle,
                                      Millis total) {
  Received received;
  const auto start = Clock::now();
  auto last = start;
  while (received.bytes.size() < count) {
    const auto now = Clock::now();
    // The deadline is the earlier of the total bound and the silence bound: with defaults and a
    // byte at 300 ms, the next limit is min(5000, 300 + 500) = 800 ms.
    const auto limit = std::min(start + total, last + (received.bytes.empty() ? firstByte : idle));
    if (now >= limit) break;
    pollfd fd{fd_, POLLIN, 0};
    // The extra millisecond keeps truncation from waking poll just before the limit and spinning
    // with a zero timeout.
    const auto wait = std::chrono::duration_cast<Millis>(limit - now).count() + 1;
    if (poll(&fd, 1, static_cast<int>(wait)) <= 0) continue;
    std::uint8_t buffer[512];
    // Capped at the bytes still wanted, so a read never overshoots `count`; SIZE_MAX means read
    // until a time bound ends it.
    const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - received.bytes.size()));
    if (n <= 0) continue;
    last = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(last - start).count();
    received.bytes.insert(received.bytes.end(), buffer, buffer + n);
    // Every byte from one read() shares that read's timestamp.
    received.ms.insert(received.ms.end(), static_cast<std::size_t>(n), ms);
  }
  return received;
}

// ---- RunProcess ----

ProcessResult RunProcess(const std::vector<std::string>& command, Millis timeout) {
  ProcessResult result;
  int outPipe[2];
  int errPipe[2];
  // A pipe failure returns the default result: exit code -1 and empty output.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // A copy, because ArgvOf needs mutable strings.
  auto args = command;
  auto argv = ArgvOf(args);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    result.err = std::string("cannot start ") + args[0] + ": " + std::strerror(spawned);
    return result;
  }

  const auto deadline = Clock::now() + timeout;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      break;
    }
    // Polls at most 100 ms so the deadline is checked often; a hangup or error flag also leads to
    // read(), whose 0 or -1 retires that stream.
    if (poll(fds, 2, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  // On timeout the child is killed; otherwise it gets 10 s to be reaped after both streams reached
  // end-of-file.
  result.exitCode = result.timedOut ? KillAndWait(pid, SIGKILL, Millis(5000))
                                    : WaitFor(pid, Millis(10000)).value_or(-1);
  // A child not reaped in time is killed, but the result keeps -1 as its exit code.
  if (result.exitCode == -1) KillAndWait(pid, SIGKILL, Millis(5000));
  return result;
}

}  // namespace larkbeam::test
