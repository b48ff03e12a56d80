// A scripted serial driver for unit tests: a virtual clock (nothing really
// sleeps), incoming bytes scheduled by time or scripted read by read, a
// responder that answers commands like a beacon, switchable failures of every
// operation, and a record of everything the code under test did.
//
//   FakeSerialDriver fake;
//   fake.RespondTo({0x1B, 'V'}, "Larkbeam2 v1.0\r\n");  // answer at once
//   fake.FeedAt(500, bytes, 4);        // arrive from t=500 ms, 4 ms apart
//   fake.readFail.fromCall = 3;        // the third and later reads fail
//   fake.Unplug();                     // every later operation fails
//   fake.written, fake.sleeps, fake.configuredBauds, fake.events ...
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "serial/SerialDriver.h"

namespace larkbeam::test {

// When an operation fails: every call, calls numbered from `fromCall` on, or
// the listed call numbers. Calls are numbered from 1 per operation.
struct FailPlan {
  bool always = false;
  int fromCall = 0;
  std::set<int> calls;

  bool Fails(int call) const {
    return always || (fromCall > 0 && call >= fromCall) || calls.count(call) > 0;
  }
};

class FakeSerialDriver : public SerialDriver {
 public:
  // One scripted outcome of a read, taken ahead of any scheduled bytes.
  struct ScriptedRead {
    ReadResult result = ReadResult::TimedOut;
    std::uint8_t byte = 0;
    std::uint32_t takesMs = 0;  // virtual time the read lasts
  };
  static ScriptedRead ByteRead(std::uint8_t b) { return {ReadResult::Byte, b, 0}; }
  static ScriptedRead TimeoutRead(std::uint32_t ms = 103) { return {ReadResult::TimedOut, 0, ms}; }
  static ScriptedRead ErrorRead() { return {ReadResult::Error, 0, 0}; }

  enum class EventKind { Open, Close, Write, Sleep, Read };
  struct Event {
    EventKind kind;
    std::uint32_t value;  // byte written/read, ms slept, handle opened/closed
    std::uint64_t atMs;
  };

  // --- configuration -------------------------------------------------------
  FailPlan openFail, readFail, writeFail, closeFail;
  // Which step of ConfigureForBeacon fails, counted per ConfigureForBeacon call.
  FailPlan readSettingsFail, applySettingsFail, applyTimeoutsFail;
  // A write that "times out": the call succeeds but writes nothing.
  FailPlan writeTimeout;
  OpenFailure openFailure = OpenFailure::NotFound;  // reported when openFail hits
  // Ports that cannot be opened, by name, with their reason.
  std::map<std::string, OpenFailure> badPorts;
  // Virtual time each successfully written byte takes on the line.
  std::uint32_t writeByteMs = 0;
  // Bytes that arrive while no port is open are lost, as on a real port.
  bool dropWhileClosed = true;
  // A second open while a handle is still held fails as busy.
  bool exclusive = true;

  // --- record --------------------------------------------------------------
  std::vector<std::uint8_t> written;           // every byte that went out
  std::vector<std::uint32_t> sleeps;           // every Sleep, in order
  std::vector<std::uint32_t> configuredBauds;  // every successful ConfigureForBeacon
  std::vector<std::string> openedNames;        // every Open call's name
  std::vector<Event> events;
  int openCalls = 0, configureCalls = 0, readCalls = 0, writeCalls = 0, closeCalls = 0;
  std::uint64_t nowMs = 0;

