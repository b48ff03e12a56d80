// Take Turns over an event's rows (see TurnsTaken.h).
#include "fleet/TurnsTaken.h"

#include <nlohmann/json.hpp>

#include "fleet/FleetPlan.h"

namespace larkbeam::fleet {

namespace {

using Json = nlohmann::ordered_json;

// A slot of whole minutes as typed: 1 to 9999, no sign, no leading zero.
bool SlotMinutes(std::string_view text, std::int32_t& minutes) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > 4 || text.front() == '0') return false;
  minutes = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    minutes = minutes * 10 + (c - '0');
  }
  return true;
}

TurnsTaken Refused(std::string message) {
  TurnsTaken result;
  result.message = std::move(message);
  return result;
}

}  // namespace

TurnsTaken TakeTurnsOnRows(std::string_view slotText, std::string_view rowsPlanJson,
                           std::string_view baseRefusal) {
  std::int32_t slot = 0;
  if (!SlotMinutes(slotText, slot))
    return Refused(
        "Slot: give the length of each beacon's turn in whole minutes (1 or more); nothing was "
        "changed");
  // Parsed without a throw: the page's build has no exceptions.
  Json plan = Json::parse(rowsPlanJson, nullptr, false);
  if (plan.is_discarded() || !plan.is_object() || !plan.contains("beacons") ||
      !plan["beacons"].is_array())
    return Refused("Nothing was changed: the rows make no plan");
  Json& beacons = plan["beacons"];
  if (beacons.empty())
    return Refused("Take Turns needs the rows that take them: add a beacon first");
  if (!baseRefusal.empty()) {
    std::string why(baseRefusal);
    constexpr std::string_view kWritten = "nothing was written";
    if (why.size() >= kWritten.size() && why.ends_with(kWritten))
      why.replace(why.size() - kWritten.size(), kWritten.size(), "nothing was changed");
    return Refused(std::move(why));
  }
  // The turns give every Loop Time and Initial Delay: those of the form and
  // the rows are left out of the check. A row still without a port takes
  // turns all the same.
  if (plan.contains("base") && plan["base"].is_object()) plan["base"].erase("loopTime");
  for (std::size_t i = 0; i < beacons.size(); ++i) {
    Json& entry = beacons[i];
    if (!entry.is_object()) continue;
    if (entry.contains("set") && entry["set"].is_object()) {
      entry["set"].erase("initialDelay");
      entry["set"].erase("loopTime");
    }
    if (!entry.contains("port") || entry["port"] == "")
      entry["port"] = "(row " + std::to_string(i + 1) + ")";
  }
  const auto rows = static_cast<std::int32_t>(beacons.size());
  // Last: a new key moves the plan's members (and `beacons` with them).
  plan["turns"] = Json{{"slotMinutes", slot}};
  FleetPlan checked;
  std::string error;
  if (!ReadFleetPlan(plan.dump(-1, ' ', false, Json::error_handler_t::replace), "", false, checked,
                     error))
    return Refused("Nothing was changed: " + error);

  TurnsTaken result;
  result.taken = true;
  result.loopSeconds = rows * slot * 60;
  for (std::int32_t i = 0; i < rows; ++i) result.delays.push_back(i * slot);
  result.message = "Turns taken: a loop of " + std::to_string(rows) + " \u00d7 " +
                   std::to_string(slot) + " min (Loop Time " + std::to_string(result.loopSeconds) +
                   " s); row 1 starts at 0 min";
  if (rows > 1)
    result.message +=
        ", row " + std::to_string(rows) + " at " + std::to_string((rows - 1) * slot) + " min";
  return result;
}

}  // namespace larkbeam::fleet
