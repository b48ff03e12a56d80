// Building a write (see WriteBuild.h).
#include "device/WriteBuild.h"

#include "config/ImageCodec.h"
#include "device/ImageEdit.h"
#include "device/WritePlan.h"
#include "record/ConfigDiff.h"
#include "record/ConfigFields.h"

namespace larkbeam {
namespace {

// Only what was changed over a base image is reported: its other bytes go out
// as the image holds them.
void KeepFindingsOfChanges(ImageFit& fit, const BeaconConfig& base, const BeaconConfig& changed) {
  std::erase_if(fit.findings, [&](const FitFinding& finding) {
    const record::Field* field = record::FindField(finding.field);
    return field != nullptr && record::SameFieldValue(*field, base, changed);
  });
}

}  // namespace

WriteBuild BuildWrite(const WriteSource& source, DeviceGeneration generation, bool noLimit,
                      bool truncate) {
  WriteBuild built;
  BeaconConfig config;
  std::optional<BeaconConfig> baseRecord;  // when the base image's bytes are kept
  if (source.baseImage) {
    const Image& base = *source.baseImage;
    const auto length = static_cast<std::int32_t>(base.size());
    if (source.baseIsFile) {
      // What the file asks is the file read in its own layout; forced
      // without one, it is taken for the beacon's.
      const DeviceGeneration layout = source.baseGeneration.value_or(generation);
      if (!SameLayout(layout, generation)) {
        if (!source.force) {
          built.refusal = WriteBuild::Refusal::MadeForOtherGeneration;
          built.madeFor = layout;
          return built;
        }
        built.forcedBytes = true;
      }
      DecodeByGeneration(layout, base, length, config);
      if (!built.forcedBytes) baseRecord = config;
    } else if (source.baseGeneration && SameLayout(*source.baseGeneration, generation)) {
      DecodeByGeneration(generation, base, length, config);
      baseRecord = config;
    }
  }
  const BeaconConfig fileRecord = config;
  if (source.build && !source.build(generation, config, built.detail)) {
    built.refusal = WriteBuild::Refusal::NotBuilt;
    return built;
  }
  if (built.forcedBytes) {
    // The bytes of another layout cannot be edited in this one.
    if (!record::DifferingFields(fileRecord, config).empty()) {
      built.refusal = WriteBuild::Refusal::NotBuilt;
      built.detail = "nothing can be set on top of a file made for another layout";
      return built;
    }
    built.outgoing = *source.baseImage;
    built.asked = config;
    built.intentFit = FitImage(config, generation, noLimit);
    // Only a setting the layout lacks is foreseen; the bytes are the file's.
    std::erase_if(built.intentFit.findings, [](const FitFinding& finding) {
      return finding.kind != FitFinding::Kind::NoSuchSetting;
    });
    return built;
  }

  // A beacon that neither listens nor starts by itself could not be started;
  // a base image that holds such a pair already is left as it is.
  const bool pairAsInBase = baseRecord && baseRecord->disableRx == config.disableRx &&
                            baseRecord->autoStart == config.autoStart;
  built.autoStartSet = !pairAsInBase && ApplyAutoStartRule(config);
  built.fit = FitImage(config, generation, noLimit);
  if (baseRecord) KeepFindingsOfChanges(built.fit, *baseRecord, config);
  if (built.fit.HasCuts()) {
    if (!truncate) {
      built.refusal = WriteBuild::Refusal::DoesNotFit;
      return built;
    }
    config = built.fit.cutConfig;
  }
  if (baseRecord) {
    built.outgoing = EditImage(*source.baseImage, config, generation, noLimit).image;
  } else {
    BeaconConfig encoded = config;
    EncodeByGeneration(generation, encoded, noLimit, built.outgoing);
  }
  built.asked = config;
  built.intentFit = FitImage(config, generation, noLimit);
  return built;
}

}  // namespace larkbeam
