// The virtual beacon seen from the serial port, as the tool sees it: a raw
// client on its pseudo-terminal checks the replies, their pace, stored writes,
// every fault mode, the traffic log and the sim's life cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>

#include "SimHarness.h"
#include "device/VersionClassifier.h"

namespace larkbeam::test {
namespace {

const Bytes kIdentify = {0x1B, 'V'};
const Bytes kRead = {0x1B, 'U'};
const Bytes kWrite = {0x1B, 'D', 0xAA, 'U'};

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes AsBytes(const Image& image) { return Bytes(image.begin(), image.end()); }

// A recognisable image unlike any factory image.
Image PatternImage(std::uint8_t seed) {
  Image image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return image;
}

class SimTest : public ::testing::Test {
 protected:
  // Starts a sim with `config` and opens its port.
  void Launch(SimConfig config = {}) {
    sim_ = std::make_unique<SimHarness>(std::move(config));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    ASSERT_TRUE(port_.Open(sim_->DevicePath())) << sim_->DevicePath();
  }

  void TearDown() override {
    port_.Close();
    // A clean exit also means no leaks: the sim is built with the sanitizers.
    if (sim_ && sim_->Running()) {
      EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
    }
  }

  PortClient::Received Ask(const Bytes& command, std::size_t expected, Millis idle = Millis(500)) {
    EXPECT_TRUE(port_.Write(command));
    // The first byte's bound is generous: a loaded machine may start the sim's reply late.
    return port_.Read(expected, Millis(5000), idle);
  }

  // Sends the write command and the image in eight bursts of 32 bytes with
  // pauses between them, the way the tool does, only faster.
  void WriteImage(const Image& image) {
    ASSERT_TRUE(port_.Write(kWrite, 2));
    for (std::size_t at = 0; at < image.size(); at += 32) {
      ASSERT_TRUE(port_.Write(Bytes(image.begin() + at, image.begin() + at + 32), 1));
      std::this_thread::sleep_for(Millis(80));
    }
  }

  Bytes Silence(Millis wait = Millis(600)) { return port_.Read(SIZE_MAX, wait, wait, wait).bytes; }

