// What a write sends and what it asks, built for one generation without
// touching a beacon: the write plan builds with it before it writes, and a
// fleet's retry builds with it to tell whether a beacon already holds what
// the write would send (one rule for both).
#pragma once

#include <optional>
#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "device/ImageFit.h"

namespace larkbeam {

struct WriteSource;

struct WriteBuild {
  enum class Refusal { None, NotBuilt, MadeForOtherGeneration, DoesNotFit };
  Refusal refusal = Refusal::None;
  std::string detail;                       // NotBuilt: the builder's message
  std::optional<DeviceGeneration> madeFor;  // MadeForOtherGeneration: the file's layout
  bool autoStartSet = false;                // the autoStart rule changed the record
  ImageFit fit;              // what the fit check found (only of the changes over a base)
  BeaconConfig asked;        // the record asked for, cut where a cut is accepted
  Image outgoing{};          // the image to send
  ImageFit intentFit;        // what the intent check may foresee
  bool forcedBytes = false;  // a forced file of another layout: its bytes as they are
};

// `generation`: the beacon's, Gen1..Gen3.
WriteBuild BuildWrite(const WriteSource& source, DeviceGeneration generation, bool noLimit,
                      bool truncate);

}  // namespace larkbeam
