// The online commands of the real larkbeam binary against the virtual beacon
// on a pseudo-terminal, in real time: reading each generation, a verified
// write and what went over the line for it, a beacon that misbehaves, a port
// that cannot be had, and Ctrl-C inside and outside a write. A write lasts
// about 8 s by design of the protocol, so the tests write only where writing
// is the point.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "CliSupport.h"
#include "SimHarness.h"
#include "files/ConfigFile.h"
#include "serial/SerialDriver.h"

namespace larkbeam::test {
namespace {

using std::chrono::milliseconds;

const Bytes kIdentify = {0x1B, 'V'};
const Bytes kRead = {0x1B, 'U'};
const Bytes kWrite = {0x1B, 'D', 0xAA, 'U'};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class CliOnlineTest : public ::testing::Test {
 protected:
  void Launch(SimConfig config = {}) {
    sim_ = std::make_unique<SimHarness>(std::move(config));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  const std::string& Port() const { return sim_->DevicePath(); }
  // A configuration file for --from, made by the tool itself.
  std::string WriteGen2File() {
    const std::string file = (dir_ / "from.lb1").string();
    EXPECT_EQ(RunCli({"encode", "-g", "2", "-o", file}).exitCode, 0);
    return file;
  }
  void TearDown() override {
    if (sim_ && sim_->Running()) {
      EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
    }
  }

  std::unique_ptr<SimHarness> sim_;
  TempDir dir_;
};

class CliReadTest : public CliOnlineTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliReadTest, ReadsTheBeaconPrintsItsRecordAndKeepsTheImageAsRead) {
  Launch(SimConfig().Generation(GetParam()));
  const std::string file = (dir_ / "read.lb1").string();
  const CliResult result = RunCli({"read", "--port", Port(), "--json", "--output", file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "Reading Version\nReading Config\nRead Config Successful\n");
  // The factory image decodes to the factory record.
  EXPECT_EQ(result.out, RunCli({"defaults", "--json"}).out);
  const Image image = FactoryImage(GetParam());
  const std::string bytes = ReadFile(file);
  EXPECT_EQ(bytes.substr(0, 264),
            std::string("LB14\x00\x01\x00\x00", 8) + std::string(image.begin(), image.end()));
  // Then the record of the beacon it was read from: its generation and identification.
  ConfigFileContents read;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ReadConfigFile(file, read, failure));
  ASSERT_TRUE(read.origin.origin);
  EXPECT_EQ(read.origin.origin->generation, static_cast<DeviceGeneration>(GetParam()));
  EXPECT_FALSE(read.origin.origin->identification.empty());
  EXPECT_EQ(sim_->Received(), Concat({kIdentify, kRead}));
}

INSTANTIATE_TEST_SUITE_P(Generations, CliReadTest, ::testing::Values(1, 2, 3));

TEST_F(CliOnlineTest, IdentifyReportsTheGenerationAndTheText) {
  Launch(SimConfig().Generation(3));
  const CliResult result = RunCli({"identify", "--port", Port()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Generation: 3\nVersion: \"Wenhalt v3.01\\r\\n\"\n");
  EXPECT_EQ(result.err, "Reading Version\nVersion Read : \"Wenhalt v3.01\\r\\n\"\n");
}

TEST_F(CliOnlineTest, WriteSendsTheImageInPacedBurstsAndVerifiesIt) {
  Launch(SimConfig().Generation(2).WithEeprom());
  const std::string json = dir_.Write("c.json", R"({"morseText": " CQ TEST ", "speed": 14})");
  const CliResult result =
      RunCli({"write", "--port", Port(), json, "--set", "tone=30", "--json", "--no-backup"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err,
            "Reading Version\n"
            "Version Read : \"Larkbeam2 v2.10\\r\\n\"\n"
            "Reading Version\n"
            "Writing Config : ********\n"
            "Verifying Config\n"
            "Config Written Successfully!\n");
  // The record as the beacon now stores it.
  EXPECT_TRUE(Contains(result.out, "\"morseText\": \" CQ TEST \",")) << result.out;
  EXPECT_TRUE(Contains(result.out, "\"speed\": 14,")) << result.out;
  EXPECT_TRUE(Contains(result.out, "\"tone\": 30,")) << result.out;

  // On the line: the identification of the Read Version, then the write proper:
  // identify, write command, 256 image bytes, read command.
  const auto eeprom = sim_->ReadEeprom();
  ASSERT_TRUE(eeprom.has_value());
  const Bytes image(eeprom->begin(), eeprom->end());
  EXPECT_EQ(sim_->Received(), Concat({kIdentify, kIdentify, kWrite, image, kRead}));
  std::vector<double> imageTimes;
  for (const auto& entry : sim_->ReadLog())
    if (entry.kind == "in") imageTimes.push_back(entry.ms);
  ASSERT_EQ(imageTimes.size(), 2u + 2 + 4 + 256 + 2);
  // Each burst of 32 image bytes is paced at 20 ms a byte, so it spans 31
  // pauses (620 ms); unpaced, the line alone would carry it in 130 ms. The
  // sim stamps a byte when it reads it, so a busy machine that wakes it late
  // shortens a span: half the paced time still tells the two apart.
  const std::size_t first = 2 + 2 + 4;
  for (std::size_t burst = 0; burst < 8; ++burst) {
    const double span = imageTimes[first + burst * 32 + 31] - imageTimes[first + burst * 32];
    EXPECT_GE(span, 31 * 20.0 / 2) << "burst " << burst;
  }
  EXPECT_GE(imageTimes[first + 255] - imageTimes[first], 255 * 20.0 / 2);
}

TEST_F(CliOnlineTest, AWriteThatWouldBeCutIsRefusedWithItsOwnMessageOnly) {
  Launch();
  const CliResult result = RunCli(
      {"write", "--port", Port(), "-", "--no-backup", "--set", "morseText=" + std::string(61, 'A')},
      "{}");
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.err,
            "Reading Version\n"
            "Version Read : \"Larkbeam2 v2.10\\r\\n\"\n"
            "larkbeam: morseText: 61 characters, but a generation 2 beacon holds at most 60; "
            "--truncate cuts it\n"
            "larkbeam: nothing was written\n");
  EXPECT_EQ(sim_->Received(), kIdentify);  // the Read Version only
}

// Failures of identification and reading: the status says what went wrong,
// the exit status is 1, the command ends in good time, and only what the
// protocol allows went to the beacon.
struct FailureCase {
  const char* name;
  std::function<SimConfig()> sim;
  const char* command;
  const char* status;  // the last status line
  // Identify commands sent; nothing for a line whose chatter reaches the port
  // at a pace load decides, which may take an identification over again.
  std::optional<int> identifyCommands;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CliFailureTest : public CliOnlineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailureTest, EndsWithItsStatusAndExitsWithOne) {
  const FailureCase& c = GetParam();
  Launch(c.sim());
  const auto start = std::chrono::steady_clock::now();
  const CliResult result = RunCli({c.command, "--port", Port()});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, std::string(c.status) + "\n")) << result.err;
  EXPECT_TRUE(result.out.empty()) << result.out;
  // Each takes a few seconds at most; the bound only catches a command that
  // keeps trying, and leaves a loaded machine ample slack.
  EXPECT_LT(elapsed, std::chrono::seconds(30));
  if (c.identifyCommands) {
    EXPECT_EQ(Count(sim_->Received(), kIdentify), *c.identifyCommands);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Beacons, CliFailureTest,
    ::testing::Values(
        FailureCase{"Incompatible", [] { return SimConfig().Id("Larkbeam-Dotrig v0.54\\r\\n"); },
                    "identify", "Incompatible version (Larkbeam-Dotrig v0.54\\r\\n)", 1},
        FailureCase{"NotRecognised", [] { return SimConfig().Id("Beacon 9"); }, "identify",
                    "Larkbeam not found : (Beacon 9)", 3},
        FailureCase{"Silent", [] { return SimConfig().Fault("silent"); }, "read",
                    "Larkbeam not found : ()", 3},
        FailureCase{"Echo", [] { return SimConfig().Fault("echo"); }, "identify",
                    "Larkbeam not found : (\\x1BVLarkbeam2 v2.10\\r\\n)", 3},
        FailureCase{"ShortReply", [] { return SimConfig().Fault("short"); }, "read",
                    "Corrupted EEPROM", 1},
        FailureCase{"LongReply", [] { return SimConfig().Fault("long"); }, "read",
                    "Corrupted EEPROM", 1},
        FailureCase{"Chatter",
                    [] { return SimConfig().Fault("chatter").Arg("--chatter-period").Arg("150"); },
                    "read", "Corrupted EEPROM", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// "Corrupted EEPROM" is the beacon's status text; what came is said in
// words beside it: a reply that came late (here the identification's, late
// itself) or cut short, or one too long.
TEST_F(CliOnlineTest, AReadWhoseReplyIsNotOneImageSaysWhatCame) {
  const struct {
    const char* name;
    SimConfig sim;
    const char* says;
  } cases[] = {
      {"Late", SimConfig().ReplyDelay(1000), "came late or was cut off"},
      {"Short", SimConfig().Fault("short"), "ended after 255 of 256 bytes"},
      {"Long", SimConfig().Fault("long"), "was 257 bytes, not 256"},
  };
  for (const auto& c : cases) {
    Launch(c.sim);
    const CliResult result = RunCli({"read", "--port", Port()});
    EXPECT_EQ(result.exitCode, 1) << c.name << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, "Corrupted EEPROM\nlarkbeam: the beacon's reply "))
        << c.name << "\n"
        << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << c.name << "\n" << result.err;
    EXPECT_EQ(sim_->Stop(), 0);
  }
}

TEST_F(CliOnlineTest, APortThatCannotBeOpenedIsReportedWithAHint) {
  Launch();
  // Another program holds the port.
  auto driver = MakePlatformSerialDriver();
  const auto handle = driver->Open(Port());
  ASSERT_NE(handle, SerialDriver::kInvalidHandle);
  const CliResult busy = RunCli({"identify", "--port", Port()});
  driver->Close(handle);
  EXPECT_EQ(busy.exitCode, 1);
  // The status, and why: Linux fails busy, forbidden and missing ports alike.
  EXPECT_TRUE(Contains(
      busy.err, "Could not open Com Port " + Port() + " (busy: another program has it open)\n"))
      << busy.err;
  EXPECT_TRUE(Contains(busy.err, "in use")) << busy.err;

  const std::string missing = (dir_ / "ttyNone").string();
  const CliResult none = RunCli({"read", "--port", missing});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(Contains(none.err, "Could not open Com Port " + missing + " (no such port)\n"))
      << none.err;
  EXPECT_TRUE(Contains(none.err, "larkbeam ports")) << none.err;

  // A path that exists but is no serial port.
  const std::string plain = dir_.Write("plain.txt", "text");
  const CliResult file = RunCli({"identify", "--port", plain});
  EXPECT_EQ(file.exitCode, 1);
  EXPECT_TRUE(Contains(file.err, plain + " exists but is not a serial port")) << file.err;
  EXPECT_FALSE(Contains(file.err, "there is no port")) << file.err;
  EXPECT_TRUE(sim_->Received().empty());
}

TEST_F(CliOnlineTest, CtrlCDuringAWriteLetsItFinishAndVerifyThenExits130) {
  Launch(SimConfig().WithEeprom());
  CliProcess write;
  ASSERT_TRUE(write.Start({"write", "--port", Port(), "--from", WriteGen2File(), "--no-backup",
                           "--set", "morseText=INTERRUPTED"}));
  ASSERT_TRUE(write.WaitForErr("Writing Config : **", milliseconds(20000))) << write.Err();
  write.Signal(SIGINT);
  const CliResult result = write.Wait();
  EXPECT_EQ(result.exitCode, 130) << result.err;
  const std::size_t noted = result.err.find("the write will finish");
  const std::size_t written = result.err.find("Config Written Successfully!");
  EXPECT_NE(noted, std::string::npos) << result.err;
  EXPECT_NE(written, std::string::npos) << result.err;
  EXPECT_LT(noted, written) << result.err;
  EXPECT_TRUE(Contains(result.out, "Text: \"INTERRUPTED\"")) << result.out;
  EXPECT_EQ(Count(sim_->Received(), kRead), 1);  // the read-back happened
}

TEST_F(CliOnlineTest, CtrlCOutsideAWriteStopsAtOnceAndFreesThePort) {
  Launch();
  CliProcess read;
  ASSERT_TRUE(read.Start({"read", "--port", Port()}));
  ASSERT_TRUE(read.WaitForErr("Reading Version", milliseconds(10000))) << read.Err();
  read.Signal(SIGINT);
  // A generous bound for a loaded machine: the status lines show whether the
  // read was cut short.
  const CliResult result = read.Wait(milliseconds(20000));
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_FALSE(Contains(result.err, "Read Config Successful")) << result.err;
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(RunCli({"identify", "--port", Port()}).exitCode, 0);  // the port was let go
}

}  // namespace
}  // namespace larkbeam::test
