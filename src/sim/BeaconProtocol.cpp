// The beacon's command interpreter.
#include "sim/BeaconProtocol.h"

#include <algorithm>
#include <utility>

#include "serial/ProtocolConstants.h"

namespace larkbeam::sim {

namespace {

using protocol::kEsc;
using protocol::kIdentifyCommand;
using protocol::kReadCommand;
using protocol::kWriteCommand;

// Copies a fixed command array into a vector, the form Echo takes.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& command) {
  return {command.begin(), command.end()};
}

// The largest size_t is never below a reply's length, so Reply's `pauseAt < out.size()` test fails
// and no gap is set.
constexpr std::size_t kNoPause = static_cast<std::size_t>(-1);

}  // namespace

BeaconProtocol::BeaconProtocol(std::string idText, const Image& image, FaultSet faults,
                               Clock::duration replyDelay, Events events)
    : idText_(std::move(idText)),
      image_(image),
      faults_(faults),
      replyDelay_(replyDelay),
      events_(std::move(events)) {}

// Every byte, even one the parser ignores, moves the stall deadline on. A command is ESC followed
// by its second byte. A write needs its remaining bytes in turn, and a wrong byte drops back to
// Idle.
void BeaconProtocol::Receive(std::uint8_t byte, Clock::time_point now) {
  lastByte_ = now;
  switch (parse_) {
    case Parse::Idle:
      if (byte == kEsc) parse_ = Parse::Escape;
      break;
    case Parse::Escape:
      parse_ = Parse::Idle;
      // Identify and read answer at once: the echo first, then the reply. The identify text never
      // pauses.
      if (byte == kIdentifyCommand[1]) {
        events_.note("identify");
        Echo(Bytes(kIdentifyCommand), now);
        Reply({idText_.begin(), idText_.end()}, now, kNoPause);
      } else if (byte == kReadCommand[1]) {
        events_.note("read");
        Echo(Bytes(kReadCommand), now);
        SendImage(now);
      } else if (byte == kWriteCommand[1]) {
        parse_ = Parse::WriteD;
      } else if (byte == kEsc) {
        parse_ = Parse::Escape;
      }
      break;
    case Parse::WriteD:
      parse_ = byte == kWriteCommand[2] ? Parse::WriteAA
               : byte == kEsc           ? Parse::Escape
                                        : Parse::Idle;
      break;
    case Parse::WriteAA:
      if (byte == kWriteCommand[3]) {
        events_.note("write");
        Echo(Bytes(kWriteCommand), now);
        incoming_.clear();
        parse_ = Parse::WriteData;
      } else {
        parse_ = byte == kEsc ? Parse::Escape : Parse::Idle;
      }
      break;
    case Parse::WriteData:
      // Every byte belongs to the image, whatever its value: the firmware
      // counts bytes and does not look for commands until it has 256.
      incoming_.push_back(byte);
      // The write is complete when the image's full size has arrived, e.g. 256 bytes. Nothing
      // shorter is ever stored.
      if (incoming_.size() == image_.size()) {
        Store();
        parse_ = Parse::Idle;
      }
      break;
  }
}

// Does nothing while Idle, since Deadline is empty then, or before the deadline. Otherwise it
// discards any partial image and returns to Idle.
void BeaconProtocol::CheckTimeouts(Clock::time_point now) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) return;
  if (parse_ == Parse::WriteData)
    events_.note("abandoned write after " + std::to_string(incoming_.size()) + " bytes");
  else
    events_.note("abandoned command");
  incoming_.clear();
  parse_ = Parse::Idle;
}

std::optional<Clock::time_point> BeaconProtocol::Deadline() const {
  if (parse_ == Parse::Idle) return std::nullopt;
  return lastByte_ + kStallTimeout;
}

void BeaconProtocol::Reply(std::vector<std::uint8_t> bytes, Clock::time_point now,
                           std::size_t pauseAt) {
  // An empty reply is skipped because out[0] would not exist.
  if (faults_.silent || bytes.empty()) return;
  std::vector<OutByte> out(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i].value = bytes[i];
  // Only the first byte waits for the reply delay. With the pause fault on a 256-byte image,
  // pauseAt 128 puts the gap between bytes 127 and 128.
  out[0].notBefore = now + replyDelay_;
  if (pauseAt < out.size()) out[pauseAt].gapBefore = kImagePause;
  events_.send(out);
}

void BeaconProtocol::Echo(std::vector<std::uint8_t> command, Clock::time_point now) {
  // The echo goes out at `now`, without the reply delay, so it leads the reply.
  if (!faults_.echo || faults_.silent) return;
  std::vector<OutByte> out(command.size());
  for (std::size_t i = 0; i < command.size(); ++i) out[i].value = command[i];
  out[0].notBefore = now;
  events_.send(out);
}

void BeaconProtocol::SendImage(Clock::time_point now) {
  std::vector<std::uint8_t> reply(image_.begin(), image_.end());
  // The flag is cleared whether or not the fault is on, so only the first read after a store is
  // affected. With the short fault as well, the corrupted last byte is then popped off.
  if (readbackPending_ && faults_.corruptReadback) reply.back() ^= 0xFF;
  readbackPending_ = false;
  if (faults_.shortReply) reply.pop_back();
  if (faults_.longReply) reply.push_back(kLongReplyExtraByte);
  Reply(std::move(reply), now, faults_.pause ? kPauseBeforeByte : kNoPause);
}

void BeaconProtocol::Store() {
  // incoming_ holds exactly image_.size() bytes here, because Receive calls Store only then.
  std::copy(incoming_.begin(), incoming_.end(), image_.begin());
  incoming_.clear();
  readbackPending_ = true;
  events_.note("stored");
  events_.stored(image_);
}

}  // namespace larkbeam::sim
