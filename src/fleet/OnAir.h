// The on-air model: when a beacon transmits, read from its fields (not
// measured on a beacon). From the moment it is started, the beacon waits its
// Initial Delay (minutes); then every Loop Time (seconds) a loop begins: the
// Pre Tones Delay (seconds, silent), the tones for Tones Duration (seconds),
// then the Morse text at its Speed (MorseTiming.h). Total Runtime (minutes,
// counted from the end of the Initial Delay; 0: no end) ends it.
//
// Choices where the fields leave it open:
// - a transmission longer than its Loop Time is cut where the next loop
//   begins: a window never reaches into its own next loop;
// - a Loop Time of 0 (or less) has the loops follow one another with no pause;
// - Random Speed and Random Morse make the Morse window an estimate (taken at
//   the set speed and text), Random Tones the tones window, and so does a
//   character that has no Morse sign (counted as nothing);
// - a setting the beacon's generation has no place for acts as its factory
//   default (no delay, no end, nothing random): see OnAirRecord.
// Times are whole microseconds since the beacon was started.
#pragma once

#include <cstdint>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"

namespace larkbeam::fleet {

using OnAirTime = std::int64_t;  // microseconds
inline constexpr OnAirTime kOnAirSecond = 1'000'000;
inline constexpr OnAirTime kOnAirMinute = 60 * kOnAirSecond;

enum class OnAirKind { Tones, Morse };

// Why a beacon's times are only an estimate.
struct OnAirEstimate {
  bool randomSpeed = false;
  bool randomTones = false;
  bool randomMorse = false;
  bool unknownCharacter = false;  // a character of the text has no Morse sign
  bool Tones() const { return randomTones; }
  bool Morse() const { return randomSpeed || randomMorse || unknownCharacter; }
  bool Any() const { return Tones() || Morse(); }
};

// A beacon's timings as the model reads them from its record.
struct OnAirTimings {
  OnAirTime initialDelay = 0;
  OnAirTime loopTime = 0;  // 0: each loop follows the last at once
  OnAirTime preTonesDelay = 0;
  OnAirTime tones = 0;
  OnAirTime morse = 0;
  OnAirTime totalRuntime = 0;  // 0: no end
  OnAirEstimate estimate;

  // One loop's pre-tones delay, tones and Morse, uncut.
  OnAirTime Transmission() const { return preTonesDelay + tones + morse; }
  // The next loop begins before the transmission ends, and cuts it.
  bool LoopCutsTransmission() const { return loopTime > 0 && Transmission() > loopTime; }
};

struct OnAirWindow {
  OnAirTime start = 0;
  OnAirTime end = 0;  // after start
  OnAirKind kind = OnAirKind::Tones;
  bool estimate = false;
};

// The record as the beacon will hold it, for the model. With a generation:
// the record through that layout's image (the fit check's `held`), and each
// setting the layout has no place for at its factory default. Without one
// (a plan's beacons are not identified yet): the record as given, with what
// every layout does to it (a speed below 3 raised to 3, a TX frequency
// outside the band stored as 146.565 MHz unless `noLimit`).
BeaconConfig OnAirRecord(const BeaconConfig& config, DeviceGeneration generation, bool noLimit);

// The timings of a record as the beacon holds it (OnAirRecord). Negative
// times count as 0.
OnAirTimings ReadOnAir(const BeaconConfig& held);

// The beacon's windows on air that begin before `horizon`, in time order,
// each cut at the horizon.
std::vector<OnAirWindow> OnAirWindows(const OnAirTimings& timings, OnAirTime horizon);

// `windows` (in time order) as a picture shows them when `resolution` is the
// time one of its columns stands for: a window closer than that to the one
// before is drawn as part of it when both are of one kind, or, with
// `joinKinds`, when either is narrower than a column (its shade could not be
// seen); the first one's kind stays, and an estimate from either. With
// `joinKinds`, however many loops the windows hold, the picture gets at most
// about one window a column.
std::vector<OnAirWindow> DrawnWindows(const std::vector<OnAirWindow>& windows, OnAirTime resolution,
                                      bool joinKinds);

}  // namespace larkbeam::fleet
