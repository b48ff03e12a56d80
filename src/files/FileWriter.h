// Where a configuration file's bytes go. SaveConfigFile writes through this
// small seam so that a test can make a write fail part-way and check that the
// user's previous file survives. The standard writer uses the C library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace larkbeam {

class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Creates the file or truncates an existing one, for raw bytes. False on failure.
  virtual bool Open(const std::string& path) = 0;
  // Returns how many of the `count` bytes were written.
  virtual std::size_t Write(const std::uint8_t* bytes, std::size_t count) = 0;
  // True when everything written has reached the file.
  virtual bool Close() = 0;
};

class StdioFileWriter final : public FileWriter {
 public:
  ~StdioFileWriter() override;
  bool Open(const std::string& path) override;
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override;
  bool Close() override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace larkbeam
