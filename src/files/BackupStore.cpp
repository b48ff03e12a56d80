// Naming, writing and listing backups.
#include "files/BackupStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/ConfigFile.h"
#include "files/FileReplace.h"
#include "files/FileWriter.h"

namespace larkbeam {
namespace {

namespace fs = std::filesystem;

// Both ends of a backup name use this suffix: SaveBackup appends it, and ParseBackupName accepts a
// name only when it ends in it.
const std::string kExtension = std::string(".") + kConfigFileExtension;
// The 19-character stamp plus its 'Z'. ParseBackupName expects the '_' at this index and the port
// part right after it.
constexpr std::size_t kTimeLength = 20;  // "2026-12-12_16-53-07Z"
// Caps the whole port part, fingerprint included. A fingerprinted port keeps at most 32 - 8 - 1 =
// 23 characters of its last component.
constexpr std::size_t kMaxPortLength = 32;
constexpr std::size_t kMaxTextLength = 40;
// The bound handed to WriteNewFile for the names nameFor builds ("_2" upward).
constexpr int kMaxCounter = 999;

// '-' counts as a name character here, but FileNamePart still treats it as a separator, so "a--b"
// collapses to "a-b".
bool NamePartChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// FNV-1a: short, and the same on every platform and in every version.
std::string Fingerprint(const std::string& text) {
  // The standard FNV-1a 32-bit offset basis and prime, applied byte by byte to the unsigned value
  // of each char.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // "%08x" of a 32-bit value always gives exactly 8 hex digits, so the fingerprint is 8 characters
  // long and fits this buffer with its terminator.
  char hex[12];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return hex;
}

// A port in the folders where ports live, under a name that is a name part
// as it stands, is named by that name alone ("ttyUSB0", "COM3"); any other
// gets the fingerprint of its whole name, so that "/a/fox" and "/b/fox", or
// two long names alike in their first characters, never share a name.
std::string PortPart(const std::string& port) {
  // The empty prefix matches every port, so a bare "COM3" is tried as it stands. A name counts
  // only when FileNamePart leaves it unchanged: "/dev/ttyUSB0" gives "ttyUSB0", while
  // "/dev/serial/by-id/x" keeps a '/' and falls through to the fingerprint.
  for (const std::string_view folder : {"", "/dev/", "\\\\.\\"}) {
    if (!port.starts_with(folder)) continue;
    const std::string name = port.substr(folder.size());
    if (!name.empty() && FileNamePart(name, kMaxPortLength, "") == name) return name;
  }
  std::string last = port;
  // A trailing slash leaves the whole port as the component to cut down; the fingerprint still
  // tells such ports apart.
  const std::size_t slash = last.find_last_of("/\\");
  if (slash != std::string::npos && slash + 1 < last.size()) last = last.substr(slash + 1);
  const std::string print = Fingerprint(port);
  return FileNamePart(last, kMaxPortLength - print.size() - 1, "port") + "-" + print;
}

// Reads exactly `digits` decimal digits starting at `at`. It returns false on a short text or on
// any non-digit, so a partial number never passes.
bool ReadNumber(const std::string& text, std::size_t at, std::size_t digits, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Always returns at least one part, and empty parts are kept: "a__b" yields "a", "" and "b", so a
// missing field shows up as an empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

// A dash is written only before the next kept character and never first. As a result, leading and
// trailing runs vanish: "  M O E!" gives "M-O-E".
std::string FileNamePart(const std::string& text, std::size_t maxLength,
                         const std::string& fallback) {
  std::string out;
  bool pendingDash = false;
  for (char c : text) {
    if (!NamePartChar(c) || c == '-') {
      pendingDash = true;
      continue;
    }
    if (pendingDash && !out.empty()) out += '-';
    pendingDash = false;
    out += c;
  }
  // The cut can land on a dash or a dot, so the trimming happens after it.
  if (out.size() > maxLength) out.resize(maxLength);
  while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
  while (!out.empty() && out.front() == '.') out.erase(0, 1);
  return out.empty() ? fallback : out;
}

std::string FormatBackupTime(BackupTime when) {
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{when - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d UTC",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text;
}

std::string BackupBaseName(BackupTime when, const std::string& port, DeviceGeneration generation,
                           const std::string& morseText) {
  std::string stamp = FormatBackupTime(when);  // "2026-12-12 16:53:07 UTC"
  // Dropping " UTC" and swapping the space and the colons at their fixed positions turns
  // "2026-12-12 16:53:07" into "2026-12-12_16-53-07", which has no ':' in it.
  stamp = stamp.substr(0, 19);
  stamp[10] = '_';
  stamp[13] = '-';
  stamp[16] = '-';
  // The generation goes in as its number. '_' is never a name-part character, so the four fields
  // split back apart without ambiguity.
  return stamp + "Z_" + PortPart(port) + "_gen" + std::to_string(static_cast<int>(generation)) +
         "_" + FileNamePart(morseText, kMaxTextLength, "no-text");
}

std::optional<BackupName> ParseBackupName(const std::string& fileName) {
  if (fileName.size() <= kTimeLength + kExtension.size() ||
      fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!ReadNumber(fileName, 0, 4, year) || fileName[4] != '-' ||
      !ReadNumber(fileName, 5, 2, month) || fileName[7] != '-' ||
      !ReadNumber(fileName, 8, 2, day) || fileName[10] != '_' ||
      !ReadNumber(fileName, 11, 2, hour) || fileName[13] != '-' ||
      !ReadNumber(fileName, 14, 2, minute) || fileName[16] != '-' ||
      !ReadNumber(fileName, 17, 2, second) || fileName[19] != 'Z' || fileName[20] != '_')
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // date.ok() rejects days such as February 30. Seconds stop at 59.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // The part between the '_' at index 20 and the extension: "ttyUSB0_gen2_MOE", or
  // "ttyUSB0_gen2_MOE_2" when it carries a counter.
  const std::string rest =
      fileName.substr(kTimeLength + 1, fileName.size() - kTimeLength - 1 - kExtension.size());
  const std::vector<std::string> parts = Split(rest, '_');
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  BackupName name;
  name.when = std::chrono::sys_days(date) + std::chrono::hours(hour) +
              std::chrono::minutes(minute) + std::chrono::seconds(second);
  name.port = parts[0];
  // Only the single digits 1 to 3 are accepted; the digit's value is cast straight to
  // DeviceGeneration.
  if (parts[1].size() != 4 || parts[1].compare(0, 3, "gen") != 0 || parts[1][3] < '1' ||
      parts[1][3] > '3')
    return std::nullopt;
  name.generation = static_cast<DeviceGeneration>(parts[1][3] - '0');
  name.text = parts[2];
  if (parts.size() == 4) {
    // A counter must be 2 to 999999. The first backup of a second carries none, so "_1" is
    // rejected and the counter stays 1.
    if (parts[3].empty() || parts[3].size() > 6 ||
        !ReadNumber(parts[3], 0, parts[3].size(), name.counter) || name.counter < 2)
      return std::nullopt;
  }
  // An empty field, as in "_ttyUSB0__gen2" shapes, comes from a name BackupBaseName never makes,
  // since its fallbacks are never empty.
  if (name.port.empty() || name.text.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> SaveBackup(const std::string& folder, const Image& image,
                                      BackupTime when, const std::string& port,
                                      const FileOrigin& origin, const std::string& morseText,
                                      std::string& error) {
  std::error_code ec;
  const bool existed = fs::is_directory(folder, ec);
  if (!existed) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = folder + ": cannot be created: " + ec.message();
      return std::nullopt;
    }
    // Backups hold unlock codes: keep the folder to its owner, or keep none.
    fs::permissions(folder, fs::perms::owner_all, ec);
    if (ec) {
      error = folder + ": cannot be kept to its owner: " + ec.message();
      return std::nullopt;
    }
  }
  const std::string base = BackupBaseName(when, port, origin.generation, morseText);
  const auto nameFor = [&](int attempt) {
    // Built by appending: mingw's GCC 12 misreads the chained form as an overlapping copy.
    std::string name = base;
    // Attempt 0 is the bare base name and attempt 1 becomes "_2", matching the counter
    // ParseBackupName reads.
    if (attempt > 0) name.append(1, '_').append(std::to_string(attempt + 1));
    name.append(kExtension);
    return (fs::path(folder) / name).string();
  };
  // Backups hold unlock codes: readable by their owner alone.
  const auto bytes = ConfigFileBytes(image, origin);
  return WriteNewFile(nameFor, kMaxCounter, bytes, error, ReplaceOptions{.ownerOnly = true});
}

bool CheckBackupFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  fs::path existing = fs::path(folder);
  // symlink_status makes a dangling link count as existing; is_directory then follows it and
  // refuses it. The walk stops at the root or at a relative path's first component, so a relative
  // folder whose first component is missing is refused.
  while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_relative_path() &&
         existing.has_parent_path() && existing.parent_path() != existing)
    existing = existing.parent_path();
  if (!fs::is_directory(existing, ec)) {
    error = "cannot keep backups in " + folder + ": " + existing.string() + " is not a folder";
    return false;
  }
  // Within the folder a file is made and renamed; above it, folders.
  std::string why;
  // A probe name inside the nearest existing folder checks that a file could be created there.
  if (!SystemFileWriter().CheckCanCreate((existing / "backup").string(), why)) {
    error = "cannot keep backups in " + folder + ": " + why;
    return false;
  }
  return true;
}

UsableFolder UsableBackupFolder() {
  UsableFolder usable;
  const std::string folder = BackupFolder(usable.error);
  usable.named = !folder.empty();
  // `folder` is set only when the check passes; `error` holds the reason from whichever step
  // failed.
  if (usable.named && CheckBackupFolder(folder, usable.error)) usable.folder = folder;
  return usable;
}

std::vector<BackupEntry> ListBackups(const std::string& folder) {
  std::vector<BackupEntry> entries;
  std::error_code ec;
  // A folder that cannot be opened sets ec at once and yields an empty list. A later error ends
  // the scan with what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto name = ParseBackupName(it->path().filename().string());
    if (name) entries.push_back({it->path().string(), *name});
  }
  // Newest first; within one second the higher counter goes first, and the path breaks the
  // remaining ties so the order does not depend on the directory's.
  std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
    if (a.name.when != b.name.when) return a.name.when > b.name.when;
    if (a.name.counter != b.name.counter) return a.name.counter > b.name.counter;
    return a.path < b.path;
  });
  return entries;
}

}  // namespace larkbeam
