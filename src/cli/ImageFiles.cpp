// Configuration files for the commands (see ImageFiles.h).
#include "cli/ImageFiles.h"

#include "cli/CommandSupport.h"
#include "config/Outcome.h"
#include "files/ConfigFile.h"
#include "files/FileReplace.h"

namespace larkbeam::cli {

bool ReadImageFile(Console& console, const std::string& path, Image& image) {
  Outcome failure = Outcome::None;
  if (ReadConfigFile(path, image, failure)) return true;
  Failure(console, path + ": " + StatusText(failure));
  return false;
}

bool WriteImageFile(Console& console, const std::string& path, const Image& image) {
  const ReplaceResult result = ReplaceFileSafely(path, ConfigFileBytes(image));
  if (result) return true;
  Failure(console, path + ": " + StatusText(SaveOutcome(result)) + " (" + result.error + ")");
  return false;
}

}  // namespace larkbeam::cli
