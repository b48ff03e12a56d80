// The state of the transfer under way. While identifying, the value is the
// transfer's goal. No state has the value 4.
#pragma once

#include <cstdint>

namespace larkbeam {

enum class TransferState : std::int32_t {
  Idle = 0,
  IdentifyOnly = 1,
  IdentifyThenRead = 2,
  IdentifyThenWrite = 3,
  Reading = 5,
  Writing = 6,
  Verifying = 7,
};

}  // namespace larkbeam
