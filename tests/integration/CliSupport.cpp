// Background and foreground runs of the larkbeam binary.
#include "CliSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "SimHarness.h"

// The inherited environment, copied into each spawned program's environment by Start.
extern char** environ;

namespace larkbeam::test {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The master side of stderr's pseudo-terminal, read by a thread of its own so
// that the program never blocks on a full terminal. The test keeps a slave
// descriptor open until the program has ended, so that the master sees the
// end of what was drawn only then.
struct CliProcess::Terminal {
  // The test's own end of the pseudo-terminal; the reader thread reads from it until every slave
  // descriptor is closed.
  int master = -1;
  // The test's slave descriptor; -1 once StopTerminal has closed it.
  int slave = -1;
  std::mutex mutex;
  // Everything read from the master so far; guarded by mutex because the reader thread appends
  // while the test reads.
  std::string drawn;
  std::thread reader;

  // The order matters: closing the slave lets the reader's read fail with EIO and return, so the
  // join cannot hang, and the master stays open until the thread no longer reads from it.
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (reader.joinable()) reader.join();
    if (master >= 0) close(master);
  }
  // Returns false at the first failing step, leaving the descriptors opened so far for the
  // destructor to close; the reader starts only after every step has succeeded.
  bool Open(int columns) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const char* name = ptsname(master);
    if (name == nullptr) return false;
    slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // "\n" arrives as written
    tcsetattr(slave, TCSANOW, &modes);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 40;
    // The size is set on the master, and the program sees it as `columns` wide and 40 rows high on
    // its stderr.
    ioctl(master, TIOCSWINSZ, &size);
    // The thread captures this, so the Terminal must stay where it is until the thread is joined,
    // which is why CliProcess holds it through a pointer.
    reader = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) {
          std::lock_guard lock(mutex);
          drawn.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
          continue;
        } else {
          return;  // EIO: every slave descriptor is closed
        }
      }
    });
    return true;
  }
  std::string Drawn() {
    std::lock_guard lock(mutex);
    return drawn;
  }
};

// A file that is missing or unreadable gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor removes
// nothing.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "larkbeam-cli-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// Failures to write are not reported; the path is returned either way.
std::string TempDir::Write(const std::string& name, const std::string& text) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

CliProcess::CliProcess() = default;

// Closing the input first lets a program waiting on stdin see its end. A process not yet reaped is
// killed and waited for so that it leaves no zombie.
CliProcess::~CliProcess() {
  CloseInput();
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

// With AnswerAsAsked, stdin is the pipe and `stdinText` is ignored. Spawn failures other than
// posix_spawn's own return false before pid_ is set.
bool CliProcess::Start(const std::vector<std::string>& args, const std::string& stdinText) {
  const std::string in = stdinText.empty() ? "/dev/null" : dir_.Write("stdin", stdinText);
  const std::string out = (dir_ / "stdout").string();
  const std::string err = (dir_ / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int answers[2] = {-1, -1};
  if (answerAsAsked_) {
    if (pipe2(answers, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, answers[0], 0);
    input_ = answers[1];
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (terminalColumns_ > 0) {
    terminal_ = std::make_shared<Terminal>();
    if (!terminal_->Open(terminalColumns_)) return false;
    // dup2 onto descriptor 2 drops O_CLOEXEC for the copy only, so the child keeps the terminal
    // while the slave itself closes at exec.
    posix_spawn_file_actions_adddup2(&actions, terminal_->slave, 2);
    env_.push_back("TERM=xterm");
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // argv[0] is the binary's path; the test's arguments follow.
  std::vector<std::string> all = {kLarkbeamBin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  // An added variable replaces the inherited one (getenv takes the first).
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& added : env_)
      replaced |= entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0;
    if (!replaced) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env_.begin(), env_.end());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, kLarkbeamBin, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the read end, so the program sees end of input once CloseInput closes the
  // write end.
  if (answers[0] >= 0) close(answers[0]);
  // A failed spawn leaves pid_ at -1, so Ended reports true and Wait and the destructor send no
  // signal.
  if (spawned != 0) pid_ = -1;
  return spawned == 0;
}

// Returns false when there is no pipe, or when the write fails or is short. The signal disposition
// is changed for the whole process while the write runs.
bool CliProcess::Send(const std::string& text) {
  // A program that has ended closes the pipe: no SIGPIPE for the test.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  const bool sent =
      input_ >= 0 && write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  sigaction(SIGPIPE, &before, nullptr);
  return sent;
}

void CliProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

std::string CliProcess::Err() const {
  return terminal_ ? terminal_->Drawn() : ReadFile(dir_ / "stderr");
}

// The reader ends only once the program's copy of the slave is closed as well, so this is called
// after the program has ended. The join makes Drawn complete.
void CliProcess::StopTerminal() {
  if (!terminal_ || terminal_->slave < 0) return;
  close(terminal_->slave);
  terminal_->slave = -1;
  terminal_->reader.join();
}

// Polls every 10 ms. When the program is found ended, stderr is searched once more, because text
// written just before the exit may have arrived after the first search.
bool CliProcess::WaitForErr(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (Err().find(text) != std::string::npos) return true;
    int status = 0;
    if (!exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_)
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (exitCode_) return Err().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool CliProcess::Ended() {
  int status = 0;
  if (pid_ > 0 && !exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_)
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return pid_ <= 0 || exitCode_.has_value();
}

void CliProcess::Signal(int signal) {
  // Only a process not yet reaped is signalled, so a pid the system has given to another process
  // is never hit.
  if (pid_ > 0 && !exitCode_) kill(pid_, signal);
}

CliResult CliProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (pid_ > 0 && !exitCode_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      // A timeout records -1 rather than 137, so the result reads as not ended.
      exitCode_ = -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  StopTerminal();  // everything drawn has been read
  return {exitCode_.value_or(-1), ReadFile(dir_ / "stdout"), Err()};
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText,
                 const std::vector<std::string>& env) {
  CliProcess process;
  for (const std::string& e : env) process.SetEnv(e);
  // A failed start gives the default result: exit code -1 and empty output.
  if (!process.Start(args, stdinText)) return {};
  return process.Wait();
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args, int columns,
                           const std::vector<std::string>& env) {
  CliProcess process;
  for (const std::string& e : env) process.SetEnv(e);
  // This has to come before Start, which reads terminalColumns_.
  process.StderrOnTerminal(columns);
  if (!process.Start(args)) return {};
  return process.Wait();
}

}  // namespace larkbeam::test
