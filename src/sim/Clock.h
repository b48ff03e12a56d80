// The one clock of the virtual beacon and the timing of its serial line.
#pragma once

#include <chrono>

#include "serial/ProtocolConstants.h"

namespace larkbeam::sim {

using Clock = std::chrono::steady_clock;

// One byte on the beacon's 8N1 line is ten bits: a start bit, eight data bits
// and a stop bit.
inline constexpr auto kByteTime =
    std::chrono::nanoseconds(1'000'000'000LL * 10 / protocol::kBaudRate);

// A command or an image write that stops short is dropped after this much
// silence, so that a half-sent command cannot swallow the next one.
inline constexpr auto kStallTimeout = std::chrono::seconds(2);

}  // namespace larkbeam::sim
