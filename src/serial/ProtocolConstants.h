// The beacon's serial protocol in numbers: the line settings, the three
// commands, the pause after each byte written, the driver's time-outs, the
// burst size and the tick counts of the transfers. Everything that talks to
// the beacon, or plays one (larkbeam-sim), takes its numbers from here.
#pragma once

#include <array>
#include <cstdint>

namespace larkbeam::protocol {

// The line: 2400 bit/s, 8 data bits, no parity, one stop bit, DTR and RTS
// asserted, no flow control.
inline constexpr std::uint32_t kBaudRate = 2400;

inline constexpr std::uint8_t kEsc = 0x1B;
// Answered by the identification text.
inline constexpr std::array<std::uint8_t, 2> kIdentifyCommand = {kEsc, 'V'};
// Answered by the 256-byte stored image.
inline constexpr std::array<std::uint8_t, 2> kReadCommand = {kEsc, 'U'};
// Followed by the 256-byte image to store; nothing is answered.
inline constexpr std::array<std::uint8_t, 4> kWriteCommand = {kEsc, 'D', 0xAA, 'U'};

// Pause after every byte written, the last one included (milliseconds).
inline constexpr std::uint32_t kIdentifyPaceMs = 0;
inline constexpr std::uint32_t kCommandPaceMs = 10;  // read and write commands
inline constexpr std::uint32_t kBurstPaceMs = 20;    // image bytes

// The image goes out in bursts of this many bytes, one burst per tick.
inline constexpr std::uint32_t kBurstSize = 32;

// Driver time-outs (milliseconds). Every read and write moves one byte, so a
// read gives up after 3 * 1 + 100 = 103 ms and a write after 2 * 1 + 300 =
// 302 ms; the interval time-out never comes into play.
inline constexpr std::uint32_t kReadIntervalTimeoutMs = 50;
inline constexpr std::uint32_t kReadTimeoutPerByteMs = 3;
inline constexpr std::uint32_t kReadTimeoutConstantMs = 100;
inline constexpr std::uint32_t kWriteTimeoutPerByteMs = 2;
inline constexpr std::uint32_t kWriteTimeoutConstantMs = 300;
inline constexpr std::uint32_t kReadByteTimeoutMs = kReadTimeoutPerByteMs + kReadTimeoutConstantMs;
inline constexpr std::uint32_t kWriteByteTimeoutMs =
    kWriteTimeoutPerByteMs + kWriteTimeoutConstantMs;

// The front end's transfer timer.
inline constexpr std::uint32_t kTickMs = 100;
// The identification reply is classified on this tick after the command.
inline constexpr std::int32_t kIdentifyTicks = 7;
// A read ends on this tick after the read command.
inline constexpr std::int32_t kReceiveTicks = 7;
// Attempts after the first for an identification reply that is not recognised.
inline constexpr std::int32_t kIdentifyRetries = 2;

}  // namespace larkbeam::protocol
