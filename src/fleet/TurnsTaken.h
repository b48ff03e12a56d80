// Take Turns, as an event's front ends (the page, the Linux window) offer it
// over their rows: with a slot of N whole minutes and K rows, the form's Loop
// Time becomes K x N minutes and row i's Initial Delay its slot's start. The
// plan the rows make is checked with "turns" by the fleet's own rule
// (Turns.h) first, so a row whose transmission is longer than its slot is
// named and nothing changes. The words here are what both front ends say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkbeam::fleet {

struct TurnsTaken {
  bool taken = false;
  std::string message;               // for the event's message line, taken or not
  std::int32_t loopSeconds = 0;      // the form's new Loop Time
  std::vector<std::int32_t> delays;  // each row's new Initial Delay, in minutes
};

// `slotText`: the Slot field as typed. `rowsPlanJson`: the plan the rows and
// the form make, {"base", "noLimit", "beacons": [{"name", "port", "set"}]}
// (a row's port may be missing); its "base" is left out when the form cannot
// be one, and `baseRefusal` then says why (Write Config's sentence, ending
// "nothing was written"), otherwise it is empty. A row's own Loop Time and
// Initial Delay are not part of the check: the turns give both.
TurnsTaken TakeTurnsOnRows(std::string_view slotText, std::string_view rowsPlanJson,
                           std::string_view baseRefusal);

}  // namespace larkbeam::fleet
