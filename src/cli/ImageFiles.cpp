// Configuration files for the commands (see ImageFiles.h).
#include "cli/ImageFiles.h"

#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "config/Outcome.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileImage.h"
#include "files/InputFile.h"

namespace larkbeam::cli {

int ReadImageFile(Console& console, const std::string& path, Image& image) {
  std::string text, error;
  if (!ReadInputFile(path, kConfigFileSize, text, error))
    return UsageError(console, StatusText(Outcome::FileOpenFailed) + ": " + error);
  Outcome failure = Outcome::None;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (ParseConfigFile(bytes, image, failure)) return kExitOk;
  return Failure(console, path + ": " + StatusText(failure));
}

bool WriteImageFile(Console& console, const std::string& path, const Image& image) {
  std::string status;
  if (SaveImageFile(image, path, status)) return true;
  Failure(console, path + ": " + status);
  return false;
}

}  // namespace larkbeam::cli
