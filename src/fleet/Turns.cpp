// Beacons taking turns (see Turns.h).
#include "fleet/Turns.h"

#include <nlohmann/json.hpp>

#include "config/ImageCodec.h"
#include "config/LayoutCapacity.h"
#include "fleet/OnAir.h"
#include "fleet/OnAirText.h"
#include "record/JsonSpans.h"

namespace larkbeam::fleet {
namespace {

using Json = nlohmann::json;

// The longest Loop Time every beacon that can take turns holds (generation 1
// holds longer ones, but cannot take turns beyond the first slot).
constexpr std::int64_t kLongestLoopSeconds = kGen2LongestTime;

// A generation carries an Initial Delay when its layout gives the "initialDelay" field at least
// one bit.
bool CarriesInitialDelay(DeviceGeneration generation) {
  const ImageBits bits = FieldBits(generation, "initialDelay");
  for (const std::uint8_t b : bits)
    if (b != 0) return true;
  return false;
}

// For example, startMinutes 4 gives "its slot at 0:04 of every loop".
std::string SlotText(const TurnSlot& slot) {
  return "its slot at " + MinuteClockText(slot.startMinutes) + " of every loop";
}

// The entry's own "set" may not give what the turns give.
bool CheckOwnSet(const FleetEntry& entry, std::size_t index, std::string& error) {
  std::vector<record::JsonMember> members;
  if (!record::JsonObjectMembers(entry.setJson, members)) return true;  // checked before
  for (const record::JsonMember& member : members) {
    // Only Loop Time and Initial Delay are refused, since the slot writes them. The first one
    // found ends the check with an error.
    if (member.key != "loopTime" && member.key != "initialDelay") continue;
    error = PlanEntryLabel(index, entry.name) + ": set: " + member.key +
            " is given by \"turns\" (" + SlotText(*entry.slot) + "); leave it out";
    return false;
  }
  return true;
}

// Shows the transmission with its three parts, so the plan can see which part to shorten.
std::string TransmissionText(const OnAirTimings& timings) {
  return SecondsText(timings.Transmission()) + " (pre-tones delay " +
         SecondsText(timings.preTonesDelay) + ", tones " + SecondsText(timings.tones) + ", Morse " +
         SecondsText(timings.morse) + ")";
}

}  // namespace

bool ReadTurns(std::string_view json, std::int32_t& slotMinutes, std::string& error) {
  std::vector<record::JsonMember> members;
  if (!record::JsonObjectMembers(json, members)) {
    error = "expected an object such as {\"slotMinutes\": 1}";
    return false;
  }
  bool found = false;
  for (const record::JsonMember& member : members) {
    // Each key but slotMinutes is refused, so the object holds that key and nothing else.
    if (member.key != "slotMinutes") {
      error = "unknown key " + Json(member.key).dump() + " (slotMinutes)";
      return false;
    }
    if (found) {
      error = "duplicate key \"slotMinutes\"";
      return false;
    }
    found = true;
    // Parsing without exceptions turns unreadable text into a value that fails the integer test
    // below.
    const Json value = Json::parse(member.value, nullptr, false);
    // A loop holds at most 255 minutes: anything above is refused with the
    // plan's own numbers later, anything past this is no slot at all.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > kLongestLoopSeconds) {
      error = "slotMinutes: expected a whole number of minutes, 1 or more";
      return false;
    }
    // The range check above bounds the value, so it fits the 32-bit field.
    slotMinutes = value.get<std::int32_t>();
  }
  // An empty object reaches this point and is refused.
  if (!found) {
    error = "expected \"slotMinutes\": the minutes of each beacon's slot";
    return false;
  }
  return true;
}

bool TakeTurns(FleetPlan& plan, std::string& error) {
  // With no "turns", every beacon keeps its own Loop Time and Initial Delay.
  if (plan.slotMinutes == 0) return true;
  const auto count = static_cast<std::int64_t>(plan.beacons.size());
  // The loop holds every slot once. For example, 5 beacons with slots of 3 minutes give a Loop
  // Time of 15 minutes.
  const std::int64_t loopMinutes = count * plan.slotMinutes;
  // The limit is in seconds, so the loop is compared in seconds and the limit is reported as
  // minutes plus seconds.
  if (loopMinutes * 60 > kLongestLoopSeconds) {
    error = "turns: " + std::to_string(count) + " beacons in slots of " +
            std::to_string(plan.slotMinutes) + " minutes make a Loop Time of " +
            std::to_string(loopMinutes) + " minutes, and a beacon holds at most " +
            std::to_string(kLongestLoopSeconds / 60) + " minutes " +
            std::to_string(kLongestLoopSeconds % 60) + " seconds; give shorter slots";
    return false;
  }
  // A single beacon's slot starts at minute 0 and needs no delay. Only a "from" file fixes the
  // generation here.
  if (count > 1 && plan.fromImage && !CarriesInitialDelay(plan.fromGeneration)) {
    error = "turns: the \"from\" file is a " + LayoutName(plan.fromGeneration) +
            " configuration, and such a beacon has no Initial Delay to wait for its slot with";
    return false;
  }
  const OnAirTime slotLength = plan.slotMinutes * kOnAirMinute;
  for (std::size_t i = 0; i < plan.beacons.size(); ++i) {
    FleetEntry& entry = plan.beacons[i];
    // Beacon i starts i slots into the loop. For example, with slots of 3 minutes, beacon 2 starts
    // at minute 6 of a 15-minute loop.
    entry.slot = TurnSlot{static_cast<std::int32_t>(i) * plan.slotMinutes, plan.slotMinutes,
                          static_cast<std::int32_t>(loopMinutes)};
    if (!CheckOwnSet(entry, i, error)) return false;
    // DeviceGeneration::None skips ApplySlot's Initial Delay check; the "from" check above stands
    // in for it.
    if (!ApplySlot(entry, DeviceGeneration::None, entry.config, error)) return false;
    // Reads the record the same way the on-air check does, so both agree on the transmission
    // length.
    const OnAirTimings timings =
        ReadOnAir(OnAirRecord(entry.config, plan.fromGeneration, plan.noLimit));
    // A transmission exactly as long as the slot passes; only a longer one is refused.
    if (timings.Transmission() > slotLength) {
      error = PlanEntryLabel(i, entry.name) + ": its transmission takes " +
              TransmissionText(timings) + ", longer than its slot of " +
              std::to_string(plan.slotMinutes) + (plan.slotMinutes == 1 ? " minute" : " minutes") +
              "; give \"turns\" longer slots, or the beacon a shorter transmission";
      return false;
    }
  }
  return true;
}

bool ApplySlot(const FleetEntry& entry, DeviceGeneration generation, BeaconConfig& config,
               std::string& error) {
  // Entries without a slot, such as a plan without "turns", leave the configuration untouched.
  if (!entry.slot) return true;
  const TurnSlot& slot = *entry.slot;
  // A slot at minute 0 needs no delay, so a generation without Initial Delay may still take the
  // first slot. None skips the check.
  if (slot.startMinutes > 0 && generation != DeviceGeneration::None &&
      !CarriesInitialDelay(generation)) {
    error = "a " + LayoutName(generation) + " beacon has no Initial Delay, so it cannot wait for " +
            SlotText(slot) + " (\"turns\")";
    return false;
  }
  // Loop Time is written in seconds (a 15-minute loop gives 900), while Initial Delay takes the
  // start's minute count as it is.
  config.loopTime = slot.loopMinutes * 60;
  config.initialDelay = slot.startMinutes;
  return true;
}

}  // namespace larkbeam::fleet
