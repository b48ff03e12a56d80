// The write plan against a scripted beacon that stores what is written and
// answers reads with what it holds: backups, files sent byte for byte,
// refusals, the second read-back, a pulled port and stop requests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "DeviceFixture.h"
#include "config/ImageCodec.h"
#include "config/LayoutCapacity.h"
#include "device/TickDriver.h"
#include "device/WritePlan.h"
#include "files/ConfigFile.h"

namespace larkbeam::test {
namespace {

namespace fs = std::filesystem;
using Kind = WriteEvent::Kind;

// Speed and the text's first character in the second-generation layout;
// bytes 40..81 lie past the end marker of a short text.
constexpr std::size_t kSpeedByte = 19;
constexpr std::size_t kPastTextEnd = 40;

class WritePlanTest : public DeviceTest {
 protected:
  void SetUp() override {
    Answer();
    stored_ = SampleGen2Image();
    fake.onWrite = [this](FakeSerialDriver& f, std::uint8_t byte) { Beacon(f, byte); };
    char name[] = "/tmp/larkbeam-plan-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // How the beacon identifies itself.
  virtual void Answer() { BeaconAnswers("Larkbeam2 v2.10\r\n"); }

  // Stores the 256 bytes after a write command; answers a read command with
  // the stored image (the first `garbled` answers with a wrong last byte).
  void Beacon(FakeSerialDriver& f, std::uint8_t byte) {
    if (capturing_ > 0) {
      stored_[stored_.size() - capturing_] = byte;
      if (--capturing_ == 0) ++writes_;
      return;
    }
    const auto endsWith = [&](const std::vector<std::uint8_t>& command) {
      return f.written.size() >= command.size() &&
             std::equal(command.begin(), command.end(), f.written.end() - command.size());
    };
    if (endsWith(kWrite)) capturing_ = stored_.size();
    if (endsWith(kRead)) {
      std::vector<std::uint8_t> reply = Bytes(stored_);
      if (writes_ > 0 && garbled_ > 0) {
        --garbled_;
        reply.back() ^= 0xFF;
      }
      f.FeedAt(f.nowMs + 5, reply, 4);
    }
  }

  WriteRequest Request() {
    WriteRequest request;
    request.portName = "/dev/ttyUSB0";
    request.backupFolder = folder_.string();
    return request;
  }
  static WriteSource Record(const BeaconConfig& config) {
    WriteSource source;
    source.build = [config](DeviceGeneration, BeaconConfig& built, std::string&) {
      built = config;
      return true;
    };
    return source;
  }

  // Ticks the plan to its end (or a question), collecting its events.
  void Run(WritePlan& plan, int stopAtTick = -1) {
    plan.Start();
    for (int tick = 0; tick < 2000 && !plan.Done(); ++tick) {
      if (tick == stopAtTick) plan.RequestStop();
      if (plan.Pending() != WritePlan::Question::None) break;
      if (unplugAtWriteBurst_ > 0 && writeBursts() >= unplugAtWriteBurst_) fake.Unplug();
      // The timer's grid, as the fixture keeps it; the plan ticks the device.
      const std::uint64_t due = ticked ? lastTickMs + 100 : fake.nowMs;
      fake.nowMs = std::max(fake.nowMs, due);
      lastTickMs = fake.nowMs;
      ticked = true;
      plan.Tick();
      for (WriteEvent& event : plan.TakeEvents()) events_.push_back(std::move(event));
    }
  }
  int writeBursts() const {
    const auto at =
        std::search(fake.written.begin(), fake.written.end(), kWrite.begin(), kWrite.end());
    if (at == fake.written.end()) return 0;
    return static_cast<int>((fake.written.end() - at - kWrite.size()) / 32);
  }
  // Read commands sent (the image bytes of the sample hold no ESC).
  int Count(const std::vector<std::uint8_t>& command) const {
    int count = 0;
    for (auto it = fake.written.begin(); (it = std::search(it, fake.written.end(), command.begin(),
                                                           command.end())) != fake.written.end();
         ++it)
      ++count;
    return count;
  }
  std::vector<Kind> EventKinds() const {
    std::vector<Kind> kinds;
    for (const WriteEvent& event : events_) kinds.push_back(event.kind);
    return kinds;
  }
  static Image Encoded(BeaconConfig config) {
    Image image{};
    EncodeByGeneration(DeviceGeneration::Gen2, config, false, image);
    return image;
  }

  Image stored_{};
  std::size_t capturing_ = 0;
  int writes_ = 0;
  int garbled_ = 0;
  int unplugAtWriteBurst_ = 0;
  fs::path folder_;
  std::vector<WriteEvent> events_;
};

TEST_F(WritePlanTest, KeepsTheBackupFirstThenWritesAndVerifies) {
  const Image before = stored_;
  BeaconConfig config;
  config.morseText = " MOE ";
  config.speed = 12;
  WriteRequest request = Request();
  request.source = Record(config);
  WritePlan plan(dev, request);
  Run(plan);

  ASSERT_TRUE(plan.Done());
  const WriteResult& result = plan.Result();
  EXPECT_EQ(result.end, WriteEnd::Verified);
  EXPECT_EQ(result.outcome, Outcome::WrittenOk);
  EXPECT_EQ(stored_, Encoded(config));
  ASSERT_TRUE(result.backupPath);
  ASSERT_EQ(EventKinds(), std::vector<Kind>{Kind::BackupKept});
  EXPECT_EQ(events_[0].path, *result.backupPath);
  // The backup records the beacon it came from, so that it restores as it is.
  ConfigFileContents kept;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ReadConfigFile(*result.backupPath, kept, failure));
  EXPECT_EQ(kept.image, before);
  ASSERT_EQ(kept.origin.state, OriginReading::State::Recorded);
  EXPECT_EQ(kept.origin.origin->generation, DeviceGeneration::Gen2);
  EXPECT_EQ(kept.origin.origin->identification, dev.versionText());
  EXPECT_FALSE(fake.IsOpen());
}

// A front end with a store of its own (the browser) is handed the image as
// read; a store that fails stops the plan before anything is sent.
TEST_F(WritePlanTest, AFrontEndsOwnBackupStoreGetsTheImageAndItsFailureStopsTheWrite) {
  const Image before = stored_;
  BeaconConfig config;
  config.morseText = " MOE ";
  // The failing store first: the beacon still holds what it held.
  for (const bool stores : {false, true}) {
    SCOPED_TRACE(stores);
    std::optional<Image> handed;
    WriteRequest request = Request();
    request.source = Record(config);
    request.keepBackup = [&](const Image& image, const FileOrigin& origin,
                             const std::string& morseText,
                             std::string& error) -> std::optional<std::string> {
      handed = image;
      EXPECT_EQ(origin.generation, DeviceGeneration::Gen2);
      EXPECT_EQ(morseText, " VVV DE TEST ");
      if (!stores) {
        error = "the store is full";
        return std::nullopt;
      }
      return "the page's store";
    };
    WritePlan plan(dev, request);
    Run(plan);

    ASSERT_TRUE(plan.Done());
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, before);
    const WriteResult& result = plan.Result();
    if (stores) {
      EXPECT_EQ(result.end, WriteEnd::Verified);
      EXPECT_EQ(result.backupPath, "the page's store");
    } else {
      EXPECT_EQ(result.end, WriteEnd::Refused);
      EXPECT_EQ(result.refusal, Refusal::BackupNotKept);
      EXPECT_EQ(result.detail, "the store is full");
      EXPECT_FALSE(result.writeBegun);
      EXPECT_EQ(stored_, before);
    }
    // The backup folder is left alone.
    EXPECT_TRUE(fs::is_empty(folder_));
  }
}

// A file written to the generation it was made for goes out as it is, bytes
// past the text's end marker and values out of range included; what is set
// on top changes only the bytes of its own fields.
TEST_F(WritePlanTest, AFileGoesOutByteForByteWithOnlyTheSetFieldsChanged) {
  Image file = SampleGen2Image();
  std::fill(file.begin() + kPastTextEnd, file.begin() + kPastTextEnd + 20, 0x5A);
  file[kSpeedByte] = 0x64;  // more than the beacon's top speed

  const struct {
    const char* name;
    std::function<void(BeaconConfig&)> set;
    std::vector<std::size_t> changed;  // bytes that differ from the file
  } cases[] = {
      {"nothing set", [](BeaconConfig&) {}, {}},
      {"loop time", [](BeaconConfig& c) { c.loopTime = 300; }, {4, 5}},
      {"the value the file already holds", [](BeaconConfig& c) { c.unlockCode = 1234; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image expectedBase = file;
    WriteRequest request = Request();
    request.backup = false;
    request.source.baseImage = file;
    request.source.baseIsFile = true;
    request.source.baseGeneration = DeviceGeneration::Gen2;
    request.source.build = [&](DeviceGeneration, BeaconConfig& config, std::string&) {
      c.set(config);
      return true;
    };
    events_.clear();
    WritePlan plan(dev, request);
    Run(plan);
    EXPECT_EQ(plan.Result().end, WriteEnd::Verified);
    EXPECT_TRUE(events_.empty());  // no warnings about bytes kept as they are
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < file.size(); ++i)
      if (stored_[i] != expectedBase[i]) changed.push_back(i);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(WritePlanTest, RefusesBeforeWritingWhatDoesNotFitOrIsMadeForTheOtherGeneration) {
  BeaconConfig longText;
  longText.morseText = std::string(kGen2TextCapacity + 1, 'E');
  BeaconConfig gen1Config;
  gen1Config.morseText = " CQ DE TEST ";
  Image gen1File{};
  EncodeByGeneration(DeviceGeneration::Gen1, gen1Config, false, gen1File);

  const struct {
    const char* name;
    WriteSource source;
    Refusal refusal;
  } cases[] = {
      {"cut text", Record(longText), Refusal::DoesNotFit},
      {"other generation's file",
       {gen1File, DeviceGeneration::Gen1, true, false, {}},
       Refusal::MadeForOtherGeneration},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRequest request = Request();  // with a backup, which a refusal never keeps
    request.source = c.source;
    WritePlan plan(dev, request);
    Run(plan);
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_FALSE(plan.Result().backupPath);
    EXPECT_EQ(plan.Result().end, WriteEnd::Refused);
    EXPECT_EQ(plan.Result().refusal, c.refusal);
    EXPECT_FALSE(plan.Result().writeBegun);
    if (c.refusal == Refusal::MadeForOtherGeneration) {
      EXPECT_EQ(plan.Result().madeFor, DeviceGeneration::Gen1);
    }
  }
  EXPECT_EQ(writes_, 0);
  ASSERT_FALSE(events_.empty());
  ASSERT_EQ(events_[0].kind, Kind::Fit);
  const FitFinding cut = events_[0].fit.findings.at(0);
  EXPECT_EQ(cut.kind, FitFinding::Kind::Cut);
  EXPECT_EQ(cut.field, "morseText");
  EXPECT_EQ(cut.given, std::to_string(kGen2TextCapacity + 1));
  EXPECT_EQ(cut.held, std::to_string(kGen2TextCapacity));
}

TEST_F(WritePlanTest, AFailedVerificationIsReadBackOnceMoreAndTheSecondCounts) {
  garbled_ = 1;
  WriteRequest request = Request();
  request.backup = false;
  request.source = Record(BeaconConfig{});
  WritePlan plan(dev, request);
  Run(plan);
  EXPECT_EQ(plan.Result().end, WriteEnd::Verified);
  EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::ReadingBackAgain});
  EXPECT_EQ(Count(kRead), 2);
}

TEST_F(WritePlanTest, APortPulledMidWriteFailsAsLostWithTheBeaconPartlyWritten) {
  unplugAtWriteBurst_ = 3;
  WriteRequest request = Request();
  request.source = Record(BeaconConfig{});
  WritePlan plan(dev, request);
  Run(plan);
  const WriteResult& result = plan.Result();
  EXPECT_EQ(result.end, WriteEnd::Failed);
  EXPECT_EQ(result.failure, WriteFailure::PortLost);
  EXPECT_TRUE(result.writeBegun);
  EXPECT_TRUE(result.backupPath);
  EXPECT_FALSE(result.detail.empty());
  EXPECT_EQ(Count(kRead), 1);  // the backup's read only: no read-back of a lost port
}

TEST_F(WritePlanTest, AStopBeforeTheWriteStopsAtOnceAndOneDuringItWaitsForTheVerification) {
  const struct {
    const char* name;
    int stopAtTick;
    WriteEnd end;
    std::vector<Kind> events;
  } cases[] = {
      {"while identifying", 2, WriteEnd::Stopped, {}},
      {"while writing", 20, WriteEnd::Verified, {Kind::StopDeferred}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writes_ = 0;
    events_.clear();
    WriteRequest request = Request();
    request.backup = false;
    request.source = Record(BeaconConfig{});
    WritePlan plan(dev, request);
    Run(plan, c.stopAtTick);
    EXPECT_EQ(plan.Result().end, c.end);
    EXPECT_EQ(EventKinds(), c.events);
    EXPECT_EQ(writes_, c.end == WriteEnd::Verified ? 1 : 0);
    EXPECT_FALSE(fake.IsOpen());
  }
}

TEST_F(WritePlanTest, ADeclinedBeaconIsNotWritten) {
  WriteRequest request = Request();
  request.askAccept = true;
  request.backup = false;
  request.source = Record(BeaconConfig{});
  WritePlan plan(dev, request);
  Run(plan);
  ASSERT_EQ(plan.Pending(), WritePlan::Question::AcceptBeacon);
  EXPECT_EQ(dev.config().morseText, " VVV DE TEST ");  // read, for the caller to judge
  plan.Decline();
  EXPECT_TRUE(plan.Done());
  EXPECT_EQ(plan.Result().end, WriteEnd::Stopped);
  EXPECT_EQ(plan.Result().stop, StopReason::Declined);
  EXPECT_EQ(writes_, 0);
}

// The tick driver runs the plan on its clock's 100 ms grid: each tick at the
// first boundary after the last one began, or at once when that one ran past
// it; a stop asked for during the write keeps that grid until the write is
// verified; whether the beacon read is written is the front end's answer.
TEST_F(WritePlanTest, TheTickDriverKeepsTheGridAndTakesTheFrontEndsAnswer) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "declined");
    writes_ = 0;
    WriteRequest request = Request();
    request.askAccept = true;
    request.backup = false;
    request.source = Record(BeaconConfig{});
    WritePlan plan(dev, request);
    std::vector<std::uint64_t> starts, ends;
    std::vector<Kind> kinds;
    bool stop = false, asked = false;
    const Image held = stored_;
    TickHooks hooks;
    hooks.stopRequested = [&] { return stop; };
    hooks.runTick = [&](bool, const std::function<void()>& tick) {
      stop = stop || dev.state() == TransferState::Writing;  // Ctrl-C amid the bursts
      starts.push_back(fake.nowMs);
      tick();
      ends.push_back(fake.nowMs);
    };
    hooks.events = [&](const std::vector<WriteEvent>& events) {
      for (const WriteEvent& event : events) kinds.push_back(event.kind);
    };
    hooks.acceptBeacon = [&](const BeaconDevice& device) {
      asked = device.rxImage() == held;  // asked once the beacon has been read
      return accept;
    };
    const std::uint64_t grid = fake.nowMs;
    TickDriver driver(DriverClock(fake), hooks);
    const WriteResult& result = driver.RunWrite(plan);

    EXPECT_TRUE(asked);
    EXPECT_EQ(result.end, accept ? WriteEnd::Verified : WriteEnd::Stopped);
    EXPECT_EQ(writes_, accept ? 1 : 0);
    EXPECT_EQ(kinds, accept ? std::vector<Kind>{Kind::StopDeferred} : std::vector<Kind>{});
    ASSERT_GT(starts.size(), 5u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      const std::uint64_t boundary = grid + ((starts[i - 1] - grid) / 100 + 1) * 100;
      EXPECT_EQ(starts[i], std::max(boundary, ends[i - 1])) << "tick " << i;
    }
  }
}