  std::unique_ptr<SimHarness> sim_;
  PortClient port_;
};

// ---- identification ----

struct GenerationCase {
  int generation;
  const char* text;
  DeviceGeneration classifiedAs;
};

void PrintTo(const GenerationCase& param, std::ostream* out) {
  *out << "generation " << param.generation;
}

class SimIdentifyTest : public SimTest, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(SimIdentifyTest, AnswersWithATextThatClassifiesAsItsGeneration) {
  const auto& param = GetParam();
  Launch(SimConfig().Generation(param.generation));
  const std::string expected = param.text;
  const auto reply = Ask(kIdentify, SIZE_MAX, Millis(300));
  EXPECT_EQ(reply.bytes, AsBytes(expected));
  const VersionClass classified =
      ClassifyVersion(std::string(reply.bytes.begin(), reply.bytes.end()));
  EXPECT_EQ(classified.kind, VersionClass::Kind::Recognised);
  EXPECT_EQ(classified.generation, param.classifiedAs);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, SimIdentifyTest,
    ::testing::Values(GenerationCase{1, "Larkbeam v1.3\r\n", DeviceGeneration::Gen1},
                      GenerationCase{2, "Larkbeam2 v2.10\r\n", DeviceGeneration::Gen2},
                      GenerationCase{3, "Wenhalt v3.01\r\n", DeviceGeneration::Gen3}),
    [](const auto& info) { return "Gen" + std::to_string(info.param.generation); });

TEST_F(SimTest, AnswersWithAGivenTextDecodingItsEscapes) {
  Launch(SimConfig().Id(R"(Larkbeam-Dotrig v0.54\r\n\x00\xff\e)"));
  const Bytes expected = {'L', 'a', 'r', 'k', 'b', 'e', 'a', 'm', '-',  'D',  'o',  't',  'r',
                          'i', 'g', ' ', 'v', '0', '.', '5', '4', '\r', '\n', 0x00, 0xFF, 0x1B};
  EXPECT_EQ(Ask(kIdentify, SIZE_MAX, Millis(300)).bytes, expected);
}

TEST_F(SimTest, IgnoresUnknownBytesAroundCommands) {
  Launch(SimConfig().Generation(3));
  EXPECT_EQ(Ask({'x', 0x1B, 'Q', 0x00, 0x1B, 0x1B, 'V'}, SIZE_MAX, Millis(300)).bytes,
            AsBytes(std::string("Wenhalt v3.01\r\n")));
}

// ---- reading ----

class SimReadTest : public SimTest, public ::testing::WithParamInterface<int> {};

TEST_P(SimReadTest, SendsItsFactoryImageAtTheLinePace) {
  Launch(SimConfig().Generation(GetParam()));
  const auto reply = Ask(kRead, 300);
  ASSERT_EQ(reply.bytes.size(), 256u);
  EXPECT_EQ(reply.bytes, AsBytes(FactoryImage(GetParam())));
  // 256 bytes of ten bits at 2400 baud take 1.07 s. A busy machine can only
  // make the reply later (a late first read stamps bytes that came at pace
  // as arriving together), so the pace is judged by the last byte's time
  // since the command, and the upper bounds are generous.
  EXPECT_LT(reply.ms.front(), 1000.0);
  EXPECT_GT(reply.ms.back(), 950.0);
  EXPECT_LT(reply.ms.back(), 4000.0);
}

INSTANTIATE_TEST_SUITE_P(Generations, SimReadTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

// ---- writing ----

TEST_F(SimTest, StoresAWriteSentInBurstsKeepsItInItsEepromFileAndReadsItBack) {
  Launch(SimConfig().WithEeprom());
  const Image written = PatternImage(3);
  WriteImage(written);
  EXPECT_EQ(Ask(kRead, 300).bytes, AsBytes(written));
  EXPECT_EQ(sim_->ReadEeprom(), written);
  EXPECT_TRUE(sim_->LogHasNote("stored"));

  // A new run of the same beacon starts with what was stored.
  port_.Close();
  ASSERT_EQ(sim_->Stop(), 0) << sim_->StderrText();
  ASSERT_TRUE(sim_->Start()) << sim_->Error();
  ASSERT_TRUE(port_.Open(sim_->DevicePath()));
  EXPECT_EQ(Ask(kRead, 300).bytes, AsBytes(written));
}

TEST_F(SimTest, AbandonsAWriteThatStopsShortAndKeepsItsImage) {
  Launch(SimConfig().Generation(1).WithEeprom());
  ASSERT_TRUE(port_.Write(kWrite, 2));
  const Image partial = PatternImage(9);
  ASSERT_TRUE(port_.Write(Bytes(partial.begin(), partial.begin() + 100)));
  std::this_thread::sleep_for(Millis(2600));  // past the sim's 2 s stall limit

  EXPECT_EQ(Ask(kRead, 300).bytes, AsBytes(FactoryImage(1)));
  EXPECT_TRUE(sim_->LogHasNote("abandoned write after 100 bytes"));
  EXPECT_FALSE(std::filesystem::exists(sim_->EepromPath()));
}

TEST_F(SimTest, RefusesAnEepromFileThatIsNotAnImage) {
  sim_ = std::make_unique<SimHarness>(SimConfig().WithEeprom());
  {
    std::ofstream file(sim_->EepromPath(), std::ios::binary);
    file << "not an image";
  }
  EXPECT_FALSE(sim_->Start());
  EXPECT_NE(sim_->Error().find("not an image of 256"), std::string::npos) << sim_->Error();
  // Left as it was, not overwritten.
  EXPECT_EQ(std::filesystem::file_size(sim_->EepromPath()), 12u);
}

// ---- fault modes ----

TEST_F(SimTest, SilentFaultNeverAnswersButStillListens) {
  Launch(SimConfig().Fault("silent"));
  EXPECT_TRUE(Ask(kIdentify, SIZE_MAX).bytes.empty());
  EXPECT_TRUE(Ask(kRead, SIZE_MAX).bytes.empty());
  EXPECT_EQ(sim_->Received(), (Bytes{0x1B, 'V', 0x1B, 'U'}));
  EXPECT_TRUE(sim_->Sent().empty());
}

TEST_F(SimTest, EchoFaultSendsTheCommandBackBeforeTheAnswer) {
  Launch(SimConfig().Fault("echo"));
  Bytes expected = kIdentify;
  const Bytes text = AsBytes(std::string("Larkbeam2 v2.10\r\n"));
  expected.insert(expected.end(), text.begin(), text.end());
  const auto reply = Ask(kIdentify, SIZE_MAX, Millis(300));
  EXPECT_EQ(reply.bytes, expected);
  EXPECT_EQ(ClassifyVersion(std::string(reply.bytes.begin(), reply.bytes.end())).kind,
            VersionClass::Kind::Unknown);
}

TEST_F(SimTest, PauseFaultStopsInTheMiddleOfTheImage) {
  Launch(SimConfig().Fault("pause"));
  const auto reply = Ask(kRead, 300);
  ASSERT_EQ(reply.bytes.size(), 256u);
  EXPECT_EQ(reply.bytes, AsBytes(FactoryImage(2)));
  std::vector<double> gaps(reply.ms.size());
  std::adjacent_difference(reply.ms.begin(), reply.ms.end(), gaps.begin());
  const auto longest = std::max_element(gaps.begin() + 1, gaps.end());
  EXPECT_EQ(longest - gaps.begin(), 128);
  EXPECT_GE(*longest, 250.0);
}

TEST_F(SimTest, ShortAndLongFaultsChangeTheImageLength) {
  Launch(SimConfig().Fault("short"));
  const Bytes image = AsBytes(FactoryImage(2));
  EXPECT_EQ(Ask(kRead, 300).bytes, Bytes(image.begin(), image.end() - 1));
  port_.Close();
  ASSERT_EQ(sim_->Stop(), 0);

  Launch(SimConfig().Fault("long"));
  Bytes longer = image;
  longer.push_back(0xFF);
  EXPECT_EQ(Ask(kRead, 300).bytes, longer);
}

TEST_F(SimTest, ChatterFaultSendsBytesOfItsOwnWhileThePortIsOpen) {
  Launch(SimConfig().Generation(3).Fault("chatter"));
  const Bytes heard = port_.Read(SIZE_MAX, Millis(600), Millis(600), Millis(600)).bytes;
  // About one every 50 ms; counted loosely.
  EXPECT_GE(heard.size(), 4u);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](auto b) { return b == '.'; }));

