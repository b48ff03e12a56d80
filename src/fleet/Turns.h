// Beacons that take turns: a plan's "turns": {"slotMinutes": N} gives each
// of its K beacons a slot of N minutes in a loop of K x N minutes. Beacon i's
// Loop Time becomes K x N minutes and its Initial Delay i x N minutes (its
// slot's start), so on one frequency no two transmit at once, provided each
// beacon's transmission (pre-tones delay, tones and Morse, by the on-air
// model) fits its slot. The plan is refused otherwise, before anything is
// written, and so is a beacon's own "set" that gives its Loop Time or Initial
// Delay (the turns give both), and a loop longer than a beacon's Loop Time
// holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "fleet/FleetPlan.h"

namespace larkbeam::fleet {

// Reads the value of "turns" (`json`, an object) into `slotMinutes`. False
// with a message (without the key's name).
bool ReadTurns(std::string_view json, std::int32_t& slotMinutes, std::string& error);

// Gives every beacon of `plan` its slot and checks the plan can keep to it.
// Nothing when the plan has no turns. False with the entry named.
bool TakeTurns(FleetPlan& plan, std::string& error);

// The slot's Loop Time and Initial Delay over `config` for a beacon of
// `generation` (None: not known yet). False when that generation cannot wait
// for its slot (generation 1 has no Initial Delay). Nothing without a slot.
bool ApplySlot(const FleetEntry& entry, DeviceGeneration generation, BeaconConfig& config,
               std::string& error);

}  // namespace larkbeam::fleet
