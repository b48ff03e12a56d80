// The last step of every write: what the beacon holds, decoded in its own
// layout, compared field by field with the record the user asked for. A
// byte-for-byte read-back only proves that the beacon holds what was sent;
// this proves that what was sent is what was asked. A field may differ from
// the asked value only as the fit check said it would (a value the layout
// holds otherwise, a setting the generation lacks), which the user was shown
// before the write.
#pragma once

#include <optional>
#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "device/ImageFit.h"

namespace larkbeam {

// The first field the beacon holds otherwise than asked. Values are in the
// record's JSON form.
struct IntentMismatch {
  std::string field;
  std::string asked;
  std::string held;
};

// `held` is the image read back from a beacon of `generation`; `fit` is the
// fit check of `asked` for that generation.
std::optional<IntentMismatch> CheckIntent(const Image& held, DeviceGeneration generation,
                                          const BeaconConfig& asked, const ImageFit& fit);

// "morseText: asked \"MOEAB\", the beacon holds \"MOEABYZ\"".
std::string MismatchText(const IntentMismatch& mismatch);

}  // namespace larkbeam
