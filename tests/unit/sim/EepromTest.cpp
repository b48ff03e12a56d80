// The virtual beacon's image file: only a regular file of exactly one image
// is taken; anything else is refused with a sentence, never an exception.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/Eeprom.h"

namespace larkbeam::sim {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory: mkdtemp replaces the XXXXXX in the buffer in place,
// so the string then names the directory it created.
struct EepromFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "larkbeam-eeprom-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // Removes the directory and everything made in it, the folder and the FIFO included.
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name, std::size_t size) {
    const fs::path path = dir / name;
    // The temporary stream closes at the end of the statement, so a file of size bytes of 0x5A is
    // complete before it is loaded.
    std::ofstream(path, std::ios::binary) << std::string(size, '\x5A');
    return path.string();
  }
};

TEST_F(EepromFileTest, TakesOnlyARegularFileOfOneImage) {
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  const fs::path fifo = dir / "fifo";
  // A FIFO exists by name but is not a regular file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    LoadResult result;
    std::string error;
  } cases[] = {
      {(dir / "none").string(), LoadResult::Missing, ""},
      {folder.string(), LoadResult::Invalid, folder.string() + " is not a regular file"},
      {fifo.string(), LoadResult::Invalid, fifo.string() + " is not a regular file"},
      {File("short", 255), LoadResult::Invalid, "holds 255 bytes, not an image of 256"},
      {File("long", 300), LoadResult::Invalid, "holds more bytes, not an image of 256"},
      {File("image", 256), LoadResult::Loaded, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Zero-filled, so byte 0 shows whether the load wrote into it: 0x5A only when the file was
    // taken.
    Image image{};
    std::string error;
    EXPECT_EQ(LoadImageFile(c.path, image, error), c.result);
    // The expected text need only occur somewhere within the error sentence.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(image[0], c.result == LoadResult::Loaded ? 0x5A : 0);  // untouched unless taken
  }
}

}  // namespace
}  // namespace larkbeam::sim
