// The round trip through an image, field by field.
#include "device/ImageFit.h"

#include <string>

#include "config/ImageCodec.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"

namespace larkbeam {
using namespace record;
namespace {

std::string GenerationName(DeviceGeneration generation) {
  return "a generation " + std::to_string(static_cast<int>(generation)) + " beacon";
}

bool SameValue(const Field& field, const BeaconConfig& a, const BeaconConfig& b) {
  // Compared as numbers, so that -0 and 0 are one value.
  if (field.kind == FieldKind::Float) return a.*field.floatMember == b.*field.floatMember;
  return FieldToJson(field, a) == FieldToJson(field, b);
}

}  // namespace

ImageFit FitImage(const BeaconConfig& config, DeviceGeneration generation, bool noLimit) {
  ImageFit fit;
  BeaconConfig encoded = config;
  Image image{};
  const bool cut =
      EncodeByGeneration(generation, encoded, noLimit, image) == EncodeResult::Truncated;
  // Decoded over the given record and over the defaults: a field the layout
  // does not carry keeps whatever it was decoded over, so it differs.
  const auto length = static_cast<std::int32_t>(image.size());
  BeaconConfig back = config;
  DecodeByGeneration(generation, image, length, back);
  BeaconConfig overDefaults;
  DecodeByGeneration(generation, image, length, overDefaults);
  const BeaconConfig defaults;

  const std::string beacon = GenerationName(generation);
  const bool textCut = cut && back.morseText.size() < config.morseText.size();
  const bool tonesCut = cut && back.toneCount < config.toneCount;
  if (textCut) {
    fit.cuts.push_back("morseText: " + std::to_string(config.morseText.size()) +
                       " characters, but " + beacon + " holds at most " +
                       std::to_string(back.morseText.size()));
  }
  if (tonesCut) {
    fit.cuts.push_back("tones: " + std::to_string(config.toneCount) + " tones, but " + beacon +
                       " holds at most " + std::to_string(back.toneCount) +
                       (generation == DeviceGeneration::Gen1 ? " with this Morse text" : ""));
  }

  for (const Field& field : ConfigFields()) {
    const bool isText = field.kind == FieldKind::Text;
    const bool isTones = field.kind == FieldKind::Tones || field.name == "toneCount";
    if ((isText && textCut) || (isTones && tonesCut)) continue;
    const std::string given = FieldToJson(field, config);
    if (!SameValue(field, back, overDefaults)) {
      if (!SameValue(field, config, defaults))
        fit.warnings.push_back(std::string(field.name) + ": " + given + " given; " + beacon +
                               " has no such setting");
    } else if (!SameValue(field, config, back)) {
      fit.warnings.push_back(std::string(field.name) + ": " + given +
                             " given; the beacon will hold " + FieldToJson(field, back));
    }
  }

  fit.cutConfig = config;
  fit.cutConfig.morseText = back.morseText;
  fit.cutConfig.tones = back.tones;
  fit.cutConfig.toneCount = back.toneCount;
  if (!tonesCut) {
    fit.cutConfig.tones = config.tones;
    fit.cutConfig.toneCount = config.toneCount;
  }
  if (!textCut) fit.cutConfig.morseText = config.morseText;
  return fit;
}

}  // namespace larkbeam
