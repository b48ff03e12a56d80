// Helpers for the file tests: a private temporary folder that is removed
// afterwards, whole-file reads and writes, a device over a fake serial driver,
// and a file writer that fails at a chosen step.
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

// The system's writer, except that one step fails: a Write writes half its
// bytes first, a Close closes first, and the others do nothing before failing.
enum class FaultyStep { Inspect, CheckWritable, OpenExisting, Create, Write, Close, Rename };

class FaultyWriter final : public FileWriter {
 public:
  explicit FaultyWriter(FaultyStep step) : step_(step) {}

  bool Inspect(const std::string& path, Target& target, std::string& error) override {
    if (step_ == FaultyStep::Inspect) return Fail(error);
    return real_.Inspect(path, target, error);
  }
  bool CheckWritable(const std::string& path, std::string& error) override {
    if (step_ == FaultyStep::CheckWritable) return Fail(error);
    return real_.CheckWritable(path, error);
  }
  bool CheckCanCreate(const std::string& path, std::string& error) override {
    return real_.CheckCanCreate(path, error);
  }
  bool OpenExisting(const std::string& path, std::string& error) override {
    if (step_ == FaultyStep::OpenExisting) return Fail(error);
    return real_.OpenExisting(path, error);
  }
  CreateResult CreateExclusive(const std::string& path, const std::string& like, bool ownerOnly,
                               std::string& error) override {
    if (step_ == FaultyStep::Create) {
      Fail(error);
      return CreateResult::Failed;
    }
    created.push_back(path);
    return real_.CreateExclusive(path, like, ownerOnly, error);
  }
  bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error) override {
    if (step_ != FaultyStep::Write) return real_.Write(bytes, count, error);
    real_.Write(bytes, count / 2, error);
    return Fail(error);
  }
  bool Close(std::string& error) override {
    const bool closed = real_.Close(error);
    return step_ == FaultyStep::Close ? Fail(error) : closed;
  }
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (step_ == FaultyStep::Rename) return Fail(error);
    return real_.Rename(from, to, error);
  }
  CreateResult MoveExclusive(const std::string& from, const std::string& to,
                             std::string& error) override {
    if (step_ == FaultyStep::Rename) {
      Fail(error);
      return CreateResult::Failed;
    }
    return real_.MoveExclusive(from, to, error);
  }
  void Remove(const std::string& path) override { real_.Remove(path); }

  std::vector<std::string> created;  // every temporary file it was asked to create

 private:
  static bool Fail(std::string& error) {
    error = "injected fault";
    return false;
  }

  FaultyStep step_;
  FileWriter& real_ = SystemFileWriter();
};

}  // namespace larkbeam::testing