  // The identification still arrives whole, among the chatter (which never
  // falls silent, so the read is bounded by time).
  ASSERT_TRUE(port_.Write(kIdentify));
  const Bytes reply = port_.Read(SIZE_MAX, Millis(1000), Millis(200), Millis(800)).bytes;
  const std::string text(reply.begin(), reply.end());
  EXPECT_NE(text.find("Wenhalt v3.01\r\n"), std::string::npos) << text;
}

TEST_F(SimTest, CorruptReadbackFaultSpoilsOnlyTheFirstReadAfterAWrite) {
  Launch(SimConfig().Fault("corrupt-readback"));
  const Bytes factory = AsBytes(FactoryImage(2));
  EXPECT_EQ(Ask(kRead, 300).bytes, factory);  // no write yet: a true image

  const Image written = PatternImage(5);
  WriteImage(written);
  const Bytes readback = Ask(kRead, 300).bytes;
  ASSERT_EQ(readback.size(), 256u);
  const Bytes expected = AsBytes(written);
  EXPECT_TRUE(std::equal(readback.begin(), readback.end() - 1, expected.begin()));
  EXPECT_NE(readback.back(), expected.back());

  EXPECT_EQ(Ask(kRead, 300).bytes, expected);  // the stored image itself is sound
}

TEST_F(SimTest, ReplyDelayHoldsBackTheStartOfEveryReply) {
  Launch(SimConfig().ReplyDelay(400));
  const auto reply = Ask(kIdentify, SIZE_MAX, Millis(300));
  EXPECT_EQ(reply.bytes, AsBytes(std::string("Larkbeam2 v2.10\r\n")));
  EXPECT_GE(reply.ms.front(), 380.0);
}

