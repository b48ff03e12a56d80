// Threads, lock and terminal check on POSIX systems.
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "cli/Parallel.h"

namespace larkbeam::cli {

// Mutex keeps its std::mutex behind impl_, created with the Mutex and freed by the defaulted
// destructor; lock and unlock only forward to it.
struct Mutex::Impl {
  std::mutex mutex;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { impl_->mutex.lock(); }
void Mutex::unlock() { impl_->mutex.unlock(); }

std::vector<std::string> RunInParallel(const std::vector<std::function<void()>>& jobs) {
  // One slot per job, at the job's index; each slot is written by one thread only, or by the catch
  // when that thread never starts, so no lock guards it.
  std::vector<std::string> failures(jobs.size());
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    try {
      threads.emplace_back([&jobs, &failures, i] {
        // This thread's own mask: the stop signals go to the calling thread.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGINT);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGHUP);
        // The mask is set inside the new thread, so only that thread blocks the stop signals and
        // the caller's own mask is left as it was.
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        failures[i] = RunGuarded(jobs[i]);
      });
    } catch (const std::system_error& error) {
      // std::thread throws system_error when no thread can start; that job then never runs, its
      // slot says why, and the other jobs still start.
      failures[i] = std::string("no thread could be started for it (") + error.what() + ")";
    }
  }
  // Every started thread is joined before returning, since each one reads jobs and writes failures
  // by reference.
  for (auto& thread : threads) thread.join();
  return failures;
}

void SleepMs(unsigned ms) {
  // For example, 1500 ms becomes 1 s and 500,000,000 ns.
  timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

std::size_t StderrColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = getenv("COLUMNS")) {
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    if (end != columns && *end == '\0' && value > 0 && value < 100000)
      return static_cast<std::size_t>(value);
  }
  return 80;
}

bool StderrIsTerminal() {
  if (!isatty(STDERR_FILENO)) return false;
  const char* term = getenv("TERM");
  return term != nullptr && std::string_view(term) != "dumb";
}

}  // namespace larkbeam::cli
