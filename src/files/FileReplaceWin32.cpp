// The file writer over the Win32 file API. Paths are in the ANSI code page, as
// the file dialogs return them. Devices (NUL, CON, COM ports) and pipes are
// written in place; a symbolic link is followed to the file it names.
#include <windows.h>

#include <string>

#include "files/FileWriter.h"

namespace larkbeam {
namespace {

// Builds "what: reason" from the system's message for `code`. FormatMessageA returns the number of
// characters it stored, or 0 on failure, so `length` sizes the string exactly.
std::string Because(const std::string& what, DWORD code) {
  char text[256] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  // The trailing line break, spaces and final period are cut so that the reason ends the sentence:
  // "Access is denied.\r\n" becomes "cannot write X: Access is denied".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  // When the system has no message for the code, the number alone is shown.
  if (reason.empty()) reason = "error " + std::to_string(code);
  return what + ": " + reason;
}

// Returns the text before the last slash or backslash. "C:\\a\\b.txt" gives "C:\\a", and a bare
// "b.txt" gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A handle for looking at a file without reading or writing it.
HANDLE OpenForInfo(const std::string& path) {
  // Access 0 asks for neither read nor write rights, so a file that others hold open still opens.
  // Backup semantics lets a folder be opened too. Without FILE_FLAG_OPEN_REPARSE_POINT a link is
  // followed, so the handle is its target's.
  return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class Win32FileWriter final : public FileWriter {
 public:
  ~Win32FileWriter() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  bool Inspect(const std::string& path, Target& target, std::string& error) override {
    HANDLE handle = OpenForInfo(path);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      // Because links are followed, a link that leads to nothing also lands here. It is reported
      // as Missing, not as an error, so a new file is created.
      if (code == ERROR_FILE_NOT_FOUND) {
        target = {TargetKind::Missing, path};
        return true;
      }
      error = Because("cannot look at " + path, code);
      return false;
    }
    target = {TargetKind::Regular, path};
    BY_HANDLE_FILE_INFORMATION info;
    // Pipes, consoles and character devices are not disk files and are written in place.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      target.kind = TargetKind::Other;
    } else if (GetFileInformationByHandle(handle, &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      target.kind = TargetKind::Directory;
    } else {
      // GetFileAttributesA does not follow a link, so the reparse flag belongs to the path itself,
      // while `handle` already refers to the link's target.
      const DWORD attributes = GetFileAttributesA(path.c_str());
      char final[MAX_PATH * 2];
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const DWORD length =
            GetFinalPathNameByHandleA(handle, final, sizeof final, FILE_NAME_NORMALIZED);
        // When the buffer is too small the call returns the size it needs, which is at least
        // sizeof final. Only a name that fits replaces the path; otherwise the given path stays.
        if (length > 0 && length < sizeof final) target.path.assign(final, length);
      }
    }
    CloseHandle(handle);
    return true;
  }

  bool CheckWritable(const std::string& path, std::string& error) override {
    // Opening with write access and closing again tests sharing and permissions without changing
    // the file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = Because("cannot write " + path, GetLastError());
      return false;
    }
    CloseHandle(file);
    return true;
  }