// A set over a file replaces the whole area of its field: bytes the old and
// new encodings happen to share (a new end marker over a stale one, stale
// text or tones past the end) must not survive inside the new value.
TEST_F(WritePlanTest, ASetOverAFileReplacesTheWholeAreaOfItsField) {
  constexpr std::size_t kText = 22, kTextEnd = 83, kTones = 83, kTonesEnd = 245;
  Image file = SampleGen2Image();
  std::fill(file.begin() + kText, file.begin() + kTextEnd, 0);
  std::memcpy(&file[kText], "MOE\0XYZ", 7);
  std::fill(file.begin() + kTones, file.begin() + kTonesEnd, 0);
  const std::uint8_t tones[] = {5, 6, 7, 0, 9, 9, 9};
  std::copy(std::begin(tones), std::end(tones), file.begin() + kTones);

  const struct {
    const char* name;
    std::function<void(BeaconConfig&)> set;
  } cases[] = {
      {"text", [](BeaconConfig& c) { c.morseText = "MOEAB"; }},
      {"tones",
       [](BeaconConfig& c) {
         c.toneCount = 2;
         c.tones[0] = 5;
         c.tones[1] = 6;
         c.tones[2] = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRequest request = Request();
    request.backup = false;
    request.source.baseImage = file;
    request.source.baseIsFile = true;
    request.source.baseGeneration = DeviceGeneration::Gen2;
    request.source.build = [&](DeviceGeneration, BeaconConfig& config, std::string&) {
      c.set(config);
      return true;
    };
    WritePlan plan(dev, request);
    Run(plan);
    ASSERT_EQ(plan.Result().end, WriteEnd::Verified) << plan.Result().detail;
    BeaconConfig asked;
    ASSERT_TRUE(DecodeGen2Image(file, 256, asked));
    c.set(asked);
    BeaconConfig held;
    ASSERT_TRUE(DecodeGen2Image(stored_, 256, held));
    EXPECT_EQ(held.morseText, asked.morseText);
    EXPECT_EQ(held.toneCount, asked.toneCount);
    // Past the new end marker the area set is clear up to its capacity;
    // the other area is the file's, stale bytes and all.
    const bool text = std::string_view(c.name) == "text";
    const std::size_t end =
        text ? kText + held.morseText.size() : kTones + static_cast<std::size_t>(held.toneCount);
    EXPECT_TRUE(std::all_of(stored_.begin() + end, stored_.begin() + (text ? kTextEnd : kTonesEnd),
                            [](std::uint8_t b) { return b == 0; }));
    const std::size_t kept = text ? kTones : kText, keptEnd = text ? kTonesEnd : kTextEnd;
    EXPECT_TRUE(std::equal(stored_.begin() + kept, stored_.begin() + keptEnd, file.begin() + kept));
  }
}

// A beacon swapped in between the plan's identification and the write's own
// is sent nothing: the image was built for the first one's layout.
class WritePlanSwapTest : public WritePlanTest {
 protected:
  void Answer() override {
    BeaconAnswers("Larkbeam2 v2.10\r\n", 1);
    BeaconAnswers("Larkbeam v1.3\r\n");
  }
};

TEST_F(WritePlanSwapTest, AnotherBeaconAtTheWritesIdentificationGetsNothing) {
  const Image before = stored_;
  BeaconConfig config;
  config.morseText = " MOE ";
  WriteRequest request = Request();
  request.source = Record(config);
  WritePlan plan(dev, request);
  Run(plan);
  const WriteResult& result = plan.Result();
  EXPECT_EQ(result.end, WriteEnd::Failed);
  EXPECT_EQ(result.failure, WriteFailure::BeaconChanged);
  EXPECT_FALSE(result.writeBegun);
  EXPECT_EQ(Count(kWrite), 0);
  EXPECT_EQ(stored_, before);
  EXPECT_EQ(dev.status(),
            "Another beacon answered before the write (Larkbeam v1.3\r\n): nothing "
            "was written");
}

}  // namespace
}  // namespace larkbeam::test
