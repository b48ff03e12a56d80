// The commands a front end gives the shell, and what the shell asks of the
// front end in return. Questions to the user (a file name, whether to write
// values the beacon will hold otherwise than typed) are asked by the front
// end, on its own terms and its own thread; the answer comes back as the same
// command with the answer in it. The shell itself never waits for a user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "ui/FormSnapshot.h"

namespace larkbeam::ui {

enum class Command { ReadVersion, ReadConfig, WriteConfig, Save, Load, Quit };

struct CommandRequest {
  Command command = Command::Quit;
  // The form as it stood when the command was given (for Save: when its
  // file name had been chosen).
  FormSnapshot form;
  // Save and Load: the file the user chose; none asks for it.
  std::optional<std::string> path;
  // Write Config: the user's answer to the values the beacon will hold
  // otherwise than typed (true: write them); none before the question.
  std::optional<bool> confirmed;
  // Load: the user's answer to which generation a file without a record of
  // it was made for (Gen1, or Gen2 for the shared layout); none before the
  // question.
  std::optional<DeviceGeneration> generation;
};

struct CommandReply {
  enum class Next {
    Done,          // nothing more to do
    AskSavePath,   // ask for a file to save to (defaultName), then send Save with it
    AskOpenPath,   // ask for a file to load, then send Load with it
    ConfirmWrite,  // show `changes`; send Write Config again with the user's answer
    // A file to load records no generation and makes sense in both layouts
    // or neither: show `changes` (how it reads in each) and send Load again
    // with the generation the user names, or nothing when cancelled.
    AskGeneration,
  };
  Next next = Next::Done;
  std::string defaultName;
  std::vector<std::string> changes;  // one line per field
};

}  // namespace larkbeam::ui
