// Backup names carry time, port, generation and Morse text in a form every
// file system takes, read back to what was written, and never overwrite an
// earlier backup; the listing is newest first and skips foreign files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "files/BackupStore.h"
#include "files/ConfigFile.h"

namespace larkbeam {
namespace {

namespace fs = std::filesystem;
using std::chrono::sys_days;
using namespace std::chrono_literals;

const BackupTime kWhen = sys_days{std::chrono::year{2026} / 12 / 12} + 16h + 53min + 7s;

struct NameCase {
  std::string port;
  std::string text;
  std::string expected;
};

class BackupNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupNameTest, IsSafeAndReadsBack) {
  const NameCase& c = GetParam();
  const std::string base = BackupBaseName(kWhen, c.port, DeviceGeneration::Gen2, c.text);
  EXPECT_EQ(base, c.expected);
  const auto parsed = ParseBackupName(base + ".lb1");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->when, kWhen);
  EXPECT_EQ(parsed->generation, DeviceGeneration::Gen2);
  EXPECT_EQ(parsed->counter, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, BackupNameTest,
    ::testing::Values(
        NameCase{"/dev/ttyUSB0", " MOE ", "2026-12-12_16-53-07Z_ttyUSB0_gen2_MOE"},
        NameCase{"COM3", " CQ DE F4ABC/P ", "2026-12-12_16-53-07Z_COM3_gen2_CQ-DE-F4ABC-P"},
        NameCase{"\\\\.\\COM12", "a_b", "2026-12-12_16-53-07Z_COM12_gen2_a-b"},
        NameCase{"/dev/ttyACM1", "X", "2026-12-12_16-53-07Z_ttyACM1_gen2_X"},
        // Ports their own name does not name alone carry a fingerprint of the whole name.
        NameCase{"/tmp/x/", "..\\..", "2026-12-12_16-53-07Z_tmp-x-cfdfa019_gen2_no-text"},
        NameCase{"/dev/pts/4", std::string("\xE9t\xE9\x01", 4),
                 "2026-12-12_16-53-07Z_4-95c5d228_gen2_t"},
        NameCase{"COM_3", "X", "2026-12-12_16-53-07Z_COM-3-8a373cc0_gen2_X"},
        NameCase{"", std::string(100, 'A'),
                 "2026-12-12_16-53-07Z_port-811c9dc5_gen2_" + std::string(40, 'A')}));

// Two ports never share a backup name, however alike their names: the same
// name in two folders, or long names alike in their first characters (a
// name part is cut at 32). (A bare name, as Windows names its ports, stands
// for itself.)
TEST(BackupStoreTest, NamesOfDifferentPortsDiffer) {
  const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port";
  const std::vector<std::string> ports = {"/tmp/a/fox",
                                          "/tmp/b/fox",
                                          "/dev/fox",
                                          "COM3",
                                          byId + "0",
                                          byId + "1",
                                          "/dev/" + std::string(40, 'x') + "1",
                                          "/dev/" + std::string(40, 'x') + "2"};
  std::set<std::string> names;
  for (const std::string& port : ports) {
    const std::string name = BackupBaseName(kWhen, port, DeviceGeneration::Gen2, "MOE");
    EXPECT_TRUE(names.insert(name).second) << port << " shares " << name;
    const auto parsed = ParseBackupName(name + ".lb1");
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_LE(parsed->port.size(), 32u) << name;
  }
}

// Names written by earlier versions, without a fingerprint, still list.
TEST(BackupStoreTest, EarlierNamesStillRead) {
  const auto parsed = ParseBackupName("2026-12-12_16-53-07Z_fox_gen1_MOE_3.lb1");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->port, "fox");
  EXPECT_EQ(parsed->counter, 3);
}

