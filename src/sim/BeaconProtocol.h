// What the beacon's firmware does with the bytes it receives: recognise the
// three commands, answer them, store a written image. Fault modes shape the
// answers. Time is passed in, so the machine itself never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/Image.h"
#include "sim/Clock.h"
#include "sim/Faults.h"
#include "sim/OutputLine.h"

namespace larkbeam::sim {

class BeaconProtocol {
 public:
  struct Events {
    std::function<void(const std::vector<OutByte>&)> send;  // a reply to transmit
    std::function<void(const std::string&)> note;           // something worth logging
    std::function<void(const Image&)> stored;               // a write was accepted
  };

  BeaconProtocol(std::string idText, const Image& image, FaultSet faults,
                 Clock::duration replyDelay, Events events);

  void Receive(std::uint8_t byte, Clock::time_point now);
  // Drops a command or image write that has stalled for kStallTimeout.
  void CheckTimeouts(Clock::time_point now);
  // When CheckTimeouts next has something to do.
  std::optional<Clock::time_point> Deadline() const;

  const Image& StoredImage() const { return image_; }

 private:
  enum class Parse { Idle, Escape, WriteD, WriteAA, WriteData };

  void Reply(std::vector<std::uint8_t> bytes, Clock::time_point now, std::size_t pauseAt);
  void Echo(std::vector<std::uint8_t> command, Clock::time_point now);
  void SendImage(Clock::time_point now);
  void Store();

  std::string idText_;
  Image image_;
  FaultSet faults_;
  Clock::duration replyDelay_;
  Events events_;

  Parse parse_ = Parse::Idle;
  Clock::time_point lastByte_{};
  std::vector<std::uint8_t> incoming_;  // image bytes of a write under way
  bool readbackPending_ = false;        // a write was stored and not yet read back
};

}  // namespace larkbeam::sim
