// The on-air model (see OnAir.h).
#include "fleet/OnAir.h"

#include <algorithm>

#include "config/ImageCodec.h"
#include "config/TxBand.h"
#include "device/ImageFit.h"
#include "fleet/MorseTiming.h"
#include "record/ConfigFields.h"

namespace larkbeam::fleet {
namespace {

// The encoders' lowest speed: a record below it is sent at it.
constexpr std::int32_t kLowestSpeed = 3;

// A field is carried when its bit mask for this generation has at least one set bit. A mask with
// no bits set means the layout has no place for the field.
bool Carried(DeviceGeneration generation, std::string_view field) {
  const ImageBits bits = FieldBits(generation, field);
  return std::any_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b != 0; });
}

// A negative value is clamped to 0 before scaling: Seconds(-5) is 0, and Seconds(2) is 2,000,000
// microseconds.
OnAirTime Seconds(std::int32_t value) { return std::max<OnAirTime>(value, 0) * kOnAirSecond; }
OnAirTime Minutes(std::int32_t value) { return std::max<OnAirTime>(value, 0) * kOnAirMinute; }

}  // namespace

BeaconConfig OnAirRecord(const BeaconConfig& config, DeviceGeneration generation, bool noLimit) {
  // Without a generation there is no layout to fit, so only the speed floor and the TX frequency
  // mapping are applied.
  if (generation == DeviceGeneration::None) {
    BeaconConfig held = config;
    held.speed = std::max(held.speed, kLowestSpeed);
    held.txFrequency = TxFrequencyForImage(held.txFrequency, noLimit);
    return held;
  }
  BeaconConfig held = FitImage(config, generation, noLimit).held;
  // The fit check keeps a lacking setting as given; the beacon has none.
  const BeaconConfig defaults;
  // Each field may name an int, float or flag member. Every member it names is reset to the value
  // of a default-constructed BeaconConfig.
  for (const record::Field& field : record::ConfigFields()) {
    if (Carried(generation, field.name)) continue;
    if (field.intMember) held.*field.intMember = defaults.*field.intMember;
    if (field.floatMember) held.*field.floatMember = defaults.*field.floatMember;
    if (field.flagMember) held.*field.flagMember = defaults.*field.flagMember;
  }
  return held;
}

OnAirTimings ReadOnAir(const BeaconConfig& held) {
  OnAirTimings timings;
  timings.initialDelay = Minutes(held.initialDelay);
  timings.loopTime = Seconds(held.loopTime);
  timings.preTonesDelay = Seconds(held.preTonesDelay);
  timings.tones = Seconds(held.tonesDuration);
  timings.totalRuntime = Minutes(held.totalRuntime);
  const MorseLength length = MorseUnits(held.morseText);
  // For example, "PARIS" is 43 units; at 20 wpm a dot is (120000 + 1) / 2 = 60000 microseconds, so
  // the Morse lasts 2,580,000 microseconds.
  timings.morse = length.units * MorseDotMicros(std::max(held.speed, kLowestSpeed));
  timings.estimate.randomSpeed = held.randomSpeed != 0;
  timings.estimate.randomTones = held.randomTones != 0;
  timings.estimate.randomMorse = held.randomMorse != 0;
  timings.estimate.unknownCharacter = length.unknownCharacter;
  return timings;
}

std::vector<OnAirWindow> OnAirWindows(const OnAirTimings& timings, OnAirTime horizon) {
  std::vector<OnAirWindow> windows;
  // Back to back when there is no loop time; nothing at all when a loop
  // would take no time (it would never end).
  const OnAirTime period = timings.loopTime > 0 ? timings.loopTime : timings.Transmission();
  if (period <= 0) return windows;
  OnAirTime end = horizon;
  // Total Runtime counts from the end of the Initial Delay: a 2 minute delay with a 10 minute
  // runtime ends at 12 minutes, unless the horizon comes first.
  if (timings.totalRuntime > 0) end = std::min(end, timings.initialDelay + timings.totalRuntime);
  const auto add = [&](OnAirTime start, OnAirTime length, OnAirTime cut, OnAirKind kind,
                       bool estimate) {
    // Clipping at `cut` keeps a window out of its next loop. A zero length, or a window clipped to
    // nothing, is dropped.
    const OnAirTime stop = std::min({start + length, cut, end});
    if (length > 0 && start < stop) windows.push_back({start, stop, kind, estimate});
  };
  for (OnAirTime loop = timings.initialDelay; loop < end; loop += period) {
    const OnAirTime next = loop + period;
    const OnAirTime tones = loop + timings.preTonesDelay;
    add(tones, timings.tones, next, OnAirKind::Tones, timings.estimate.Tones());
    // Morse starts right where the tones end, even when the tones were cut or were 0 long.
    add(tones + timings.tones, timings.morse, next, OnAirKind::Morse, timings.estimate.Morse());
  }
  return windows;
}

std::vector<OnAirWindow> DrawnWindows(const std::vector<OnAirWindow>& windows, OnAirTime resolution,
                                      bool joinKinds) {
  std::vector<OnAirWindow> drawn;
  for (const OnAirWindow& w : windows) {
    if (!drawn.empty()) {
      OnAirWindow& last = drawn.back();
      const bool narrow =
          joinKinds && (last.end - last.start < resolution || w.end - w.start < resolution);
      // A window is merged into the last one drawn when the gap between them is under one column.
      // With a 1 s column, a tones window at 10.5 s after Morse ending at 10 s is merged only if
      // `narrow` holds.
      if (w.start - last.end < resolution && (last.kind == w.kind || narrow)) {
        // The max keeps the later end, since the window being merged need not end after the last
        // one.
        last.end = std::max(last.end, w.end);
        last.estimate = last.estimate || w.estimate;
        continue;
      }
    }
    drawn.push_back(w);
  }
  return drawn;
}

}  // namespace larkbeam::fleet
