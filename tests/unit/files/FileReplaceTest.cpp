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

// Another program takes the name between the moment the new file's bytes
// are written and the moment it is named: the file it made stays, and the
// new file takes the next name.
class NameTakingWriter final : public FileWriter {
 public:
  NameTakingWriter(std::string taken) : taken_(std::move(taken)) {}
  bool Inspect(const std::string& p, Target& t, std::string& e) override {
    return real_.Inspect(p, t, e);
  }
  bool CheckWritable(const std::string& p, std::string& e) override {
    return real_.CheckWritable(p, e);
  }
  bool CheckCanCreate(const std::string& p, std::string& e) override {
    return real_.CheckCanCreate(p, e);
  }
  bool OpenExisting(const std::string& p, std::string& e) override {
    return real_.OpenExisting(p, e);
  }
  CreateResult CreateExclusive(const std::string& p, const std::string& like, bool ownerOnly,
                               std::string& e) override {
    return real_.CreateExclusive(p, like, ownerOnly, e);
  }
  bool Write(const std::uint8_t* b, std::size_t n, std::string& e) override {
    return real_.Write(b, n, e);
  }
  bool Close(std::string& e) override {
    const bool closed = real_.Close(e);
    WriteBytes(taken_, Bytes(3, 0x99));  // the other program, just now
    return closed;
  }
  bool Rename(const std::string& f, const std::string& t, std::string& e) override {
    return real_.Rename(f, t, e);
  }
  CreateResult MoveExclusive(const std::string& f, const std::string& t, std::string& e) override {
    return real_.MoveExclusive(f, t, e);
  }
  void Remove(const std::string& p) override { real_.Remove(p); }

 private:
  std::string taken_;
  FileWriter& real_ = SystemFileWriter();
};

TEST(WriteNewFileTest, ANameTakenMeanwhileIsNeverReplaced) {
  TempDir dir;
  const auto nameFor = [&](int attempt) { return dir.File("b_" + std::to_string(attempt)); };
  NameTakingWriter writer(nameFor(0));
  std::string error;
  const auto path = WriteNewFile(nameFor, 5, Bytes(264, 0x42), writer, error);
  ASSERT_TRUE(path.has_value()) << error;
  EXPECT_EQ(*path, nameFor(1));
  EXPECT_EQ(ReadBytes(nameFor(0)), Bytes(3, 0x99));
  EXPECT_EQ(ReadBytes(nameFor(1)), Bytes(264, 0x42));
  EXPECT_EQ(dir.Entries().size(), 2u);  // no temporary file left behind
}

TEST(WriteNewFileTest, EveryNameTakenFailsAndLeavesNothing) {
  TempDir dir;
  const auto nameFor = [&](int attempt) { return dir.File("b_" + std::to_string(attempt)); };
  for (int i = 0; i < 3; ++i) WriteBytes(nameFor(i), Bytes(1, static_cast<std::uint8_t>(i)));
  std::string error;
  EXPECT_FALSE(WriteNewFile(nameFor, 3, Bytes(264, 0x42), error).has_value());
  EXPECT_NE(error.find("no free name"), std::string::npos) << error;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadBytes(nameFor(i)), Bytes(1, static_cast<std::uint8_t>(i)));
  EXPECT_EQ(dir.Entries().size(), 3u);
}

// What can be told before any work: a folder that is not there or not a
// folder, and a path the system would cut at a NUL; nothing is created.
TEST(CanReplaceTest, RefusesTargetsThatCanNeverBeWritten) {
  TempDir dir;
  WriteBytes(dir.File("file"), Bytes(1, 0));
  const struct {
    std::string path;
    bool can;
    const char* says;
  } cases[] = {
      {dir.File("new.lb1"), true, ""},
      {dir.File("file"), true, ""},
      {dir.File("nodir/x.lb1"), false, "nodir"},
      {dir.File("file/x.lb1"), false, "Not a directory"},
      {dir.path().string(), false, "is a folder"},
      {dir.File(std::string("a.lb1\0x", 7)), false, "NUL"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CanReplace(c.path, error), c.can) << c.path << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_EQ(dir.Entries().size(), 1u);
  // Nor is a path with a NUL ever written.
  const ReplaceResult result = ReplaceFileSafely(dir.File(std::string("a.lb1\0x", 7)), Bytes(1, 0));
  EXPECT_FALSE(result);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(CanReplaceTest, AFolderThatMayNotBeWrittenIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  TempDir dir;
  std::filesystem::create_directory(dir.File("locked"));
  std::filesystem::permissions(
      dir.File("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(CanReplace(dir.File("locked/x.lb1"), error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace larkbeam
