// The file writer over POSIX system calls (Linux). Descriptor links under
// /proc (what /dev/stdout and /dev/fd/N lead to) name an open descriptor, not
// a file: whatever they reach is written in place, so that `--output
// /dev/stdout` appends to the file or pipe the shell opened rather than
// replacing a file behind the shell's back.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/FileWriter.h"

namespace larkbeam {
namespace {

constexpr long kProcFilesystem = 0x9fa0;  // PROC_SUPER_MAGIC
constexpr int kMaxLinks = 40;             // as the kernel's own limit

std::string Because(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

std::string ParentOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

bool OnProcFilesystem(const std::string& path) {
  struct statfs info;
  return ::statfs(path.c_str(), &info) == 0 && info.f_type == kProcFilesystem;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the
// program before it could report the failure. The signal is held back around
// the write and a SIGPIPE it caused is taken off the thread again; EPIPE then
// says what happened.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
  }
  ~SigpipeHeld() {
    if (!held_) return;
    if (!wasPending_) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
  bool held_ = false;
};

// A new name reaches the disk with its folder.
void SyncFolderOf(const std::string& path) {
  const int folder = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

class PosixFileWriter final : public FileWriter {
 public:
  ~PosixFileWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Inspect(const std::string& path, Target& target, std::string& error) override {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
      struct stat info;
      if (::lstat(current.c_str(), &info) != 0) {
        if (errno != ENOENT) {
          error = Because("cannot look at " + current, errno);
          return false;
        }
        target = {TargetKind::Missing, current};
        return true;
      }
      if (!S_ISLNK(info.st_mode)) {
        target.path = current;
        target.kind = S_ISREG(info.st_mode)   ? TargetKind::Regular
                      : S_ISDIR(info.st_mode) ? TargetKind::Directory
                                              : TargetKind::Other;
        return true;
      }
      if (OnProcFilesystem(ParentOf(current))) {
        target = {TargetKind::Other, current};
        return true;
      }
      char link[4096];
      const ssize_t length = ::readlink(current.c_str(), link, sizeof link - 1);
      if (length < 0) {
        error = Because("cannot follow the link " + current, errno);
        return false;
      }
      const std::filesystem::path next(std::string(link, static_cast<std::size_t>(length)));
      current = next.is_absolute() ? next.string()
                                   : (std::filesystem::path(ParentOf(current)) / next).string();
    }
    error = Because("cannot follow " + path, ELOOP);
    return false;
  }

  bool CheckWritable(const std::string& path, std::string& error) override {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error = Because("cannot write " + path, errno);
      return false;
    }
    ::close(fd);
    return true;
  }

  bool CheckCanCreate(const std::string& path, std::string& error) override {
    const std::string folder = ParentOf(path);
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
      error =
          Because("cannot create " + path + ": the folder " + folder + " cannot be used", errno);
      return false;
    }
    if (!S_ISDIR(info.st_mode)) {
      error = "cannot create " + path + ": " + folder + " is not a folder";
      return false;
    }
    // The temporary file is created there and renamed: both need write and search.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      error = Because("cannot create a file in " + folder, errno);
      return false;
    }
    return true;
  }

  bool OpenExisting(const std::string& path, std::string& error) override {
    // O_NONBLOCK: a FIFO that no program reads is refused (ENXIO) instead of
    // waiting for a reader forever; the writes themselves then block as usual.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      error = errno == ENXIO ? "cannot write " + path + ": no program reads this FIFO"
                             : Because("cannot write " + path, errno);
      return false;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    path_ = path;
    return true;
  }

  CreateResult CreateExclusive(const std::string& path, const std::string& like, bool ownerOnly,
                               std::string& error) override {
    struct stat old;
    if (!like.empty() && ::stat(like.c_str(), &old) != 0) {
      error = Because("cannot look at " + like, errno);
      return CreateResult::Failed;
    }
    // O_EXCL with O_NOFOLLOW: a file or link someone left under this name is
    // never opened, let alone written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          like.empty() && !ownerOnly ? 0666 : 0600);
    if (fd < 0) {
      if (errno == EEXIST) return CreateResult::Exists;
      error = Because("cannot create a temporary file in " + ParentOf(path), errno);
      return CreateResult::Failed;
    }
    if (ownerOnly) {
      // Created 0600 less the umask: set exactly 0600 before a byte is written.
      if (::fchmod(fd, 0600) != 0) {
        error = Because("cannot make " + path + " private to its owner", errno);
        ::close(fd);
        ::unlink(path.c_str());
        return CreateResult::Failed;
      }
    } else if (!like.empty()) {
      // The owner first: changing it may clear the set-id bits. Only root may
      // give a file away, so for others this keeps their own ownership.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // the new file stays the user's own
      }
      if (::fchmod(fd, old.st_mode & 07777) != 0) {
        error = Because("cannot give " + path + " the permissions of " + like, errno);
        ::close(fd);
        ::unlink(path.c_str());
        return CreateResult::Failed;
      }
    }
    fd_ = fd;
    path_ = path;
    return CreateResult::Created;
  }

  bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error) override {
    SigpipeHeld held;
    while (count > 0) {
      const ssize_t written = ::write(fd_, bytes, count);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = Because("cannot write " + path_, errno);
        return false;
      }
      bytes += written;
      count -= static_cast<std::size_t>(written);
    }
    return true;
  }

  bool Close(std::string& error) override {
    // Devices, FIFOs and terminals have no disk to reach.
    bool ok = ::fsync(fd_) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS;
    if (!ok) error = Because("cannot write " + path_, errno);
    if (::close(fd_) != 0 && errno != EINTR && ok) {
      ok = false;
      error = Because("cannot write " + path_, errno);
    }
    fd_ = -1;  // closed even when close() reports an error
    return ok;
  }

  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      error = Because("cannot replace " + to, errno);
      return false;
    }
    SyncFolderOf(to);
    return true;
  }

  CreateResult MoveExclusive(const std::string& from, const std::string& to,
                             std::string& error) override {
    // A hard link is made only where nothing is; the temporary name then goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      SyncFolderOf(to);
      return CreateResult::Created;
    }
    if (errno == EEXIST) return CreateResult::Exists;
#ifdef RENAME_NOREPLACE
    // File systems without hard links (FAT, some network ones): the kernel's
    // own rename that refuses to replace.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolderOf(to);
      return CreateResult::Created;
    }
    if (errno == EEXIST) return CreateResult::Exists;
    if (errno != EINVAL && errno != ENOSYS) {
      error = Because("cannot create " + to, errno);
      return CreateResult::Failed;
    }
#endif
    // Neither (the browser's file system): the name is claimed with an empty
    // file made exclusively, which the file itself then replaces.
    const int claim =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) {
      if (errno == EEXIST) return CreateResult::Exists;
      error = Because("cannot create " + to, errno);
      return CreateResult::Failed;
    }
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) != 0) {
      error = Because("cannot create " + to, errno);
      ::unlink(to.c_str());
      return CreateResult::Failed;
    }
    SyncFolderOf(to);
    return CreateResult::Created;
  }

  void Remove(const std::string& path) override { ::unlink(path.c_str()); }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

FileWriter& SystemFileWriter() {
  thread_local PosixFileWriter writer;
  return writer;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace larkbeam
