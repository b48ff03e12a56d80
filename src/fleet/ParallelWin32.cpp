// Threads and lock on Windows.
#include <windows.h>

#include "fleet/Parallel.h"

namespace larkbeam::fleet {

struct Mutex::Impl {
  // SRWLOCK_INIT initializes the lock statically, and an SRW lock needs no release call, so the
  // defaulted destructor is enough.
  SRWLOCK lock = SRWLOCK_INIT;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { AcquireSRWLockExclusive(&impl_->lock); }
void Mutex::unlock() { ReleaseSRWLockExclusive(&impl_->lock); }

namespace {

// Points into the caller's `jobs` and `failures`, which outlive every thread because all are
// waited for before returning.
struct Job {
  const std::function<void()>* job;
  std::string* failure;
};

DWORD WINAPI RunJob(LPVOID context) {
  const Job* job = static_cast<const Job*>(context);
  *job->failure = RunGuarded(*job->job);
  return 0;
}

}  // namespace

std::vector<std::string> RunInParallel(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::string> failures(jobs.size());
  std::vector<Job> contexts;
  contexts.reserve(jobs.size());
  // Every context is built before the first thread starts, so the addresses handed to CreateThread
  // no longer move.
  for (std::size_t i = 0; i < jobs.size(); ++i) contexts.push_back({&jobs[i], &failures[i]});
  std::vector<HANDLE> threads;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    HANDLE thread = CreateThread(nullptr, 0, RunJob, &contexts[i], 0, nullptr);
    // CreateThread returns null when it fails. The job is recorded as failed and the other jobs
    // still start.
    if (thread == nullptr) {
      failures[i] = "no thread could be started for it";
      continue;
    }
    threads.push_back(thread);
  }
  // Waits for each started thread in turn, then closes its handle so none is left open.
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  return failures;
}

void SleepMs(unsigned ms) { Sleep(ms); }

}  // namespace larkbeam::fleet
