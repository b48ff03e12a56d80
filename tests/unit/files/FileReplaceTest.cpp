// Replacing files on a real folder: what happens to other hard links of the
// file replaced, and which paths count as the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileTestSupport.h"
#include "files/FileReplace.h"
#include "files/FileWriter.h"

namespace larkbeam {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The name given gets the new contents by rename, so the other names keep the
// old file whole rather than sharing a file that a failed write could cut.
TEST(FileReplaceTest, AHardLinkedFileIsReplacedUnderTheNameGivenOnly) {
  TempDir dir;
  const std::string named = dir.File("named.lb1");
  const std::string other = dir.File("other.lb1");
  WriteBytes(named, Bytes(264, 0x11));
  std::filesystem::create_hard_link(named, other);

  const Bytes fresh(264, 0x22);
  const ReplaceResult result = ReplaceFileSafely(named, fresh);

  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(ReadBytes(named), fresh);
  EXPECT_EQ(ReadBytes(other), Bytes(264, 0x11));
  EXPECT_EQ(std::filesystem::hard_link_count(named), 1u);
}

TEST(FileReplaceTest, SameFileMeansTheSameDeviceAndInode) {
  TempDir dir;
  const std::string file = dir.File("a.json");
  WriteBytes(file, Bytes(10, 0x33));
  WriteBytes(dir.File("copy.json"), Bytes(10, 0x33));
  std::filesystem::create_symlink("a.json", dir.File("link.json"));
  std::filesystem::create_hard_link(file, dir.File("hard.json"));
  std::filesystem::create_directory(dir.File("sub"));

  const struct {
    std::string other;
    bool same;
  } cases[] = {
      {file, true},
      {dir.File("link.json"), true},
      {dir.File("hard.json"), true},
      {dir.File("sub/../a.json"), true},
      {dir.File("copy.json"), false},  // equal bytes are not the same file
      {dir.File("missing.json"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(file, c.other), c.same) << c.other;
  EXPECT_FALSE(IsSameFile(dir.File("missing.json"), dir.File("missing.json")));
}

}  // namespace
}  // namespace larkbeam
