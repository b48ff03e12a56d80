// The identification table. Order matters: "Larkbeam-Dotrig" and "Larkbeam2"
// both begin with "Larkbeam" and must be tried before it.
#include "device/VersionClassifier.h"

namespace larkbeam {

namespace {

// Firmware that speaks an older protocol and must never be written to.
constexpr std::string_view kIncompatible = "Larkbeam-Dotrig v0.54";

struct Prefix {
  std::string_view text;
  DeviceGeneration generation;
};

constexpr Prefix kPrefixes[] = {
    {"Larkbeam-Dotrig", DeviceGeneration::Gen2}, {"Larkbeam2", DeviceGeneration::Gen2},
    {"Wenhalt", DeviceGeneration::Gen3},         {"Dotrig3", DeviceGeneration::Gen3},
    {"Larkbeam", DeviceGeneration::Gen1},
};

}  // namespace

VersionClass ClassifyVersion(std::string_view text) {
  for (const Prefix& prefix : kPrefixes) {
    if (!text.starts_with(prefix.text)) continue;
    if (prefix.text == "Larkbeam-Dotrig" && text.starts_with(kIncompatible)) {
      return {VersionClass::Kind::Incompatible, DeviceGeneration::None};
    }
    return {VersionClass::Kind::Recognised, prefix.generation};
  }
  return {};
}

}  // namespace larkbeam
