// Runs the real larkbeam binary for the integration tests: in the foreground
// to completion, or in the background so that a test can watch its stderr
// and send it a signal. Output goes to files in a private directory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace larkbeam::test {

struct CliResult {
  int exitCode = -1;  // 128 + signal when killed by one; -1 when it did not end
  std::string out;
  std::string err;
};

// A private directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file of `text` and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

class CliProcess {
 public:
  CliProcess();
  ~CliProcess();  // kills a process still running
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Adds "NAME=VALUE" to the environment of the next Start.
  void SetEnv(std::string assignment) { env_.push_back(std::move(assignment)); }
  // The next Start gives stderr a pseudo-terminal of `columns` columns (and
  // TERM=xterm); Err() is then everything drawn on it, cursor movements
  // included.
  void StderrOnTerminal(int columns) { terminalColumns_ = columns; }
  // The next Start gives stdin a pipe: the answers are sent as the
  // questions come (Send), and the end of input with CloseInput.
  void AnswerAsAsked() { answerAsAsked_ = true; }
  // Starts larkbeam with `args`; stdin from `stdinText` (empty: /dev/null).
  bool Start(const std::vector<std::string>& args, const std::string& stdinText = "");
  bool Send(const std::string& text);
  void CloseInput();
  // True once stderr holds `text`; false after `timeout` or when the process
  // ended without writing it.
  bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout);
  void Signal(int signal);
  // True once the process has ended.
  bool Ended();
  // Waits for the end; kills the process after `timeout`.
  CliResult Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  std::string Err() const;

 private:
  void StopTerminal();

  TempDir dir_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::vector<std::string> env_;
  int terminalColumns_ = 0;
  bool answerAsAsked_ = false;
  int input_ = -1;  // the pipe's end the answers go into
  struct Terminal;
  std::shared_ptr<Terminal> terminal_;
};

// Runs larkbeam to completion, with `env` ("NAME=VALUE") added to its environment.
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText = "",
                 const std::vector<std::string>& env = {});
// The same with stderr on a pseudo-terminal (CliProcess::StderrOnTerminal).
CliResult RunCliOnTerminal(const std::vector<std::string>& args, int columns,
                           const std::vector<std::string>& env = {});

std::string ReadFile(const std::filesystem::path& path);

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace larkbeam::test