  // Whether the folder may be written is the access control list's to say;
  // that it is there and a folder is checked.
  bool CheckCanCreate(const std::string& path, std::string& error) override {
    const std::string folder = FolderOf(path);
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      error = Because("cannot create " + path + ": the folder " + folder + " cannot be used",
                      GetLastError());
      return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      error = "cannot create " + path + ": " + folder + " is not a folder";
      return false;
    }
    return true;
  }

  bool OpenExisting(const std::string& path, std::string& error) override {
    // OPEN_EXISTING keeps the contents, so nothing is truncated. Sharing read alone lets others
    // read the file while it is open, but not write it.
    file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      error = Because("cannot write " + path, GetLastError());
      return false;
    }
    path_ = path;
    return true;
  }

  // `ownerOnly` needs nothing here: files under the user's profile
  // (%LOCALAPPDATA%) inherit its owner-only access control list.
  CreateResult CreateExclusive(const std::string& path, const std::string& like, bool /*ownerOnly*/,
                               std::string& error) override {
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (!like.empty()) {
      // The hidden, system, archive and not-indexed flags of the file being replaced carry over to
      // the new file; other attributes, read-only among them, do not. If `like` cannot be read,
      // the plain attributes stay.
      const DWORD old = GetFileAttributesA(like.c_str());
      if (old != INVALID_FILE_ATTRIBUTES)
        attributes |= old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    }
    // Share mode 0 keeps every other opener out until Close. CREATE_NEW fails rather than open
    // anything already at `path`.
    file_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      // Both codes mean the name is taken, so the caller may try another.
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return CreateResult::Exists;
      error = Because("cannot create a temporary file in " + FolderOf(path), code);
      return CreateResult::Failed;
    }
    path_ = path;
    return CreateResult::Created;
  }

  bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error) override {
    while (count > 0) {
      // WriteFile takes a DWORD count, so the data goes out in pieces of at most 0x10000000 bytes
      // (256 MiB).
      const DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
      DWORD written = 0;
      // A write that reports no bytes counts as a failure, so the loop cannot run forever.
      if (!WriteFile(file_, bytes, chunk, &written, nullptr) || written == 0) {
        error = Because("cannot write " + path_, GetLastError());
        return false;
      }
      // After a partial write the pointer moves past what was written, and the rest goes in the
      // next turn.
      bytes += written;
      count -= written;
    }
    return true;
  }

  bool Close(std::string& error) override {
    bool ok = true;
    // Only disk files have buffers to force out; a device or pipe is simply closed.
    if (GetFileType(file_) == FILE_TYPE_DISK && !FlushFileBuffers(file_)) {
      ok = false;
      error = Because("cannot write " + path_, GetLastError());
    }
    // The `&& ok` check keeps the flush error when both steps fail.
    if (!CloseHandle(file_) && ok) {
      ok = false;
      error = Because("cannot write " + path_, GetLastError());
    }
    // The handle is forgotten so that the destructor does not close it a second time.
    file_ = INVALID_HANDLE_VALUE;
    return ok;
  }

  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    // The C library's rename refuses an existing target.
    if (!MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = Because("cannot replace " + to, GetLastError());
      return false;
    }
    return true;
  }

  CreateResult MoveExclusive(const std::string& from, const std::string& to,
                             std::string& error) override {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return CreateResult::Created;
    const DWORD code = GetLastError();
    // Both codes mean `to` is taken, and `from` stays where it was.
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return CreateResult::Exists;
    error = Because("cannot create " + to, code);
    return CreateResult::Failed;
  }

  // A failed delete is ignored; nothing reports it.
  void Remove(const std::string& path) override { DeleteFileA(path.c_str()); }

 private:
  // INVALID_HANDLE_VALUE whenever no file is open. The destructor closes a handle still held here.
  HANDLE file_ = INVALID_HANDLE_VALUE;
  // The name used in the error messages of Write and Close.
  std::string path_;
};

}  // namespace

FileWriter& SystemFileWriter() {
  // thread_local gives each thread its own writer, and so its own open file.
  thread_local Win32FileWriter writer;
  return writer;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  HANDLE first = OpenForInfo(a);
  if (first == INVALID_HANDLE_VALUE) return false;
  HANDLE second = OpenForInfo(b);
  BY_HANDLE_FILE_INFORMATION one, two;
  // The volume serial number together with the file index identifies a file, so two paths, or a
  // link and its target, compare equal. If the second path does not open, the result is false.
  const bool same = second != INVALID_HANDLE_VALUE && GetFileInformationByHandle(first, &one) &&
                    GetFileInformationByHandle(second, &two) &&
                    one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
                    one.nFileIndexHigh == two.nFileIndexHigh &&
                    one.nFileIndexLow == two.nFileIndexLow;
  CloseHandle(first);
  // The first handle is closed in every case; the second only if it opened.
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  return same;
}

}  // namespace larkbeam
