// What a fleet run needs to program beacons side by side: a lock and a way to
// run jobs at once and wait for all of them. One implementation per platform
// (ParallelPosix.cpp with the standard threads, ParallelWin32.cpp with the
// system's, since the Windows cross compiler has no standard threads).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace larkbeam::fleet {

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock();
  void unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Holds a Mutex for its lifetime.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// Runs every job on a thread of its own and returns when all have ended:
// for each job, empty when it ran to its end, otherwise why not (it threw,
// or no thread could be started for it; the others run regardless).
// Ctrl-C, SIGTERM and SIGHUP reach the calling thread only: each job's
// thread blocks them, so its serial reads, writes and pauses are never cut
// short by them, and the jobs see an interrupt through InterruptRequested()
// between ticks.
std::vector<std::string> RunInParallel(const std::vector<std::function<void()>>& jobs);

// Runs `job`; empty when it returned, otherwise what it threw.
std::string RunGuarded(const std::function<void()>& job);

// Sleeps; Ctrl-C may end the sleep early.
void SleepMs(unsigned ms);

}  // namespace larkbeam::fleet