  // --- scripting incoming bytes --------------------------------------------
  // Bytes available from virtual time `atMs`, `gapMs` apart.
  void FeedAt(std::uint64_t atMs, const std::vector<std::uint8_t>& bytes, std::uint32_t gapMs = 0) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      Schedule(atMs + i * gapMs, bytes[i]);
    }
  }
  void FeedAt(std::uint64_t atMs, std::string_view text, std::uint32_t gapMs = 0) {
    FeedAt(atMs, std::vector<std::uint8_t>(text.begin(), text.end()), gapMs);
  }
  // Bytes available now.
  void Feed(const std::vector<std::uint8_t>& bytes) { FeedAt(nowMs, bytes); }
  void Feed(std::string_view text) { FeedAt(nowMs, text); }
  // Outcomes for the next reads, one per read, before any scheduled bytes.
  void ScriptReads(const std::vector<ScriptedRead>& reads) {
    scripted_.insert(scripted_.end(), reads.begin(), reads.end());
  }

  // Answers `command` each time the bytes written end with it: the reply
  // starts `delayMs` after the command's last byte, bytes `gapMs` apart.
  // `times` < 0 answers for ever. Of several rules for one command the first
  // with answers left replies, so `times` = 1 rules queue up a sequence.
  void RespondTo(const std::vector<std::uint8_t>& command, const std::vector<std::uint8_t>& reply,
                 std::uint32_t delayMs = 0, std::uint32_t gapMs = 0, int times = -1) {
    rules_.push_back({command, reply, delayMs, gapMs, times});
  }
  void RespondTo(const std::vector<std::uint8_t>& command, std::string_view reply,
                 std::uint32_t delayMs = 0, std::uint32_t gapMs = 0, int times = -1) {
    RespondTo(command, std::vector<std::uint8_t>(reply.begin(), reply.end()), delayMs, gapMs,
              times);
  }
  // Any further hook, run after every byte written.
  std::function<void(FakeSerialDriver&, std::uint8_t)> onWrite;

  // The adapter is pulled out: opens fail (not found), reads, writes, state
  // calls fail; a close still releases the handle, as on a real system.
  void Unplug() { unplugged_ = true; }
  void Replug() { unplugged_ = false; }

  bool IsOpen() const { return !open_.empty(); }
  std::size_t OpenHandleCount() const { return open_.size(); }
  std::size_t PendingBytes() const { return incoming_.size(); }
  // Sum of all sleeps, in ms.
  std::uint64_t SleptMs() const {
    std::uint64_t sum = 0;
    for (auto s : sleeps) sum += s;
    return sum;
  }

  // --- SerialDriver ----------------------------------------------------------
  Handle Open(const std::string& name) override {
    ++openCalls;
    openedNames.push_back(name);
    lastFailure_ = OpenFailure::None;
    if (unplugged_) {
      lastFailure_ = OpenFailure::NotFound;
      return kInvalidHandle;
    }
    if (auto it = badPorts.find(name); it != badPorts.end()) {
      lastFailure_ = it->second;
      return kInvalidHandle;
    }
    if (openFail.Fails(openCalls)) {
      lastFailure_ = openFailure;
      return kInvalidHandle;
    }
    // One port, exclusively: a second opener finds it busy.
    if (exclusive && !open_.empty()) {
      lastFailure_ = OpenFailure::Busy;
      return kInvalidHandle;
    }
    const Handle h = nextHandle_++;
    open_.insert(h);
    openedAtMs_ = nowMs;
    Log(EventKind::Open, static_cast<std::uint32_t>(h));
    return h;
  }
  OpenFailure LastOpenFailure() const override { return lastFailure_; }

  ConfigureResult ConfigureForBeacon(Handle h, std::uint32_t baudRate) override {
    ++configureCalls;
    if (!Valid(h) || readSettingsFail.Fails(configureCalls))
      return ConfigureResult::ReadSettingsFailed;
    if (applySettingsFail.Fails(configureCalls)) return ConfigureResult::ApplySettingsFailed;
    if (applyTimeoutsFail.Fails(configureCalls)) return ConfigureResult::ApplyTimeoutsFailed;
    configuredBauds.push_back(baudRate);
    return ConfigureResult::Ok;
  }

  ReadResult ReadByte(Handle h, std::uint8_t& byte) override {
    ++readCalls;
    if (!Valid(h) || readFail.Fails(readCalls)) return ReadResult::Error;
    if (!scripted_.empty()) {
      const ScriptedRead r = scripted_.front();
      scripted_.pop_front();
      nowMs += r.takesMs;
      if (r.result == ReadResult::Byte) {
        byte = r.byte;
        Log(EventKind::Read, byte);
      }
      return r.result;
    }
    DropStale();
    const std::uint64_t timeout = kReadTimeoutMs;
    if (!incoming_.empty() && incoming_.front().first <= nowMs + timeout) {
      nowMs = std::max(nowMs, incoming_.front().first);
      byte = incoming_.front().second;
      incoming_.pop_front();
      Log(EventKind::Read, byte);
      return ReadResult::Byte;
    }
    nowMs += timeout;
    return ReadResult::TimedOut;
  }

  bool WriteByte(Handle h, std::uint8_t byte, std::uint32_t& count) override {
    ++writeCalls;
    count = 0;
    if (!Valid(h) || writeFail.Fails(writeCalls)) return false;
    if (writeTimeout.Fails(writeCalls)) {
      nowMs += kWriteTimeoutMs;
      return true;
    }
    count = 1;
    nowMs += writeByteMs;
    written.push_back(byte);
    Log(EventKind::Write, byte);
    for (Rule& rule : rules_) {
      if (rule.times == 0 || written.size() < rule.command.size()) continue;
      if (!std::equal(rule.command.begin(), rule.command.end(),
                      written.end() - static_cast<std::ptrdiff_t>(rule.command.size()))) {
        continue;
      }
      if (rule.times > 0) --rule.times;
      FeedAt(nowMs + rule.delayMs, rule.reply, rule.gapMs);
      break;  // one answer per command: later rules wait their turn
    }
    if (onWrite) onWrite(*this, byte);
    return true;
  }

  bool Close(Handle h) override {
    ++closeCalls;
    if (open_.count(h) == 0 || closeFail.Fails(closeCalls)) return false;
    open_.erase(h);
    Log(EventKind::Close, static_cast<std::uint32_t>(h));
    return true;
  }

  void Sleep(std::uint32_t ms) override {
    sleeps.push_back(ms);
    nowMs += ms;
    Log(EventKind::Sleep, ms);
  }

  std::uint64_t NowMs() override { return nowMs; }

 private:
  struct Rule {
    std::vector<std::uint8_t> command;
    std::vector<std::uint8_t> reply;
    std::uint32_t delayMs;
    std::uint32_t gapMs;
    int times;
  };

  bool Valid(Handle h) const { return !unplugged_ && open_.count(h) > 0; }

  void Schedule(std::uint64_t atMs, std::uint8_t byte) {
    // Stable insertion keeps bytes of equal time in the order they were fed.
    auto it = std::upper_bound(incoming_.begin(), incoming_.end(), atMs,
                               [](std::uint64_t t, const auto& e) { return t < e.first; });
    incoming_.insert(it, {atMs, byte});
  }

  // Bytes that arrived before the port was last opened went nowhere.
  void DropStale() {
    if (!dropWhileClosed) return;
    while (!incoming_.empty() && incoming_.front().first < openedAtMs_) incoming_.pop_front();
  }

  void Log(EventKind kind, std::uint32_t value) { events.push_back({kind, value, nowMs}); }

  std::deque<std::pair<std::uint64_t, std::uint8_t>> incoming_;
  std::deque<ScriptedRead> scripted_;
  std::vector<Rule> rules_;
  std::set<Handle> open_;
  Handle nextHandle_ = 3;
  std::uint64_t openedAtMs_ = 0;
  OpenFailure lastFailure_ = OpenFailure::None;
  bool unplugged_ = false;
  // The beacon's time-outs for a one-byte read and write.
  static constexpr std::uint32_t kReadTimeoutMs = 103, kWriteTimeoutMs = 302;
};

}  // namespace larkbeam::test
