// Every file argument of every command, given something that is no file to
// read: a folder, a missing file, a FIFO that no program writes to, a device.
// Each is refused with a message naming it and exit status 2, before any port
// is opened; nothing aborts and nothing waits for a writer that never comes.
// Also: JSON inputs with a UTF-8 byte-order mark, and outputs that cannot be
// written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "CliSupport.h"

namespace larkbeam::test {
namespace {

struct BadFile {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // the path to give
};

struct Command {
  const char* name;
  // The arguments, with "@" where the bad file goes; "$" names a good plan,
  // "%" a good JSON configuration, in the same folder.
  std::vector<std::string> args;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

// Parameterised over each pair of command and bad file: the eight commands below times the four
// kinds of bad file give 32 cases.
class CliFileArgumentTest : public ::testing::TestWithParam<std::tuple<Command, BadFile>> {};

TEST_P(CliFileArgumentTest, IsRefusedNamingTheFile) {
  const auto& [command, bad] = GetParam();
  TempDir dir;
  // make runs in this case's own fresh folder, so each case gets its own FIFO and its own folder
  // to create.
  const std::string path = bad.make(dir);
  // The plan's port, ttyNone, is never created, so this plan is good but can open no port. If a
  // command got past the bad file and reached a port, stderr would hold "Could not open Com Port",
  // which the checks below rule out.
  const std::string plan = dir.Write("plan.json", R"({"beacons": [{"name": "a", "port": ")" +
                                                      (dir / "ttyNone").string() + R"("}]})");
  // An empty object is the default configuration: a valid other side for diff.
  const std::string json = dir.Write("config.json", "{}");
  std::vector<std::string> args;
  // Fills in the placeholders. "#" becomes out.lb1 in this folder, whose absence is checked at the
  // end; any other argument passes unchanged.
  for (const std::string& arg : command.args)
    args.push_back(arg == "@"   ? path
                   : arg == "$" ? plan
                   : arg == "%" ? json
                   : arg == "#" ? (dir / "out.lb1").string()
                                : arg);
  const CliResult result = RunCli(args);
  // Exit status 2 is the refusal; the message must name the exact path given.
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, path)) << result.err;
  // No "terminate" in stderr: the run did not end through an uncaught exception.
  EXPECT_FALSE(Contains(result.err, "terminate")) << result.err;
  EXPECT_FALSE(Contains(result.err, "Could not open Com Port")) << result.err;
  // No output file: encode was refused before it wrote anything.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.lb1"));
}

