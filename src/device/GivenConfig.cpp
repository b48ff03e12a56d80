// Reading a given configuration (see GivenConfig.h).
#include "device/GivenConfig.h"

#include <span>

#include "record/ConfigJson.h"

namespace larkbeam {

bool ReadGivenConfig(std::string_view text, GivenConfig& given, std::string& problem) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  given.isImageFile = LooksLikeConfigFileBytes(bytes);
  if (!given.isImageFile) return record::ApplyConfigJson(text, given.config, problem);
  // The format is checked now; the decode follows once the layout is known.
  Outcome failure = Outcome::None;
  if (ParseConfigFile(bytes, given.file, failure)) return true;
  problem = StatusText(failure);
  return false;
}

}  // namespace larkbeam
