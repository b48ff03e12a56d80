// The online commands of the real larkbeam binary under hostile conditions,
// against the virtual beacon: stop signals and a closed or failing output
// during a write (the write and its verification still finish), the beacon's
// port vanishing mid-write, a read-back that pauses or starts late (read back
// once more), a line that never falls silent, and a configuration file made
// for the other generation.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "CliSupport.h"
#include "SimHarness.h"

namespace larkbeam::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const Bytes kRead = {0x1B, 'U'};
const Bytes kWrite = {0x1B, 'D', 0xAA, 'U'};

class CliHostileTest : public ::testing::Test {
 protected:
  void Launch(SimConfig config = {}) {
    sim_ = std::make_unique<SimHarness>(std::move(config));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  const std::string& Port() const { return sim_->DevicePath(); }
  // A configuration file made by the tool itself, and the image it holds.
  std::string Encode(int generation, const std::string& name,
                     const std::vector<std::string>& sets = {}) {
    const std::string file = (dir_ / name).string();
    std::vector<std::string> args = {"encode", "-g", std::to_string(generation), "-o", file};
    for (const std::string& set : sets) args.insert(args.end(), {"--set", set});
    EXPECT_EQ(RunCli(args).exitCode, 0);
    return file;
  }
  static Image ImageOf(const std::string& file) {
    const std::string bytes = ReadFile(file);
    Image image{};
    // The image follows the header; the record of its origin may follow it.
    if (bytes.size() >= 8 + image.size())
      std::copy_n(bytes.begin() + 8, image.size(), image.begin());
    return image;
  }
  // The beacon stored exactly `file`'s image and was asked for a read-back.
  void ExpectWrittenAndVerified(const std::string& file) {
    const auto eeprom = sim_->ReadEeprom();
    ASSERT_TRUE(eeprom.has_value());
    EXPECT_EQ(*eeprom, ImageOf(file));
    EXPECT_GE(Count(sim_->Received(), kRead), 1);
  }
  void TearDown() override {
    if (sim_ && sim_->Running()) {
      EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
    }
  }

  std::unique_ptr<SimHarness> sim_;
  TempDir dir_;
};

// A stop signal in the middle of the bursts: the write runs to its verified
// end, then the command exits with the signal's status (Ctrl-C has its own
// test with the online commands).
struct SignalCase {
  const char* name;
  int signal;
  int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class CliSignalTest : public CliHostileTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CliSignalTest, AWriteRunsToItsVerificationThenExits) {
  const SignalCase& c = GetParam();
  Launch(SimConfig().WithEeprom());
  const std::string file = Encode(2, "from.lb1", {"morseText=SIGNALLED"});
  CliProcess write;
  ASSERT_TRUE(write.Start({"write", "--port", Port(), "--from", file, "--no-backup"}));
  ASSERT_TRUE(write.WaitForErr("Writing Config : **", milliseconds(20000))) << write.Err();
  write.Signal(c.signal);
  const CliResult result = write.Wait();
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_TRUE(Contains(result.err, "Config Written Successfully!\n")) << result.err;
  ExpectWrittenAndVerified(file);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, 130},
                                           SignalCase{"HangUp", SIGHUP, 129},
                                           SignalCase{"Quit", SIGQUIT, 131}),
                         [](const auto& info) { return std::string(info.param.name); });

