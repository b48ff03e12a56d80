// The on-air rule of the plan check (see OnAirCheck.h).
#include "fleet/OnAirCheck.h"

#include <algorithm>

#include "fleet/OnAirText.h"

namespace larkbeam::fleet {
namespace {

// Why a beacon's times are an estimate, in the dialog's words.
std::string EstimateWhy(const OnAirEstimate& estimate) {
  // Reasons are gathered in a fixed order (speed, tones, Morse, unknown character), so the same
  // estimate always gives the same wording.
  std::vector<std::string> why;
  if (estimate.randomSpeed) why.push_back("Random Speed");
  if (estimate.randomTones) why.push_back("Random Tones");
  if (estimate.randomMorse) why.push_back("Random Morse");
  if (estimate.unknownCharacter) why.push_back("a character without a Morse sign");
  std::string text;
  // Joins the reasons: the first bare, the last after " and ", the rest after ", ". For example,
  // three reasons give "Random Speed, Random Tones and Random Morse".
  for (std::size_t i = 0; i < why.size(); ++i)
    text += (i == 0 ? "" : i + 1 == why.size() ? " and " : ", ") + why[i];
  return text;
}

// Builds the estimate note for the listed beacons: only those whose times rest on an estimate are
// named, joined with "; ", all inside one " (an estimate: ...)" parenthesis.
std::string EstimateNote(const FleetPlan& plan, const std::vector<OnAirTimings>& timings,
                         std::initializer_list<std::size_t> beacons) {
  std::string note;
  for (const std::size_t i : beacons) {
    if (!timings[i].estimate.Any()) continue;
    note += (note.empty() ? " (an estimate: " : "; ") + PlanEntryLabel(i, plan.beacons[i].name) +
            " has " + EstimateWhy(timings[i].estimate);
  }
  // With no estimated beacon the note stays empty, so the warning text ends without a parenthesis.
  return note.empty() ? note : note + ")";
}

// Each beacon's record as it will hold it.
std::vector<BeaconConfig> HeldRecords(const FleetPlan& plan) {
  std::vector<BeaconConfig> held;
  // PlanOnAirTimings and PlanOnAirWarnings both read from these records, so they see the same
  // timings.
  for (const FleetEntry& entry : plan.beacons)
    held.push_back(OnAirRecord(entry.config, plan.fromGeneration, plan.noLimit));
  return held;
}

}  // namespace

// Walks both lists once, as a merge. It needs each list in time order and without overlaps of its
// own.
std::optional<OnAirTime> FirstTogether(const std::vector<OnAirWindow>& a,
                                       const std::vector<OnAirWindow>& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // The `<=` makes touching windows count as apart. Since b is in time order, a[i] can meet no
    // later window of b either, so only i moves on.
    if (a[i].end <= b[j].start) {
      ++i;
    } else if (b[j].end <= a[i].start) {
      ++j;
    } else {
      // The windows overlap, and the later of the two starts is the first moment both are on air.
      // For example, a [10, 20) and b [15, 30) give 15.
      return std::max(a[i].start, b[j].start);
    }
  }
  // Either list ran out without an overlap, which includes the case where either list is empty.
  return std::nullopt;
}

std::vector<std::pair<OnAirTime, OnAirTime>> TogetherSpans(const std::vector<OnAirWindow>& a,
                                                           const std::vector<OnAirWindow>& b) {
  std::vector<std::pair<OnAirTime, OnAirTime>> spans;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // The overlap of the current pair is the later start to the earlier end; it is empty when
    // start is not below end.
    const OnAirTime start = std::max(a[i].start, b[j].start);
    const OnAirTime end = std::min(a[i].end, b[j].end);
    if (start < end) spans.emplace_back(start, end);
    // The window that ends first can meet no later window of the other.
    const OnAirTime aEnd = a[i].end, bEnd = b[j].end;
    // When both windows end at the same moment, both indices advance. For example, a = [0,10),
    // [20,30) and b = [5,25) give (5,10) then (20,25).
    if (aEnd <= bEnd) ++i;
    if (bEnd <= aEnd) ++j;
  }
  return spans;
}

std::vector<OnAirTimings> PlanOnAirTimings(const FleetPlan& plan) {
  std::vector<OnAirTimings> timings;
  for (const BeaconConfig& held : HeldRecords(plan)) timings.push_back(ReadOnAir(held));
  return timings;
}

std::vector<OnAirWarning> PlanOnAirWarnings(const FleetPlan& plan) {
  std::vector<float> frequencies;
  std::vector<OnAirTimings> timings;
  std::vector<std::vector<OnAirWindow>> windows;
  // The three vectors are filled in step, so index i in each is plan index i.
  for (const BeaconConfig& held : HeldRecords(plan)) {
    frequencies.push_back(held.txFrequency);
    timings.push_back(ReadOnAir(held));
    // Each beacon's windows are cut at the horizon, so FirstTogether only finds meetings within
    // the first hour.
    windows.push_back(OnAirWindows(timings.back(), kOnAirCheckHorizon));
  }
  std::vector<OnAirWarning> warnings;
  for (std::size_t i = 0; i < plan.beacons.size(); ++i) {
    const std::string label = PlanEntryLabel(i, plan.beacons[i].name);
    // The beacon's own cut-transmission warning comes before its pair warnings, which gives the
    // order PlanOnAirWarnings promises.
    if (timings[i].LoopCutsTransmission()) {
      OnAirWarning warning;
      warning.kind = OnAirWarning::Kind::LoopCutsTransmission;
      warning.beacon = i;
      warning.txFrequency = frequencies[i];
      warning.estimate = timings[i].estimate.Any();
      warning.text = "warning: " + label + ": its transmission takes " +
                     SecondsText(timings[i].Transmission()) + ", longer than its Loop Time of " +
                     SecondsText(timings[i].loopTime) + "; the next loop is taken to cut it short" +
                     EstimateNote(plan, timings, {i});
      warnings.push_back(std::move(warning));
    }
    // Starting at i + 1 checks each pair once, with `beacon` always the earlier plan index.
    for (std::size_t j = i + 1; j < plan.beacons.size(); ++j) {
      // Beacons on other frequencies never meet.
      if (FrequencyKhz(frequencies[i]) != FrequencyKhz(frequencies[j])) continue;
      const std::optional<OnAirTime> at = FirstTogether(windows[i], windows[j]);
      if (!at) continue;
      OnAirWarning warning;
      warning.kind = OnAirWarning::Kind::OnAirTogether;
      warning.beacon = i;
      warning.other = j;
      warning.at = *at;
      warning.txFrequency = frequencies[i];
      // A pair's moment is an estimate if either beacon's times are.
      warning.estimate = timings[i].estimate.Any() || timings[j].estimate.Any();
      warning.text = "warning: " + label + " and " + PlanEntryLabel(j, plan.beacons[j].name) +
                     " are on air together on " + FrequencyText(frequencies[i]) + " at " +
                     ClockText(*at) + EstimateNote(plan, timings, {i, j});
      warnings.push_back(std::move(warning));
    }
  }
  return warnings;
}

}  // namespace larkbeam::fleet
