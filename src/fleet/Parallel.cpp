// The part of running jobs side by side that every platform shares.
#include "fleet/Parallel.h"

#include <exception>

namespace larkbeam::fleet {

std::string RunGuarded(const std::function<void()>& job) {
  try {
    job();
    return {};
  } catch (const std::exception& error) {
    return std::string("internal error: ") + error.what();
  } catch (...) {
    return "internal error";
  }
}

}  // namespace larkbeam::fleet