// ---- the line and the log ----

TEST_F(SimTest, LogRecordsBothDirectionsInOrderWithTimes) {
  Launch(SimConfig().Generation(1));
  Ask(kIdentify, SIZE_MAX, Millis(300));
  port_.Close();
  std::this_thread::sleep_for(Millis(50));

  EXPECT_EQ(sim_->Received(), kIdentify);
  EXPECT_EQ(sim_->Sent(), AsBytes(std::string("Larkbeam v1.3\r\n")));
  const auto log = sim_->ReadLog();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(std::is_sorted(log.begin(), log.end(),
                             [](const auto& a, const auto& b) { return a.ms < b.ms; }));
  // The reply follows the command, at the line's pace.
  const auto firstOut =
      std::find_if(log.begin(), log.end(), [](auto& e) { return e.kind == "out"; });
  const auto lastIn =
      std::find_if(log.rbegin(), log.rend(), [](auto& e) { return e.kind == "in"; });
  ASSERT_NE(firstOut, log.end());
  EXPECT_GE(firstOut->ms, lastIn->ms);
  const auto bursts = SplitIntoBursts(log, "out", 50.0);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_GT(bursts[0].back().ms - bursts[0].front().ms, 14 * 3.0);  // 15 bytes, 4.17 ms apart
  EXPECT_TRUE(sim_->LogHasNote("port opened"));
  EXPECT_TRUE(sim_->LogHasNote("port closed"));
}

TEST_F(SimTest, DropsWhatItSendsWhileThePortIsClosedAndServesTheNextOpen) {
  Launch(SimConfig().ReplyDelay(300));
  ASSERT_TRUE(port_.Write(kRead));
  std::this_thread::sleep_for(Millis(50));
  port_.Close();
  // The whole reply goes out meanwhile (about 1.1 s at 2400 baud); wait for the sim to have
  // dropped all of it, with room for a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sim_->LoggedBytes("lost").size() < 256u && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(Millis(50));

  ASSERT_TRUE(port_.Open(sim_->DevicePath()));
  EXPECT_TRUE(Silence(Millis(300)).empty());
  EXPECT_EQ(sim_->LoggedBytes("lost").size(), 256u);
  EXPECT_TRUE(sim_->Sent().empty());

  // Closed and reopened again at once, as the tool does between steps.
  port_.Close();
  ASSERT_TRUE(port_.Open(sim_->DevicePath()));
  EXPECT_EQ(Ask(kIdentify, SIZE_MAX, Millis(300)).bytes,
            AsBytes(std::string("Larkbeam2 v2.10\r\n")));
}

TEST_F(SimTest, LinksTheDeviceForItsLifeAndExitsCleanlyOnSigterm) {
  Launch(SimConfig().WithLink());
  EXPECT_EQ(std::filesystem::read_symlink(sim_->LinkPath()), sim_->DevicePath());
  port_.Close();
  EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
  EXPECT_FALSE(std::filesystem::is_symlink(sim_->LinkPath()));
  EXPECT_TRUE(sim_->LogHasNote("stop"));
}

TEST_F(SimTest, ALinkTakenOverByALaterBeaconOutlivesTheFirst) {
  Launch();
  const std::string link = (sim_->Dir() / "fox1").string();
  SimHarness first(SimConfig().Arg("--link").Arg(link));
  SimHarness second(SimConfig().Arg("--link").Arg(link));
  ASSERT_TRUE(first.Start()) << first.Error();
  ASSERT_TRUE(second.Start()) << second.Error();
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(std::filesystem::read_symlink(link), second.DevicePath());
  EXPECT_EQ(second.Stop(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace larkbeam::test
