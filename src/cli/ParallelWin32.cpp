// Threads, lock and terminal check on Windows.
#include <windows.h>

#include "cli/Parallel.h"

namespace larkbeam::cli {

// An SRWLOCK starts unlocked through SRWLOCK_INIT and needs no cleanup call, so the defaulted
// destructor is enough.
struct Mutex::Impl {
  SRWLOCK lock = SRWLOCK_INIT;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { AcquireSRWLockExclusive(&impl_->lock); }
void Mutex::unlock() { ReleaseSRWLockExclusive(&impl_->lock); }

namespace {

// What one thread is handed: where its job is and where its failure text goes.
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
  // Every context is pushed before any thread starts, and the reserve keeps their addresses fixed,
  // so each pointer given to CreateThread stays valid.
  contexts.reserve(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) contexts.push_back({&jobs[i], &failures[i]});
  std::vector<HANDLE> threads;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    HANDLE thread = CreateThread(nullptr, 0, RunJob, &contexts[i], 0, nullptr);
    // A thread that cannot be created leaves its job unrun with this text; the remaining jobs
    // still start.
    if (thread == nullptr) {
      failures[i] = "no thread could be started for it";
      continue;
    }
    threads.push_back(thread);
  }
  // Each thread is waited for before contexts and failures go out of scope, and its handle is
  // closed once it has ended.
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  return failures;
}

void SleepMs(unsigned ms) { Sleep(ms); }

std::size_t StderrColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  return 80;
}

bool StderrIsTerminal() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err == INVALID_HANDLE_VALUE || !GetConsoleMode(err, &mode)) return false;
  // Stderr counts as a terminal only when its console accepts escape sequences; switching that
  // mode on here is what lets later cursor movements work.
  return SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace larkbeam::cli
