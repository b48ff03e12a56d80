// Text that reaches the terminal from a beacon, a file, a plan or a folder
// name is shown escaped by every command: C0 controls (ESC), C1 controls
// (U+009B, a CSI to many terminals) and bidirectional overrides (which
// reorder the line) never reach the terminal raw, and JSON carries them as
// \u escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "CliSupport.h"
#include "SimHarness.h"
#include "files/ConfigFile.h"

namespace larkbeam::test {
namespace {

const std::string kCsi = "\xC2\x9B";           // U+009B as UTF-8
const std::string kOverride = "\xE2\x80\xAE";  // U+202E, right-to-left override

// Nothing that acts on a terminal or reorders its line.
void ExpectNothingRaw(const std::string& text, const std::string& what) {
  EXPECT_EQ(text.find(kCsi), std::string::npos) << what << ":\n" << text;
  EXPECT_EQ(text.find(kOverride), std::string::npos) << what << ":\n" << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << what << ":\n" << text;
  EXPECT_EQ(text.find('\x9b'), std::string::npos) << what << ":\n" << text;
}

class CliTextEscapeTest : public ::testing::Test {
 protected:
  void Launch(SimConfig config) {
    sim_ = std::make_unique<SimHarness>(std::move(config));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  void TearDown() override {
    if (sim_ && sim_->Running()) {
      EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
    }
  }
  // A generation-2 configuration file whose Morse text holds a CSI byte.
  std::string CsiFile() {
    const std::string file = (dir_ / "csi.lb1").string();
    const std::string json = dir_.Write("csi.json", R"({"morseText": "A\u009b2JB"})");
    EXPECT_EQ(RunCli({"encode", json, "-g", "2", "-o", file}).exitCode, 0);
    return file;
  }

  std::unique_ptr<SimHarness> sim_;
  TempDir dir_;
};

TEST_F(CliTextEscapeTest, TheBeaconsIdentificationAndTextAreEscaped) {
  const std::string file = CsiFile();
  const std::string bytes = ReadFile(file);
  Image image{};
  std::copy_n(bytes.begin() + 8, image.size(), image.begin());
  Launch(SimConfig()
             .Id("Larkbeam2 v2.10\\x9b"
                 "31m\\r\\n")
             .WithEeprom(image));

  const CliResult identify = RunCli({"identify", "--port", sim_->DevicePath()});
  ASSERT_EQ(identify.exitCode, 0) << identify.err;
  EXPECT_EQ(identify.out, "Generation: 2\nVersion: \"Larkbeam2 v2.10\\u009b31m\\r\\n\"\n");
  ExpectNothingRaw(identify.out + identify.err, "identify");

  const CliResult read = RunCli({"read", "--port", sim_->DevicePath()});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_TRUE(Contains(read.out, "Text: \"A\\u009b2JB\"\n")) << read.out;
  ExpectNothingRaw(read.out + read.err, "read");

  const CliResult json = RunCli({"read", "--port", sim_->DevicePath(), "--json"});
  EXPECT_TRUE(Contains(json.out, "\"morseText\": \"A\\u009b2JB\"")) << json.out;
  ExpectNothingRaw(json.out, "read --json");
}

TEST_F(CliTextEscapeTest, FilesAndDifferencesAreEscaped) {
  const std::string file = CsiFile();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"show", file, "-g", "2"},
           {"show", file, "-g", "2", "--json"},
           {"diff", file, dir_.Write("d.json", "{}"), "-g", "2"},
           {"diff", file, "-g", "2", dir_ / "d.json", "--json"}}) {
    const CliResult result = RunCli(args);
    EXPECT_TRUE(Contains(result.out, "A\\u009b2JB")) << args[0] << "\n" << result.out;
    ExpectNothingRaw(result.out + result.err, args[0]);
  }
}

// A backups folder and file names are whatever the environment and other
// programs made them.
TEST_F(CliTextEscapeTest, BackupsAreListedEscaped) {
  const std::filesystem::path state = dir_ / "state\x1b[2J";
  const std::filesystem::path folder = state / "larkbeam" / "backups";
  std::filesystem::create_directories(folder);
  const std::string bytes = ReadFile(CsiFile());
  for (const std::string name : {"2026-12-12_16-53-07Z_x\x1b]0;t\x07_gen2_MOE.lb1",
                                 "2026-12-12_16-53-08Z_p\xE2\x80\xAE"
                                 "1_gen2_MOE.lb1"})
    std::ofstream(folder / name, std::ios::binary) << bytes;
  const std::string env = "XDG_STATE_HOME=" + state.string();
  const CliResult list = RunCli({"backups"}, "", {env});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_TRUE(Contains(list.out, "\"A\\u009b2JB\"  x\\x1B]0;t\\x07  ")) << list.out;
  EXPECT_TRUE(Contains(list.out, "p\\u202E1")) << list.out;
  ExpectNothingRaw(list.out + list.err, "backups");
  EXPECT_EQ(list.out.find('\x07'), std::string::npos) << list.out;

  const CliResult json = RunCli({"backups", "--json"}, "", {env});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_TRUE(Contains(json.out, "\"morseText\": \"A\\u009b2JB\"")) << json.out;
  EXPECT_TRUE(Contains(json.out, "p\\u202e1")) << json.out;
  ExpectNothingRaw(json.out, "backups --json");
}

// A plan's name that would reorder the line it is shown on is refused
// before any port is touched, and the refusal shows it escaped, on one port
// and on all.
TEST_F(CliTextEscapeTest, PlanNamesThatReorderTheLineAreRefusedEscaped) {
  const std::string name = "fox" + kOverride + "1xof";
  const std::string plan = dir_.Write(
      "plan.json", R"({"beacons": [{"name": ")" + name + R"(", "set": {"morseText": "A"}}]})");
  const CliResult prompt =
      RunCli({"fleet", plan, "--port", (dir_ / "ttyNone").string(), "--no-backup"}, "q\n");
  EXPECT_EQ(prompt.exitCode, 2) << prompt.err;
  EXPECT_TRUE(Contains(prompt.err, "name fox\\u202E1xof holds U+202E")) << prompt.err;
  ExpectNothingRaw(prompt.out + prompt.err, "fleet prompt");

  const std::string ported =
      dir_.Write("ported.json", R"({"beacons": [{"name": ")" + name + R"(", "port": ")" +
                                    (dir_ / "ttyNone").string() + R"("}]})");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fleet", ported, "--no-backup"},
        std::vector<std::string>{"fleet", ported, "--no-backup", "--json"}}) {
    const CliResult refused = RunCli(args);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_TRUE(Contains(refused.err, "fox\\u202E1xof")) << refused.err;
    ExpectNothingRaw(refused.err, "fleet refusal");
  }
}

// Arguments quoted back in a usage error are shown escaped too.
TEST_F(CliTextEscapeTest, UsageErrorsQuoteArgumentsEscaped) {
  const CliResult result = RunCli({"show", "a.lb1", "-g", "2", "\x1b[2J" + kCsi});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, "\\x1B[2J\\u009B")) << result.err;
  ExpectNothingRaw(result.err, "usage error");
}

}  // namespace
}  // namespace larkbeam::test
