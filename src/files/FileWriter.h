// The file writer: the few operating-system steps that replacing a file is
// made of (FileReplace.h puts them together). One implementation per platform
// (FileReplacePosix.cpp, FileReplaceWin32.cpp); a test can put a writer in
// between that makes any one step fail and check that the user's file
// survives, whoever runs the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace larkbeam {

enum class TargetKind {
  Missing,    // nothing there yet: a new file is created
  Regular,    // a regular file: replaced whole
  Directory,  // refused
  Other,      // a device, a FIFO, a terminal, an open descriptor: written in place
};

struct Target {
  TargetKind kind = TargetKind::Missing;
  // The path with symbolic links followed: the file that is replaced or
  // created. For TargetKind::Other it is the path as given.
  std::string path;
};

enum class CreateResult { Created, Exists, Failed };

// Each operation that can fail returns false (or Failed) and puts the reason,
// as a short sentence for the user, in `error`. One file is open at a time.
class FileWriter {
 public:
  virtual ~FileWriter() = default;

  // Follows symbolic links from `path` to the file they name and says what is
  // there. A link that leads to nothing names a new file.
  virtual bool Inspect(const std::string& path, Target& target, std::string& error) = 0;

  // True when the existing file `path` may be written (opened for writing
  // and closed again, nothing written).
  virtual bool CheckWritable(const std::string& path, std::string& error) = 0;

  // True when a new file `path` could be created: its folder exists, is a
  // folder and may be written to. Nothing is created.
  virtual bool CheckCanCreate(const std::string& path, std::string& error) = 0;

  // Opens an existing file or device for writing, without truncating it.
  virtual bool OpenExisting(const std::string& path, std::string& error) = 0;

  // Creates `path` and opens it, unless anything at all is there already
  // (a symbolic link included): then Exists, and nothing is touched. The new
  // file gets the permissions of the existing file `like` (and its owner, where
  // that is allowed), or with `like` empty the usual ones of a new file.
  // `ownerOnly` makes it readable and writable by its owner alone (0600,
  // whatever the umask and `like`) from the moment it exists.
  virtual CreateResult CreateExclusive(const std::string& path, const std::string& like,
                                       bool ownerOnly, std::string& error) = 0;

  virtual bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error) = 0;

  // Forces what was written to the disk (where the file has one) and closes.
  virtual bool Close(std::string& error) = 0;

  // Moves `from` over `to` in one step.
  virtual bool Rename(const std::string& from, const std::string& to, std::string& error) = 0;

  // Moves the closed file `from` to `to` in one step, unless anything at all
  // is at `to` already (a file made a moment ago by another program
  // included): then Exists, and both stay as they are. Never replaces.
  virtual CreateResult MoveExclusive(const std::string& from, const std::string& to,
                                     std::string& error) = 0;

  virtual void Remove(const std::string& path) = 0;
};

// The writer over the operating system.
FileWriter& SystemFileWriter();

// True when both paths name the same existing file (the same device and
// inode, links followed); false when either does not exist.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace larkbeam
