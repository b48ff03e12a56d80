// The steps of a safe replacement (see FileReplace.h), the same on every
// platform; the writer does the system calls.
#include "files/FileReplace.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace larkbeam {
namespace {

ReplaceResult Failed(ReplaceResult::Failure failure, std::string error) {
  return ReplaceResult{failure, std::move(error)};
}

// A name beside `target` that no one else is likely to pick; it is created
// exclusively, so a name already taken only costs another try.
std::string TemporaryName(const std::string& target) {
  // Seeded once per thread, so names made on different threads come from separate generators.
  thread_local std::mt19937 random{std::random_device{}()};
  const std::filesystem::path path(target);
  char suffix[16];
  // Eight hex digits: mt19937 yields values below 2^32, so the text always fits the 16 bytes.
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name.append(suffix);
  // Example: out/a.lb1 gives out/.a.lb1.0000002a.tmp. Staying in the target's folder keeps the
  // later rename on one file system.
  return (path.parent_path() / name).string();
}

ReplaceResult WriteInPlace(const Target& target, std::span<const std::uint8_t> bytes,
                           FileWriter& writer) {
  std::string error;
  // An open failure means nothing was written.
  if (!writer.OpenExisting(target.path, error)) return Failed(ReplaceResult::Failure::Open, error);
  if (!writer.Write(bytes.data(), bytes.size(), error)) {
    std::string ignored;
    // The descriptor is still closed, but the error reported is the one from the write.
    writer.Close(ignored);
    return Failed(ReplaceResult::Failure::Write, error);
  }
  // Close can fail after every write has succeeded; that also counts as a failed write.
  if (!writer.Close(error)) return Failed(ReplaceResult::Failure::Write, error);
  return {};
}

// The system would read a path only up to a NUL, and write another file.
bool HasNul(const std::string& path, std::string& error) {
  if (path.find('\0') == std::string::npos) return false;
  error = path + ": the path holds a NUL byte";
  return true;
}

}  // namespace

ReplaceResult ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                FileWriter& writer, ReplaceOptions options) {
  std::string error;
  // Checked before Inspect, so no system call sees a cut path.
  if (HasNul(path, error)) return Failed(ReplaceResult::Failure::Open, error);
  Target target;
  // Inspect resolves symbolic links, so target.path names the file that is actually replaced and
  // may differ from `path`.
  if (!writer.Inspect(path, target, error)) return Failed(ReplaceResult::Failure::Open, error);
  switch (target.kind) {
    case TargetKind::Directory:
      return Failed(ReplaceResult::Failure::Open, target.path + " is a folder");
    case TargetKind::Other:
      // Devices, FIFOs and descriptor links are written directly, with no temporary file.
      return WriteInPlace(target, bytes, writer);
    case TargetKind::Regular:
      // A file the user may not write is not replaced behind his back
      // (renaming needs only the folder's permission).
      if (!writer.CheckWritable(target.path, error))
        return Failed(ReplaceResult::Failure::Open, error);
      break;
    case TargetKind::Missing:
      break;
  }

  // Only an existing regular file lends its permissions to the temporary file; an empty string
  // asks for a new file's usual ones.
  const std::string like = target.kind == TargetKind::Regular ? target.path : std::string();
  std::string temporary;
  CreateResult created = CreateResult::Exists;
  // Tries up to 100 fresh names while each one is taken; a Failed result stops at once with the
  // writer's error.
  for (int attempt = 0; attempt < 100 && created == CreateResult::Exists; ++attempt) {
    temporary = TemporaryName(target.path);
    created = writer.CreateExclusive(temporary, like, options.ownerOnly, error);
  }
  if (created == CreateResult::Exists)
    error = "cannot find a free temporary name beside " + target.path;
  if (created != CreateResult::Created) return Failed(ReplaceResult::Failure::Open, error);

  bool ok = writer.Write(bytes.data(), bytes.size(), error);
  std::string closeError;
  // Close runs even after a failed write so that the descriptor is released. Its error replaces
  // the reason only when the write itself succeeded, so the first failure is the one kept.
  const bool closed = writer.Close(closeError);
  if (ok && !closed) {
    ok = false;
    error = closeError;
  }
  // The rename happens only after the bytes are written and closed; until then the target is
  // untouched.
  if (ok) ok = writer.Rename(temporary, target.path, error);
  if (!ok) {
    // Every failure after the temporary file was created removes it, a failed rename included.
    writer.Remove(temporary);
    return Failed(ReplaceResult::Failure::Write, error);
  }
  return {};
}