// Output that goes nowhere: a reader that stops after three lines (in the
// middle of the bursts), or a device that refuses every byte. Failing status
// lines stop the command like Ctrl-C: at once before the write, never inside
// it; failing stdout shows only at the end.
struct OutputCase {
  const char* name;
  const char* redirection;  // shell text after the command
  int exitCode;
  bool written;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class CliOutputTest : public CliHostileTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CliOutputTest, AWriteIsNeverCutByFailingOutput) {
  const OutputCase& c = GetParam();
  Launch(SimConfig().WithEeprom());
  const std::string file = Encode(2, "from.lb1", {"morseText=PIPED"});
  const std::string script = std::string("\"$0\" write --no-backup --port \"$1\" --from \"$2\" ") +
                             c.redirection + "; exit \"${PIPESTATUS[0]}\"";
  const ProcessResult result =
      RunProcess({"/bin/bash", "-c", script, kLarkbeamBin, Port(), file}, milliseconds(60000));
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  if (c.written) {
    ExpectWrittenAndVerified(file);
  } else {
    EXPECT_EQ(Count(sim_->Received(), kWrite), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, CliOutputTest,
                         ::testing::Values(OutputCase{"ClosedPipe", "2>&1 | head -3 >/dev/null",
                                                      128 + SIGPIPE, true},
                                           OutputCase{"FullStdout", ">/dev/full", 1, true},
                                           OutputCase{"FullStderr", "2>/dev/full", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliHostileTest, APortLostMidWriteStopsAtOnceAndSaysTheBeaconMayBePartlyWritten) {
  Launch();
  CliProcess write;
  ASSERT_TRUE(
      write.Start({"write", "--port", Port(), "--from", Encode(2, "from.lb1"), "--no-backup"}));
  ASSERT_TRUE(write.WaitForErr("Writing Config : **", milliseconds(20000))) << write.Err();
  ASSERT_EQ(kill(sim_->Pid(), SIGKILL), 0);
  const CliResult result = write.Wait(milliseconds(20000));
  EXPECT_EQ(sim_->Stop(), 128 + SIGKILL);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "was lost: ")) << result.err;
  // Said in words, not by the port's step names ("(Write: Failed 2)").
  EXPECT_FALSE(Contains(result.err, "(Write: ")) << result.err;
  EXPECT_FALSE(Contains(result.err, "(Read: ")) << result.err;
  EXPECT_TRUE(Contains(result.err, "may hold a partly written configuration")) << result.err;
  EXPECT_FALSE(Contains(result.err, "Config not read")) << result.err;
  EXPECT_FALSE(Contains(result.err, "********")) << result.err;  // the bursts stopped
  EXPECT_TRUE(result.out.empty()) << result.out;
}

// A read-back that the single verifying drain cannot take in whole is read
// once more, the way a read collects an image; the second result counts.
struct ReadBackCase {
  const char* name;
  std::function<SimConfig()> sim;
  int exitCode;
  const char* status;  // the last status line
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

class CliReadBackTest : public CliHostileTest,
                        public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(CliReadBackTest, AFailedVerificationIsReadBackOnceMore) {
  const ReadBackCase& c = GetParam();
  Launch(c.sim().WithEeprom());
  const std::string file = Encode(2, "from.lb1", {"morseText=AGAIN"});
  const CliResult result = RunCli({"write", "--port", Port(), "--from", file, "--no-backup"});
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_TRUE(Contains(result.err, "reading the image back once more\nVerifying Config\n" +
                                       std::string(c.status) + "\n"))
      << result.err;
  EXPECT_EQ(Count(sim_->Received(), kRead), 2);
  EXPECT_EQ(result.out.empty(), c.exitCode != 0) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Beacons, CliReadBackTest,
    ::testing::Values(ReadBackCase{"PauseInsideTheReply", [] { return SimConfig().Fault("pause"); },
                                   0, "Config Written Successfully!"},
                      ReadBackCase{"PauseBeforeTheReply",
                                   [] { return SimConfig().ReplyDelay(300); }, 0,
                                   "Config Written Successfully!"},
                      ReadBackCase{"OneGarbledReadBack",
                                   [] { return SimConfig().Fault("corrupt-readback"); }, 0,
                                   "Config Written Successfully!"},
                      ReadBackCase{"EveryReplyShort", [] { return SimConfig().Fault("short"); }, 1,
                                   "Verify FAILED SIZE"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that never falls silent ends the first drain at its bound; the
// command says so at once instead of stretching every drain.
class CliChatterTest : public CliHostileTest,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(CliChatterTest, EndsAtTheFirstDrainBoundWithAClearText) {
  Launch(SimConfig().Fault("chatter"));
  std::vector<std::string> args = GetParam();
  args.insert(args.begin() + 1, {"--port", Port()});
  const auto start = Clock::now();
  const CliResult result = RunCli(args, "{}");
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "does not fall silent: another program or device is talking"))
      << result.err;
  // The bound is 2 s and the goal under 3 s; the text above shows the first
  // bound ended it, so this only catches a command that keeps going, with
  // slack for a loaded machine.
  EXPECT_LT(elapsed, std::chrono::seconds(15));
  EXPECT_EQ(Count(sim_->Received(), kWrite), 0);
  EXPECT_TRUE(result.out.empty()) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Commands, CliChatterTest,
                         ::testing::Values(std::vector<std::string>{"identify"},
                                           std::vector<std::string>{"read"},
                                           std::vector<std::string>{"write", "-", "--no-backup"}),
                         [](const auto& info) { return info.param.front(); });

// A file made for the other layout is refused before anything is written.
// --force sends its bytes as they are, and the beacon, holding what the file
// asks only in the file's own layout, is never reported as written (exit 1).
struct LayoutCase {
  const char* name;
  int fileGeneration;
  int beaconGeneration;
  const char* looksLike;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CliLayoutTest : public CliHostileTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CliLayoutTest, AFileForTheOtherGenerationIsRefusedUnlessForced) {
  const LayoutCase& c = GetParam();
  Launch(SimConfig().Generation(c.beaconGeneration).WithEeprom());
  const std::string file = Encode(c.fileGeneration, "other.lb1", {"morseText=CQ DE TEST"});
  const CliResult refused = RunCli({"write", "--port", Port(), "--from", file, "--no-backup"});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_TRUE(Contains(refused.err, std::string("was made for a generation ") + c.looksLike))
      << refused.err;
  EXPECT_EQ(Count(sim_->Received(), kWrite), 0);

  const CliResult forced =
      RunCli({"write", "--port", Port(), "--from", file, "--force", "--no-backup"});
  EXPECT_TRUE(Contains(forced.err, "Writing Config : ********")) << forced.err;
  EXPECT_EQ(Count(sim_->Received(), kWrite), 1);
  EXPECT_EQ(forced.exitCode, 1) << forced.err;
  EXPECT_TRUE(Contains(forced.err, "morseText: asked \"CQ DE TEST\", the beacon holds"))
      << forced.err;
  EXPECT_FALSE(Contains(forced.err, "Config Written Successfully!")) << forced.err;
  ExpectWrittenAndVerified(file);  // the file's bytes, as they are
}

INSTANTIATE_TEST_SUITE_P(Layouts, CliLayoutTest,
                         ::testing::Values(LayoutCase{"FirstOnSecond", 1, 2, "1 beacon"},
                                           LayoutCase{"SecondOnFirst", 2, 1, "2 or 3 beacon"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliHostileTest, AFileOfTheBeaconsOwnGenerationIsWrittenWithoutForce) {
  Launch(SimConfig().Generation(1).WithEeprom());
  const std::string file = Encode(1, "own.lb1", {"morseText=CQ DE TEST"});
  const CliResult result = RunCli({"write", "--port", Port(), "--from", file, "--no-backup"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ExpectWrittenAndVerified(file);
}

}  // namespace
}  // namespace larkbeam::test
