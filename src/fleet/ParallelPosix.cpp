// Threads and lock on POSIX systems.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "fleet/Parallel.h"

namespace larkbeam::fleet {

struct Mutex::Impl {
  std::mutex mutex;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { impl_->mutex.lock(); }
void Mutex::unlock() { impl_->mutex.unlock(); }

std::vector<std::string> RunInParallel(const std::vector<std::function<void()>>& jobs) {
  // Sized before any thread starts; each thread writes only its own slot, so the slots need no
  // lock.
  std::vector<std::string> failures(jobs.size());
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    try {
      // The lambda holds references to `jobs` and `failures`; this is valid because every started
      // thread is joined before the function returns.
      threads.emplace_back([&jobs, &failures, i] {
        // This thread's own mask: the stop signals go to the calling thread.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGINT);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        failures[i] = RunGuarded(jobs[i]);
      });
    } catch (const std::system_error& error) {
      failures[i] = std::string("no thread could be started for it (") + error.what() + ")";
    }
  }
  // Only the threads that started are in `threads`, so each join waits on a running job.
  for (auto& thread : threads) thread.join();
  return failures;
}

void SleepMs(unsigned ms) {
  // Splits the milliseconds into whole seconds and nanoseconds. For example, 1500 ms gives 1 s and
  // 500000000 ns.
  timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // With no remainder pointer, a sleep cut short by a signal is not resumed.
  nanosleep(&pause, nullptr);
}

}  // namespace larkbeam::fleet
