// The browser's module has no threads: jobs run one after the other, and a
// pause yields to the page (Asyncify) instead of blocking it. The page runs
// a fleet's beacons side by side in modules of their own instead.
#include <emscripten.h>

#include "fleet/Parallel.h"

namespace larkbeam::fleet {

struct Mutex::Impl {};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() {}
void Mutex::unlock() {}

std::vector<std::string> RunInParallel(const std::vector<std::function<void()>>& jobs) {
  std::vector<std::string> failures;
  failures.reserve(jobs.size());
  for (const auto& job : jobs) failures.push_back(RunGuarded(job));
  return failures;
}

void SleepMs(unsigned ms) { emscripten_sleep(ms); }

}  // namespace larkbeam::fleet
