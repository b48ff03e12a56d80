// Reading an input file over POSIX system calls (see InputFileSystem.h).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/InputFile.h"
#include "files/InputFileSystem.h"

namespace larkbeam {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads to the end or to `limit`. A pipe's writer may be slow: without data
// yet the read waits for it (the descriptor is non-blocking, so the wait is
// an explicit poll that ends when the writer writes or goes).
bool ReadAll(int fd, const std::string& path, std::size_t limit, std::string& bytes,
             std::string& error) {
  char buffer[65536];
  while (bytes.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd, POLLIN, 0};
      if (::poll(&wait, 1, -1) < 0 && errno != EINTR) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
      }
      continue;
    }
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ReadSystemFile(const std::string& path, std::size_t limit, std::string& bytes,
                    std::string& error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer that may never come.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    error = path + ": cannot be opened: " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (::fstat(file.get(), &info) != 0) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + " is a folder, not a file";
    return false;
  }
  if (S_ISREG(info.st_mode)) return ReadAll(file.get(), path, limit, bytes, error);
  if (!S_ISFIFO(info.st_mode)) {
    error = path + " is a device or socket, not a file";
    return false;
  }
  if (!ReadAll(file.get(), path, limit, bytes, error)) return false;
  if (bytes.empty()) {
    error = path + " is a FIFO or pipe with no writer (nothing came)";
    return false;
  }
  return true;
}

}  // namespace larkbeam
