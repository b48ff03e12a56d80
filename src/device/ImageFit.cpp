// The round trip through an image, field by field.
#include "device/ImageFit.h"

#include <string>

#include "config/GenerationSettings.h"
#include "config/ImageCodec.h"
#include "record/ConfigDiff.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"

namespace larkbeam {
using namespace record;

// True as soon as any finding is a cut.
bool ImageFit::HasCuts() const {
  for (const FitFinding& finding : findings)
    if (finding.kind == FitFinding::Kind::Cut) return true;
  return false;
}

ImageFit FitImage(const BeaconConfig& config, DeviceGeneration generation, bool noLimit) {
  ImageFit fit;
  fit.generation = generation;
  using Kind = FitFinding::Kind;
  // The encoder works on a copy, so config stays as given for the comparisons below.
  BeaconConfig encoded = config;
  Image image{};
  const bool cut =
      EncodeByGeneration(generation, encoded, noLimit, image) == EncodeResult::Truncated;
  // Decoded over the given record: a field the layout does not carry keeps
  // its given value.
  const auto length = static_cast<std::int32_t>(image.size());
  BeaconConfig back = config;
  DecodeByGeneration(generation, image, length, back);
  const BeaconConfig defaults;

  // Text counts as cut only when the encoder reported truncation and the decoded text is shorter:
  // 40 characters given and 32 back gives a Cut finding from "40" to "32".
  const bool textCut = cut && back.morseText.size() < config.morseText.size();
  const bool tonesCut = cut && back.toneCount < config.toneCount;
  if (textCut) {
    fit.findings.push_back({Kind::Cut, "morseText", std::to_string(config.morseText.size()),
                            std::to_string(back.morseText.size())});
  }
  if (tonesCut) {
    fit.findings.push_back({Kind::Cut, "tones", std::to_string(config.toneCount),
                            std::to_string(back.toneCount), TextAndTonesShareArea(generation)});
  }

  for (const Field& field : ConfigFields()) {
    const bool isText = field.kind == FieldKind::Text;
    const bool isTones = field.kind == FieldKind::Tones || field.name == "toneCount";
    // Fields already reported as cut are skipped, so each change is reported once.
    if ((isText && textCut) || (isTones && tonesCut)) continue;
    const std::string given = FieldToJson(field, config);
    // A field the generation lacks is reported only when it differs from the default.
    if (!HasSetting(generation, field.name)) {
      // Given only when it is not the default: the record always holds a value.
      if (!SameFieldValue(field, config, defaults))
        fit.findings.push_back({Kind::NoSuchSetting, std::string(field.name), given, {}});
    } else if (!SameFieldValue(field, config, back)) {
      fit.findings.push_back(
          {Kind::Changed, std::string(field.name), given, FieldToJson(field, back)});
    }
  }

  fit.held = back;
  // cutConfig keeps the given record except where a cut happened: with the text cut and the tones
  // not, the text comes from back and the tones from config.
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
