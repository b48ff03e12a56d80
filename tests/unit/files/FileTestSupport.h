// Helpers for the configuration file tests: a private temporary folder that is
// removed afterwards, whole-file reads and writes, a device over a fake serial
// driver, and a writer that fails part-way through a save.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FakeSerialDriver.h"
#include "device/BeaconDevice.h"
#include "files/FileWriter.h"
#include "serial/SerialPort.h"

namespace larkbeam::testing {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "larkbeam-files-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "-" + (info ? info->name() : "test");
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

  // Names of everything in the folder.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A well-formed file around `image`, with `extra` bytes after it.
inline Bytes FileBytes(const Image& image, std::size_t extra = 0) {
  Bytes bytes = {'L', 'B', '1', '4', 0x00, 0x01, 0x00, 0x00};
  bytes.insert(bytes.end(), image.begin(), image.end());
  bytes.insert(bytes.end(), extra, 0x77);
  return bytes;
}

// The one device, over a serial driver that is never used here.
struct DeviceUnderTest {
  test::FakeSerialDriver driver;
  SerialPort port{driver};
  BeaconDevice device{port};
};

// Passes everything to the standard writer, except that write number
// `shortWrite` (from 1) writes only half its bytes, and Close can be made to
// report a failure after closing.
class FailingWriter : public FileWriter {
 public:
  FailingWriter(int shortWrite, bool failClose) : shortWrite_(shortWrite), failClose_(failClose) {}

  bool Open(const std::string& path) override {
    openedPath = path;
    return real_.Open(path);
  }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    if (++writes_ == shortWrite_) return real_.Write(bytes, count / 2);
    return real_.Write(bytes, count);
  }
  bool Close() override { return real_.Close() && !failClose_; }

  std::string openedPath;

 private:
  StdioFileWriter real_;
  int writes_ = 0;
  int shortWrite_;
  bool failClose_;
};

}  // namespace larkbeam::testing
