// Where `larkbeam encode --output` puts a configuration file, on real files:
// odd targets (a device node, a FIFO, symbolic links) keep what they are, a
// temporary-looking neighbour is never touched, permissions are kept, the
// input is never overwritten, and a failed write leaves the old file whole.
// Every file the programs write goes through the same replacement.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliSupport.h"

namespace larkbeam::test {
namespace {

namespace fs = std::filesystem;

CliResult Encode(const std::string& output) {
  return RunCli({"encode", "-g", "2", "--set", "speed=17", "-o", output});
}

bool IsConfigFile(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  return bytes.size() == 276 && bytes.compare(0, 4, "LB14") == 0;  // with its record
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A device node is written in place. Root may make one of its own (the null
// device's numbers) and should: were it replaced, the machine's /dev/null
// would not be at stake. Other users cannot replace /dev/null anyway.
TEST(FileOutputTest, ADeviceNodeIsWrittenInPlaceAndStaysADevice) {
  TempDir dir;
  std::string device = (dir / "null").string();
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";

  const CliResult result = Encode(device);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  struct stat info {};
  ASSERT_EQ(::lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << device << " is no longer a device";
  EXPECT_EQ(info.st_rdev, makedev(1, 3));
}

TEST(FileOutputTest, AFifoIsWrittenInPlaceAndItsReaderGetsTheFile) {
  TempDir dir;
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open before the writer, without waiting for one: its open then succeeds.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  const CliResult result = Encode(fifo);
  std::string received;
  char buffer[512];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  ::close(reader);

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(received.size(), 276u);
  EXPECT_EQ(received.substr(0, 4), "LB14");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"pipe"});
}

// The link stays as it was; the file it names (through any chain of links,
// relative or absolute, existing or not yet) gets the configuration.
TEST(FileOutputTest, ASymbolicLinkStaysAndTheFileItNamesIsReplaced) {
  const struct {
    const char* name;
    bool targetExists;
    bool absolute;
    bool chain;  // link -> link -> file
  } cases[] = {
      {"relative", true, false, false},
      {"absolute", true, true, false},
      {"dangling", false, false, false},
      {"chain", true, false, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "config.lb1";
    if (c.targetExists) dir.Write("real/config.lb1", "old contents");
    const fs::path named = c.absolute ? target : fs::path("real/config.lb1");
    fs::create_symlink(named, dir / "link.lb1");
    fs::path output = dir / "link.lb1";
    if (c.chain) {
      fs::create_symlink("link.lb1", dir / "outer.lb1");
      output = dir / "outer.lb1";
    }

    const CliResult result = Encode(output.string());
    EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.lb1")) << c.name;
    EXPECT_EQ(fs::read_symlink(dir / "link.lb1"), named) << c.name;
    if (c.chain) {
      EXPECT_EQ(fs::read_symlink(dir / "outer.lb1"), "link.lb1");
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << c.name;
    EXPECT_TRUE(IsConfigFile(target)) << c.name;
    EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"config.lb1"}) << c.name;
  }
}

// Names a writer might once have used for its temporary file are the user's
// files like any other: left alone, and never written through when they are
// links.
TEST(FileOutputTest, FilesBesideTheTargetAreNeverTouched) {
  for (const char* neighbour : {"out.lb1.tmp", "out.lb1.part"}) {
    for (bool asLink : {false, true}) {
      TempDir dir;
      const std::string victim = dir.Write("victim", "precious");
      if (asLink)
        fs::create_symlink("victim", dir / neighbour);
      else
        dir.Write(neighbour, "precious");

      const CliResult result = Encode((dir / "out.lb1").string());
      EXPECT_EQ(result.exitCode, 0) << neighbour << "\n" << result.err;
      EXPECT_TRUE(IsConfigFile(dir / "out.lb1")) << neighbour;
      EXPECT_EQ(fs::is_symlink(dir / neighbour), asLink) << neighbour;
      EXPECT_EQ(ReadFile(dir / neighbour), "precious") << neighbour;
      EXPECT_EQ(ReadFile(victim), "precious") << neighbour;
      EXPECT_EQ(Entries(dir.Path()).size(), 3u) << neighbour;  // out.lb1, the neighbour, victim
    }
  }
}

// The file holds the unlock code: a private file stays private.
TEST(FileOutputTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  TempDir dir;
  for (mode_t mode : {0600, 0640, 0604}) {
    const std::string path = dir.Write("kept.lb1", "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const CliResult result = Encode(path);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsConfigFile(path));
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const CliResult result = Encode((dir / "new.lb1").string());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ModeOf(dir / "new.lb1"), 0666 & ~mask);
}

TEST(FileOutputTest, TheOutputIsNeverTheInputItIsMadeFrom) {
  TempDir dir;
  const std::string input = dir.Write("config.json", R"({"speed": 12})");
  fs::create_symlink("config.json", dir / "link.json");
  fs::create_hard_link(input, dir / "hard.json");
  for (const std::string& output :
       {input, (dir / "link.json").string(), (dir / "hard.json").string()}) {
    const CliResult result = RunCli({"encode", input, "-g", "2", "-o", output});
    EXPECT_EQ(result.exitCode, 2) << output << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, "nothing was written")) << result.err;
    EXPECT_EQ(ReadFile(input), R"({"speed": 12})") << output;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
}

// Files may not grow beyond 200 bytes in the run below (root too is bound by
// that), so the 264-byte file cannot be written.
TEST(FileOutputTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  TempDir dir;
  const std::string path = dir.Write("config.lb1", std::string(264, 'x'));

  struct rlimit previous {};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  struct rlimit small = previous;
  small.rlim_cur = 200;
  // Ignored, so that the write fails with an error rather than a signal.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  CliProcess process;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool started = process.Start({"encode", "-g", "2", "-o", path});
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_TRUE(started);
  const CliResult result = process.Wait();

  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "Failed to write data")) << result.err;
  EXPECT_TRUE(Contains(result.err, "File too large")) << result.err;
  EXPECT_EQ(ReadFile(path), std::string(264, 'x'));
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"config.lb1"});
}

}  // namespace
}  // namespace larkbeam::test
