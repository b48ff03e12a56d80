// Backups of beacon configurations: the image a beacon held before a write,
// kept as a configuration file in the user's state folder, with the record of
// its origin after it (FileOrigin.h). The name carries the generation too,
// with the time,
// the port and the beacon's Morse text, so that a person can tell backups
// apart at a glance:
//   2026-12-12_16-53-07Z_ttyUSB0_gen2_MOE.lb1
// Times are UTC. Port and text are cut to letters, digits, '.' and '-' (any
// other run becomes one '-'), so names are safe on every system. A port that
// its own name does not name alone (one in another folder than /dev, a name
// that had to be cut or changed) gets a fingerprint of its whole name, so
// that two ports never share a name:
//   2026-12-12_16-53-07Z_usb-FTDI-FT232R-USB-UAR-5c1e07a2_gen2_MOE.lb1
// A backup never replaces a file: a name that is taken, by an earlier backup
// of the same second or by another program a moment before, passes to "_2",
// "_3", ... before the extension.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "files/FileOrigin.h"

namespace larkbeam {

using BackupTime = std::chrono::sys_seconds;

// The folder backups go to: $XDG_STATE_HOME/larkbeam/backups (default
// ~/.local/state/larkbeam/backups); %LOCALAPPDATA%\larkbeam\backups on
// Windows. Empty, with the reason, when the environment names no home.
std::string BackupFolder(std::string& error);

// Letters, digits, '.' and '-' of `text`; every other run becomes one '-',
// with none at either end; at most `maxLength` characters; `fallback` when
// nothing is left.
std::string FileNamePart(const std::string& text, std::size_t maxLength,
                         const std::string& fallback);

// "2026-12-12_16-53-07Z_ttyUSB0_gen2_MOE" (no extension, no counter). The
// port is named by its last path component, with the fingerprint where that
// does not name it alone.
std::string BackupBaseName(BackupTime when, const std::string& port, DeviceGeneration generation,
                           const std::string& morseText);

struct BackupName {
  BackupTime when;
  std::string port;  // as in the name
  DeviceGeneration generation = DeviceGeneration::None;
  std::string text;  // as in the name
  int counter = 1;   // 1 for the first backup of its second
};
// Reads a file name made by BackupBaseName (with its counter and ".lb1").
std::optional<BackupName> ParseBackupName(const std::string& fileName);

// "2026-12-12 16:53:07 UTC".
std::string FormatBackupTime(BackupTime when);

// Writes `image` with its record of origin into `folder` (created when
// missing) under a name nothing holds yet; never replaces a file. Returns the
// path, or nothing with the reason in `error`.
std::optional<std::string> SaveBackup(const std::string& folder, const Image& image,
                                      BackupTime when, const std::string& port,
                                      const FileOrigin& origin, const std::string& morseText,
                                      std::string& error);

// Whether backups can be kept in `folder`, checked before any beacon is
// touched: the folder, or the nearest of its parents that exists when it is
// still to be made, must be a folder that may be written. False with the
// reason. Nothing is created.
bool CheckBackupFolder(const std::string& folder, std::string& error);

// BackupFolder() checked by CheckBackupFolder, as every front end checks it
// before a write: `folder` empty with `error` when none can be used, `named`
// telling a folder that can never hold backups from an environment that
// names no home.
struct UsableFolder {
  std::string folder;
  bool named = false;
  std::string error;
};
UsableFolder UsableBackupFolder();

struct BackupEntry {
  std::string path;
  BackupName name;
};
// The backups in `folder`, newest first; other files are left out. An
// absent folder holds none.
std::vector<BackupEntry> ListBackups(const std::string& folder);

}  // namespace larkbeam