TEST(BackupStoreTest, ForeignNamesAreNotBackups) {
  for (const char* name : {"notes.txt", "config1.lb1", "2026-12-12_16-53-07Z_p_gen4_X.lb1",
                           "2026-13-12_16-53-07Z_p_gen2_X.lb1", "2026-12-12_16-53-07Z_p_gen2.lb1",
                           "2026-12-12_16-53-07Z_p_gen2_X_1.lb1", "2026-12-12_16-53-07Z_p_gen2_X"})
    EXPECT_FALSE(ParseBackupName(name).has_value()) << name;
}

class BackupFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("larkbeam-backups-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::optional<std::string> Save(BackupTime when, const Image& image) {
    std::string error;
    auto path = SaveBackup((folder_ / "backups").string(), image, when, "/dev/ttyUSB0",
                           FileOrigin{DeviceGeneration::Gen1, "", false}, " MOE ", error);
    EXPECT_TRUE(path.has_value()) << error;
    return path;
  }
  fs::path folder_;
};

TEST_F(BackupFolderTest, KeepsEveryBackupAndListsNewestFirst) {
  Image first{}, second{}, third{};
  first.fill(1);
  second.fill(2);
  third.fill(3);
  const auto a = Save(kWhen, first);
  const auto b = Save(kWhen, second);  // same second: a name of its own
  const auto c = Save(kWhen - 1h, third);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(*a, *b);
  std::ofstream(folder_ / "backups" / "README.txt") << "not a backup";
  const auto entries = ListBackups((folder_ / "backups").string());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, *b);
  EXPECT_EQ(entries[1].path, *a);
  EXPECT_EQ(entries[2].path, *c);
  EXPECT_EQ(entries[0].name.counter, 2);
  // The file holds the image exactly, behind the configuration file header,
  // and the record of its origin after it.
  ConfigFileContents kept;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ReadConfigFile(*a, kept, failure));
  EXPECT_EQ(kept.image, first);
  EXPECT_EQ(kept.origin.origin, (FileOrigin{DeviceGeneration::Gen1, "", false}));
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsReported) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "file") << "in the way";
  std::string error;
  EXPECT_FALSE(SaveBackup((folder_ / "file" / "backups").string(), Image{}, kWhen, "COM1",
                          FileOrigin{DeviceGeneration::Gen2, "", false}, "X", error));
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  EXPECT_TRUE(ListBackups((folder_ / "absent").string()).empty());
}

// Several writes at once (a fleet, two programs) back up into one folder in
// the same second under the same name: each gets a name of its own and keeps
// its own bytes; none replaces another.
TEST_F(BackupFolderTest, BackupsMadeAtOnceUnderOneNameAreAllKept) {
  constexpr int kThreads = 4;
  constexpr int kEach = 20;
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string>> paths(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        Image image{};
        image.fill(static_cast<std::uint8_t>(t * kEach + i));
        std::string error;
        const auto path = SaveBackup((folder_ / "backups").string(), image, kWhen, "/dev/ttyUSB0",
                                     FileOrigin{DeviceGeneration::Gen2, "", false}, "MOE", error);
        paths[t].push_back(path.value_or("failed: " + error));
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      const std::string& path = paths[t][i];
      distinct.insert(path);
      std::ifstream in(path, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      ASSERT_EQ(bytes.size(), 276u) << path;  // with its record of origin
      EXPECT_EQ(static_cast<unsigned char>(bytes[8]), t * kEach + i) << path << " was replaced";
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(ListBackups((folder_ / "backups").string()).size(),
            static_cast<std::size_t>(kThreads * kEach));
}

// Backups hold unlock codes: only their owner may read them, whatever the
// umask and however open the folder they land in is.
TEST_F(BackupFolderTest, BackupsAreReadableByTheirOwnerAlone) {
  const fs::path backups = folder_ / "backups";
  fs::create_directories(backups);
  fs::permissions(backups, fs::perms::all);
  for (const mode_t mask : {0000, 0022, 0077}) {
    const mode_t previous = ::umask(mask);
    const auto path = Save(kWhen, Image{});
    ::umask(previous);
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::status(*path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "umask " << mask;
  }
}

}  // namespace
}  // namespace larkbeam
