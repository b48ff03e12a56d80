// The round trip through an image, field by field.
#include "device/ImageFit.h"

#include <string>

#include "config/ImageCodec.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"

namespace larkbeam {
using namespace record;
namespace {

bool SameValue(const Field& field, const BeaconConfig& a, const BeaconConfig& b) {
  // Compared as numbers, so that -0 and 0 are one value.
  if (field.kind == FieldKind::Float) return a.*field.floatMember == b.*field.floatMember;
  return FieldToJson(field, a) == FieldToJson(field, b);
}

}  // namespace

bool ImageFit::HasCuts() const {
  for (const FitFinding& finding : findings)
    if (finding.kind == FitFinding::Kind::Cut) return true;
  return false;
}

ImageFit FitImage(const BeaconConfig& config, DeviceGeneration generation, bool noLimit) {
  ImageFit fit;
  fit.generation = generation;
  using Kind = FitFinding::Kind;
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

  const bool textCut = cut && back.morseText.size() < config.morseText.size();
  const bool tonesCut = cut && back.toneCount < config.toneCount;
  if (textCut) {
    fit.findings.push_back({Kind::Cut, "morseText", std::to_string(config.morseText.size()),
                            std::to_string(back.morseText.size())});
  }
  if (tonesCut) {
    fit.findings.push_back(
        {Kind::Cut, "tones", std::to_string(config.toneCount), std::to_string(back.toneCount)});
  }

  for (const Field& field : ConfigFields()) {
    const bool isText = field.kind == FieldKind::Text;
    const bool isTones = field.kind == FieldKind::Tones || field.name == "toneCount";
    if ((isText && textCut) || (isTones && tonesCut)) continue;
    const std::string given = FieldToJson(field, config);
    if (!SameValue(field, back, overDefaults)) {
      if (!SameValue(field, config, defaults))
        fit.findings.push_back({Kind::NoSuchSetting, std::string(field.name), given, {}});
    } else if (!SameValue(field, config, back)) {
      fit.findings.push_back(
          {Kind::Changed, std::string(field.name), given, FieldToJson(field, back)});
    }
  }

  fit.held = back;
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