std::optional<std::string> WriteNewFile(const std::function<std::string(int)>& nameFor,
                                        int attempts, std::span<const std::uint8_t> bytes,
                                        FileWriter& writer, std::string& error,
                                        ReplaceOptions options) {
  // The temporary file is made beside the first name, so every name nameFor returns has to lie in
  // that folder for the move to work.
  const std::string first = nameFor(0);
  if (HasNul(first, error)) return std::nullopt;
  std::string temporary;
  CreateResult created = CreateResult::Exists;
  for (int attempt = 0; attempt < 100 && created == CreateResult::Exists; ++attempt) {
    temporary = TemporaryName(first);
    created = writer.CreateExclusive(temporary, "", options.ownerOnly, error);
  }
  if (created == CreateResult::Exists) error = "cannot find a free temporary name beside " + first;
  if (created != CreateResult::Created) return std::nullopt;

  bool ok = writer.Write(bytes.data(), bytes.size(), error);
  std::string closeError;
  if (!writer.Close(closeError) && ok) {
    ok = false;
    error = closeError;
  }
  // Example: with attempts 3 and the first two names taken, MoveExclusive returns Exists twice and
  // the file ends up under nameFor(2). A Failed move clears ok and ends the loop with the writer's
  // error.
  for (int attempt = 0; ok && attempt < attempts; ++attempt) {
    const std::string name = attempt == 0 ? first : nameFor(attempt);
    switch (writer.MoveExclusive(temporary, name, error)) {
      case CreateResult::Created:
        return name;
      case CreateResult::Exists:
        continue;
      case CreateResult::Failed:
        ok = false;
        break;
    }
  }
  // Reached with ok still true only when every name was taken, including when attempts is zero or
  // less.
  if (ok) error = "no free name for " + first + " after " + std::to_string(attempts) + " tries";
  // The temporary file is removed on every path that returns no name.
  writer.Remove(temporary);
  return std::nullopt;
}

std::optional<std::string> WriteNewFile(const std::function<std::string(int)>& nameFor,
                                        int attempts, std::span<const std::uint8_t> bytes,
                                        std::string& error, ReplaceOptions options) {
  // Uses the calling thread's system writer.
  return WriteNewFile(nameFor, attempts, bytes, SystemFileWriter(), error, options);
}

bool CanReplace(const std::string& path, std::string& error) {
  if (HasNul(path, error)) return false;
  FileWriter& writer = SystemFileWriter();
  Target target;
  if (!writer.Inspect(path, target, error)) return false;
  // Mirrors the checks in ReplaceFileSafely without creating anything. A new file needs a usable
  // folder, and anything that is neither a file nor a folder passes, because it is written in
  // place.
  switch (target.kind) {
    case TargetKind::Directory:
      error = target.path + " is a folder";
      return false;
    case TargetKind::Regular:
      return writer.CheckWritable(target.path, error);
    case TargetKind::Missing:
      return writer.CheckCanCreate(target.path, error);
    case TargetKind::Other:
      break;
  }
  return true;
}

ReplaceResult ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                ReplaceOptions options) {
  return ReplaceFileSafely(path, bytes, SystemFileWriter(), options);
}

ReplaceResult ReplaceFileSafely(const std::string& path, std::string_view text) {
  // The text's chars are handed over unchanged as bytes, with default options.
  return ReplaceFileSafely(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace larkbeam
