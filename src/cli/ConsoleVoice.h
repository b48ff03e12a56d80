// The command-line tool's part of the shared words (words/): the options and
// commands only it can name, as data.
#pragma once

#include <string>

#include "words/PortWords.h"
#include "words/WriteWords.h"

namespace larkbeam::cli {

inline constexpr words::OpenHintVoice kConsoleOpenHints{
    false, "; ", "'larkbeam ports' lists the ports that can be opened",
    "'larkbeam ports' lists the ports that can be opened"};

// A write's words on the console. `sourceName` names the configuration file
// being written; `truncateOption`: the command has --truncate.
inline words::WriteVoice ConsoleWriteVoice(std::string sourceName = {},
                                           bool truncateOption = true) {
  words::WriteVoice voice;
  voice.sourceName = std::move(sourceName);
  if (truncateOption) voice.cutOption = "--truncate cuts it";
  voice.withoutBackup = " (--no-backup writes without one)";
  voice.forceOption = "--force writes its bytes anyway";
  voice.backupPlace = "kept in {backup}";
  voice.restoreCommand = "larkbeam write --port {port} --from {backup}";
  voice.program = "larkbeam";
  return voice;
}

}  // namespace larkbeam::cli
