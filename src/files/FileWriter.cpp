// The standard file writer over the C library (see FileWriter.h).
#include "files/FileWriter.h"

namespace larkbeam {

StdioFileWriter::~StdioFileWriter() { Close(); }

bool StdioFileWriter::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

std::size_t StdioFileWriter::Write(const std::uint8_t* bytes, std::size_t count) {
  if (file_ == nullptr) return 0;
  return std::fwrite(bytes, 1, count, file_);
}

bool StdioFileWriter::Close() {
  if (file_ == nullptr) return false;
  // A full disk often shows only when the buffer is flushed, so the flush counts.
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed;
}

}  // namespace larkbeam
