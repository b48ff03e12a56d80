// Field-by-field comparison of the beacon's image with the request.
#include "device/IntentCheck.h"

#include "config/ImageCodec.h"
#include "record/ConfigDiff.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"

namespace larkbeam {
using namespace record;

std::optional<IntentMismatch> CheckIntent(const Image& held, DeviceGeneration generation,
                                          const BeaconConfig& asked, const ImageFit& fit) {
  // Decoded over the defaults, not over the request: a field the layout does
  // not carry must not pass for held because it was asked (the fit check
  // names each such field the request gives).
  BeaconConfig beacon;
  if (DecodeByGeneration(generation, held, static_cast<std::int32_t>(held.size()), beacon) !=
      Outcome::ReadOk)
    return IntentMismatch{"image", "a configuration", "none that decodes"};
  for (const Field& field : ConfigFields()) {
    if (SameFieldValue(field, beacon, asked)) continue;
    const std::string holds = FieldToJson(field, beacon);
    const std::string wanted = FieldToJson(field, asked);
    bool foreseen = false;
    for (const FitFinding& finding : fit.findings) {
      if (finding.field != field.name) continue;
      foreseen = finding.kind == FitFinding::Kind::NoSuchSetting ||
                 (finding.kind == FitFinding::Kind::Changed && finding.held == holds);
    }
    if (!foreseen) return IntentMismatch{std::string(field.name), wanted, holds};
  }
  return std::nullopt;
}

std::string MismatchText(const IntentMismatch& mismatch) {
  return mismatch.field + ": asked " + mismatch.asked + ", the beacon holds " + mismatch.held;
}

}  // namespace larkbeam