// Combine makes the cross product. The name generator joins the two names, for example
// "Encode_FifoWithoutWriter", and the PrintTo overloads above print a parameter by its name.
INSTANTIATE_TEST_SUITE_P(Inputs, CliFileArgumentTest,
                         ::testing::Combine(::testing::Values(
                                                Command{"FleetPlan", {"fleet", "@", "--no-backup"}},
                                                Command{"FleetReport",
                                                        {"fleet", "$", "--retry-failed", "@",
                                                         "--no-backup"}},
                                                Command{"DiffFirst", {"diff", "@", "%"}},
                                                Command{"DiffSecond",
                                                        {"diff", "-g", "2", "%", "@"}},
                                                Command{"Encode",
                                                        {"encode", "@", "-g", "2", "-o", "#"}},
                                                Command{
                                                    "WriteJson",
                                                    {"write", "--port", "/nonexistent/tty", "@"}},
                                                Command{"WriteFrom",
                                                        {"write", "--port", "/nonexistent/tty",
                                                         "--from", "@"}},
                                                Command{"Show", {"show", "@", "-g", "2"}}),
                                            ::
                                                testing::Values(BadFile{"Folder",
                                                                        [](const TempDir& dir) {
                                                                          // A folder with a .json name, so the extension alone
                                                                          // does not give it away.
                                                                          std::filesystem::
                                                                              create_directory(
                                                                                  dir /
                                                                                  "folder.json");
                                                                          return (dir /
                                                                                  "folder.json")
                                                                              .string();
                                                                        }},
                                                                BadFile{"Missing",
                                                                        [](const TempDir& dir) {
                                                                          // A path in the folder that is never created.
                                                                          return (dir / "none.json")
                                                                              .string();
                                                                        }},
                                                                BadFile{"FifoWithoutWriter",
                                                                        [](const TempDir& dir) {
                                                                          // A FIFO opened for reading waits until some program
                                                                          // opens it for writing. This case checks that the
                                                                          // command refuses it instead of waiting.
                                                                          const std::string fifo =
                                                                              (dir / "fifo.json")
                                                                                  .string();
                                                                          // EXPECT rather than ASSERT: gtest's ASSERT macros
                                                                          // can only be used in functions returning void, and
                                                                          // this lambda returns the path.
                                                                          EXPECT_EQ(
                                                                              mkfifo(fifo.c_str(),
                                                                                     0600),
                                                                              0);
                                                                          return fifo;
                                                                        }},
                                                                BadFile{"Device",
                                                                        [](const TempDir&) {
                                                                          // A device that exists and can be opened, yet is no
                                                                          // regular file.
                                                                          return std::string(
                                                                              "/dev/null");
                                                                        }})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A plan's "from" file is an input as well.
TEST(CliFileArgumentsTest, APlansFromFolderIsRefused) {
  // The plan's "from" is relative. The error must name the full path under this folder, so it is
  // resolved against the plan's folder.
  TempDir dir;
  std::filesystem::create_directory(dir / "event.lb1");
  const std::string plan = dir.Write(
      "plan.json", R"({"from": "event.lb1", "beacons": [{"name": "a", "port": "/nonexistent"}]})");
  const CliResult result = RunCli({"fleet", plan, "--no-backup"});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, (dir / "event.lb1").string())) << result.err;
}

// Outputs that can never hold the result are refused before the work (the
// beacon is not even opened); a FIFO no program reads fails at once instead
// of waiting for a reader.
TEST(CliFileArgumentsTest, OutputsThatCannotBeWrittenAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.lb1");
  const std::string folder = (dir / "folder.lb1").string();
  // The read is refused before its port (which does not exist anyway) is tried.
  const CliResult read = RunCli({"read", "--port", "/nonexistent/tty", "--output", folder});
  EXPECT_EQ(read.exitCode, 2) << read.err;
  EXPECT_TRUE(Contains(read.err, folder + " is a folder")) << read.err;
  EXPECT_FALSE(Contains(read.err, "Could not open Com Port")) << read.err;
  const CliResult encode = RunCli({"encode", "-g", "2", "-o", folder});
  EXPECT_EQ(encode.exitCode, 2) << encode.err;
  EXPECT_TRUE(Contains(encode.err, folder + " is a folder")) << encode.err;

  // A folder that is not there, or a file where the folder should be.
  for (const std::string& output :
       {(dir / "nodir" / "x.lb1").string(), (dir / "folder.lb1" / "x" / "y.lb1").string()}) {
    // Both outputs lie under a folder that is not there: "nodir", and "x" inside the real folder
    // folder.lb1.
    const CliResult nowhere = RunCli({"read", "--port", "/nonexistent/tty", "--output", output});
    EXPECT_EQ(nowhere.exitCode, 2) << nowhere.err;
    EXPECT_TRUE(Contains(nowhere.err, "--output: cannot create " + output)) << nowhere.err;
    EXPECT_TRUE(Contains(nowhere.err, "nothing was read")) << nowhere.err;
    EXPECT_FALSE(Contains(nowhere.err, "Could not open Com Port")) << nowhere.err;
    // encode refuses the same outputs, also with status 2.
    EXPECT_EQ(RunCli({"encode", "-g", "2", "-o", output}).exitCode, 2);
  }
  // Backups that cannot be kept: refused before a port is opened.
  const std::string blocker = dir.Write("blocker", "a file where the state folder should be");
  const std::string plan =
      dir.Write("plan.json", R"({"beacons": [{"name": "a", "port": "/nonexistent/tty"}]})");
  // XDG_STATE_HOME names a regular file, so no backup folder can be made under it. Backups are on,
  // since no --no-backup is given.
  const CliResult fleet = RunCli({"fleet", plan}, "", {"XDG_STATE_HOME=" + blocker});
  EXPECT_EQ(fleet.exitCode, 2) << fleet.err;
  EXPECT_TRUE(Contains(fleet.err, "cannot keep backups in " + blocker)) << fleet.err;
  // Nothing on stdout: no report rows, so no beacon was tried.
  EXPECT_TRUE(fleet.out.empty()) << fleet.out;

  const std::string fifo = (dir / "fifo.lb1").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Status 1, not the 2 of the refusals above: this failure comes when the output is written. The
  // test also needs the run to return rather than block.
  const CliResult unread = RunCli({"encode", "-g", "2", "-o", fifo});
  EXPECT_EQ(unread.exitCode, 1) << unread.err;
  EXPECT_TRUE(Contains(unread.err, fifo + ": no program reads this FIFO")) << unread.err;
}

