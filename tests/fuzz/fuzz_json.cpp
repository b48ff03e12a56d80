// Fuzzes the JSON configuration reader with arbitrary text. Besides not
// crashing, a text it accepts must survive a round trip: the record written
// back as JSON reads again to a record that is written identically.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzArtifacts.h"
#include "record/ConfigJson.h"
#include "record/ConfigSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  larkbeam::BeaconConfig config;
  std::string error;
  if (larkbeam::record::ApplyConfigJson(text, config, error)) {
    const std::string written = larkbeam::record::ConfigToJson(config);
    larkbeam::BeaconConfig again;
    if (!larkbeam::record::ApplyConfigJson(written, again, error)) std::abort();
    if (larkbeam::record::ConfigToJson(again) != written) std::abort();
  } else if (error.empty()) {
    std::abort();  // every refusal says why
  }
  // The same text as a --set argument goes through the per-field parsers.
  larkbeam::BeaconConfig set;
  larkbeam::record::ApplySetting(text, set, error);
  return 0;
}
