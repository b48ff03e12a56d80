// A configuration a user gives as one input: a configuration file's image,
// known by the file's magic (its layout judged apart: FileLayout.h), or a
// JSON configuration over the factory defaults. Read once, since a pipe
// cannot be read twice.
#pragma once

#include <string>
#include <string_view>

#include "config/BeaconConfig.h"
#include "files/ConfigFile.h"

namespace larkbeam {

struct GivenConfig {
  bool isImageFile = false;
  ConfigFileContents file;  // a configuration file's image and record
  BeaconConfig config;      // a JSON configuration's record
};

// False with what is wrong with `text`: a configuration file's status text,
// or the JSON reader's message.
bool ReadGivenConfig(std::string_view text, GivenConfig& given, std::string& problem);

}  // namespace larkbeam
