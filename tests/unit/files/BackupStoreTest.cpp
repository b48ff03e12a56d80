// Backup names carry time, port, generation and Morse text in a form every
// file system takes, read back to what was written, and never overwrite an
// earlier backup; the listing is newest first and skips foreign files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "files/BackupStore.h"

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
        NameCase{"/tmp/x/", "..\\..", "2026-12-12_16-53-07Z_tmp-x_gen2_no-text"},
        NameCase{"/dev/pts/4", std::string("\xE9t\xE9\x01", 4), "2026-12-12_16-53-07Z_4_gen2_t"},
        NameCase{"", std::string(100, 'A'),
                 "2026-12-12_16-53-07Z_port_gen2_" + std::string(40, 'A')}));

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
                           DeviceGeneration::Gen1, " MOE ", error);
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
  // The file holds the image exactly, behind the configuration file header.
  std::ifstream in(*a, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, std::string("LB14\x00\x01\x00\x00", 8) + std::string(256, '\x01'));
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsReported) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "file") << "in the way";
  std::string error;
  EXPECT_FALSE(SaveBackup((folder_ / "file" / "backups").string(), Image{}, kWhen, "COM1",
                          DeviceGeneration::Gen2, "X", error));
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  EXPECT_TRUE(ListBackups((folder_ / "absent").string()).empty());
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