// A JSON reader takes a NUL for the end of its input: whatever follows one
// would be ignored. Every JSON input refuses it, naming the file.
TEST(CliFileArgumentsTest, JsonWithANulIsRefused) {
  using namespace std::string_literals;
  TempDir dir;
  // The "s" literal keeps the NUL and the text after it, which a plain C string would cut off.
  // What follows the NUL is valid JSON that would change the value if it were read.
  const std::string json = dir.Write("config.json", "{\"speed\": 12}\0{\"speed\": 99}"s);
  const std::string plan =
      dir.Write("plan.json", R"({"beacons": [{"name": "a", "port": "/nonexistent/tty"}]})"
                             "\0, \"noLimit\": true"s);
  // A good plan, so that in the last command the report is the only input holding a NUL.
  const std::string good =
      dir.Write("good.json", R"({"beacons": [{"name": "a", "port": "/nonexistent/tty"}]})");
  const std::string report = dir.Write("report.json", "{\"beacons\": []}\0 more"s);
  const std::string out = (dir / "out.lb1").string();
  // Each command gets exactly one kind of NUL-bearing JSON input. diff gets the same file on both
  // sides.
  const std::vector<std::vector<std::string>> commands = {
      {"encode", json, "-g", "2", "-o", out},
      {"write", "--port", "/nonexistent/tty", json},
      {"diff", json, json},
      {"fleet", plan, "--no-backup"},
      {"fleet", good, "--retry-failed", report, "--no-backup"},
  };
  for (const auto& args : commands) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2) << args[0] << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, "a NUL byte at offset")) << args[0] << "\n" << result.err;
    EXPECT_FALSE(Contains(result.err, "Could not open Com Port")) << result.err;
  }
  // encode, the first command, left no output behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Some editors start every UTF-8 file with a byte-order mark.
TEST(CliFileArgumentsTest, JsonWithAByteOrderMarkIsAccepted) {
  TempDir dir;
  // The UTF-8 byte-order mark, bytes EF BB BF.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string json = dir.Write("config.json", bom + R"({"speed": 12})");
  const std::string out = (dir / "out.lb1").string();
  const CliResult encode = RunCli({"encode", json, "-g", "2", "-o", out});
  ASSERT_EQ(encode.exitCode, 0) << encode.err;
  // Reading the output back shows that the BOM file's speed, 12, took effect rather than the
  // default.
  EXPECT_TRUE(Contains(RunCli({"show", out, "-g", "2"}).out, "Speed: 12 WPM")) << out;
  // The same mark on standard input ("-") is accepted as well.
  EXPECT_EQ(RunCli({"encode", "-", "-g", "2", "-o", out}, bom + "{}").exitCode, 0);
  // A plan: accepted, so the run goes on to its (missing) port.
  const std::string plan =
      dir.Write("plan.json", bom + R"({"beacons": [{"name": "a", "port": "/nonexistent/tty"}]})");
  const CliResult fleet = RunCli({"fleet", plan, "--no-backup"});
  // Status 1 with the port error on stdout shows that the plan was parsed and the run went on to
  // open its port.
  EXPECT_EQ(fleet.exitCode, 1) << fleet.err;
  EXPECT_TRUE(Contains(fleet.out, "Could not open Com Port")) << fleet.out;
}

}  // namespace
}  // namespace larkbeam::test
