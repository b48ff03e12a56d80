// Writing and reading fleet reports.
#include "fleet/FleetReport.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "fleet/OnAirText.h"
#include "record/FieldValues.h"
#include "record/JsonSpans.h"
#include "record/PrintableText.h"

namespace larkbeam::fleet {
using namespace record;
namespace {

using Json = nlohmann::ordered_json;

// None shows as "-"; any other generation shows as its number, such as "2".
std::string GenerationText(DeviceGeneration generation) {
  return generation == DeviceGeneration::None ? "-" : std::to_string(static_cast<int>(generation));
}

std::string SlotText(const std::optional<TurnSlot>& slot) {
  if (!slot) return "-";
  // The end is summed in 64 bits, so a start near the int32 limit plus a long slot cannot
  // overflow; start 2 with 1 minute gives "0:02-0:03".
  return MinuteClockText(slot->startMinutes) + "-" +
         MinuteClockText(std::int64_t{slot->startMinutes} + slot->minutes);
}

// "H:MM" as MinuteClockText writes it; false for anything else.
bool ReadMinuteClock(const std::string& text, std::int32_t& minutes) {
  const std::size_t colon = text.find(':');
  // The colon needs one to four digits before it and exactly two after it: "12:05" passes, while
  // "0:2" and "12345:00" fail. With at most four hour digits, hours*60 stays well inside int32.
  if (colon == std::string::npos || colon == 0 || colon > 4 || text.size() != colon + 3)
    return false;
  std::int32_t hours = 0, rest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    if (text[i] < '0' || text[i] > '9') return false;
    std::int32_t& part = i < colon ? hours : rest;
    // Digits before the colon build the hours and digits after it build the minutes; "12:05" gives
    // 12*60+5 = 725.
    part = part * 10 + (text[i] - '0');
  }
  if (rest > 59) return false;
  minutes = hours * 60 + rest;
  return true;
}

// A report's "slot", when it is one; anything else is no slot (as for an
// unknown generation): the report's other rows still count.
std::optional<TurnSlot> ReadSlot(const Json& item) {
  // Each key is checked with contains before operator[], because on a const json operator[]
  // expects the key to exist.
  if (!item.contains("slot") || !item["slot"].is_object()) return std::nullopt;
  const Json& slot = item["slot"];
  TurnSlot read;
  if (!slot.contains("start") || !slot["start"].is_string() ||
      !ReadMinuteClock(slot["start"].get<std::string>(), read.startMinutes))
    return std::nullopt;
  if (!slot.contains("minutes") || !slot["minutes"].is_number_integer()) return std::nullopt;
  const std::int64_t minutes = slot["minutes"].get<std::int64_t>();
  // Minutes are range-checked as int64 first, so 0, a negative value or one past int32 makes the
  // whole slot absent.
  if (minutes < 1 || minutes > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  read.minutes = static_cast<std::int32_t>(minutes);
  return read;
}

}  // namespace

std::string_view ResultName(BeaconResult result) {
  switch (result) {
    case BeaconResult::Verified:
      return "verified";
    case BeaconResult::Failed:
      return "failed";
    case BeaconResult::NotDone:
      // NotDone breaks out to the shared return, so any value that is not one of the other two
      // also reads as "not done".
      break;
  }
  return "not done";
}

bool AllVerified(const std::vector<BeaconOutcome>& outcomes) {
  // An empty list holds nothing unverified, so it counts as all verified.
  for (const BeaconOutcome& outcome : outcomes)
    if (outcome.result != BeaconResult::Verified) return false;
  return true;
}

std::string FleetReportJson(const std::vector<BeaconOutcome>& outcomes,
                            const std::string& planDigest) {
  Json beacons = Json::array();
  for (const BeaconOutcome& outcome : outcomes) {
    Json item;
    item["name"] = outcome.name;
    item["port"] = outcome.port;
    if (outcome.slot) {
      Json slot;
      slot["start"] = MinuteClockText(outcome.slot->startMinutes);
      slot["minutes"] = outcome.slot->minutes;
      item["slot"] = std::move(slot);
    }
    // An unidentified beacon is written as null and not as a number; ReadFleetReport leaves a null
    // generation as None.
    item["generation"] = outcome.generation == DeviceGeneration::None
                             ? Json(nullptr)
                             : Json(static_cast<int>(outcome.generation));
    // These are exactly the three strings ReadFleetReport maps back to results; any other string
    // fails that read.
    item["result"] = std::string(ResultName(outcome.result));
    // Status texts may carry the beacon's own bytes (its identification).
    item["status"] = Utf8FromLatin1(outcome.status);
    item["backup"] = outcome.backup ? Json(*outcome.backup) : Json(nullptr);
    item["warnings"] = outcome.warnings;
    beacons.push_back(std::move(item));
  }
  Json report;
  report["plan"] = planDigest;
  report["beacons"] = std::move(beacons);
  // Names and paths are the user's bytes: what is not UTF-8 is replaced, never thrown on; the
  // controls JSON lets through raw are escaped.
  return EscapeJsonText(report.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::string FleetReportTable(const std::vector<BeaconOutcome>& outcomes) {
  // The slot's column only when the beacons take turns: other tables stay as they were.
  const bool slots = std::any_of(outcomes.begin(), outcomes.end(),
                                 [](const BeaconOutcome& outcome) { return outcome.slot; });
  std::vector<std::string> headings = {"beacon", "port", "gen", "result", "status", "backup"};
  // The slot column goes at index 2, after beacon and port, in step with the insert made in each
  // row below.
  if (slots) headings.insert(headings.begin() + 2, "slot");
  std::vector<std::vector<std::string>> rows = {headings};
  for (const BeaconOutcome& outcome : outcomes) {
    rows.push_back({PrintableUtf8(outcome.name),
                    outcome.port.empty() ? "-" : PrintableUtf8(outcome.port),
                    GenerationText(outcome.generation), std::string(ResultName(outcome.result)),
                    Printable(outcome.status), PrintableUtf8(outcome.backup.value_or("-"))});
    if (slots) rows.back().insert(rows.back().begin() + 2, SlotText(outcome.slot));
  }
  std::vector<std::size_t> widths(headings.size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Every column but the last is padded to its widest cell plus two spaces, so the last cell
      // ends the line without trailing blanks.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    out += line + "\n";
  }
  // Below the table, where the rows' progress no longer hides them.
  std::string warnings;
  for (const BeaconOutcome& outcome : outcomes)
    for (const std::string& warning : outcome.warnings)
      warnings += PrintableUtf8(outcome.name) + ": " + PrintableUtf8(warning) + "\n";
  if (!warnings.empty()) out += "\n" + warnings;
  return out;
}

bool ReadFleetReport(std::string_view text, std::vector<BeaconOutcome>& outcomes,
                     std::string& planDigest, std::string& error) {
  outcomes.clear();
  planDigest.clear();
  if (!CheckNoNulByte(text, error)) {
    error = "not a fleet report (" + error + ")";
    return false;
  }
  // Without a throw: the browser's build has no exceptions.
  const Json report = Json::parse(text, nullptr, false);
  if (report.is_discarded()) {
    error = "not a fleet report (malformed JSON)";
    return false;
  }
  if (!report.is_object() || !report.contains("beacons") || !report["beacons"].is_array()) {
    error = "not a fleet report (no \"beacons\" array)";
    return false;
  }
  // A missing or non-string "plan" leaves the digest empty.
  if (report.contains("plan") && report["plan"].is_string())
    planDigest = report["plan"].get<std::string>();
  // Each beacon needs a string name and a string result; every other field is optional, and one of
  // the wrong type stays at its default.
  for (const Json& item : report["beacons"]) {
    BeaconOutcome outcome;
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("result") || !item["result"].is_string()) {
      error = "not a fleet report (a beacon without name or result)";
      return false;
    }
    outcome.name = item["name"].get<std::string>();
    const std::string result = item["result"].get<std::string>();
    if (result == "verified") {
      outcome.result = BeaconResult::Verified;
    } else if (result == "failed") {
      outcome.result = BeaconResult::Failed;
    } else if (result == "not done") {
      outcome.result = BeaconResult::NotDone;
    } else {
      // An unknown result fails the whole read; it is never mapped to one of the three.
      error = "beacon " + Json(outcome.name).dump() + ": unknown result " + Json(result).dump();
      return false;
    }
    if (item.contains("port") && item["port"].is_string())
      outcome.port = item["port"].get<std::string>();
    outcome.slot = ReadSlot(item);
    if (item.contains("backup") && item["backup"].is_string())
      outcome.backup = item["backup"].get<std::string>();
    // A port or path with a NUL names something else where the system reads it.
    for (const auto& [key, value] :
         {std::pair{"port", outcome.port}, std::pair{"backup", outcome.backup.value_or("")}}) {
      // An absent backup is checked as empty text and so always passes.
      if (value.find('\0') != std::string::npos) {
        error = "beacon " + Json(outcome.name).dump() + ": " + key + " holds a NUL byte";
        return false;
      }
    }
    if (item.contains("generation") && item["generation"].is_number_integer()) {
      const int generation = item["generation"].get<int>();
      // A generation outside 1..3 stays None and reads like a beacon that was never identified.
      if (generation >= 1 && generation <= 3)
        outcome.generation = static_cast<DeviceGeneration>(generation);
    }
    if (item.contains("status") && item["status"].is_string()) {
      std::string bytes, problem;
      const std::string utf8 = item["status"].get<std::string>();
      // The writer turned Latin-1 status bytes into UTF-8; this turns them back, and keeps the
      // UTF-8 text as is when it holds characters Latin-1 cannot hold.
      outcome.status = Latin1FromUtf8(utf8, bytes, problem) ? bytes : utf8;
    }
    if (item.contains("warnings") && item["warnings"].is_array())
      for (const Json& warning : item["warnings"])
        if (warning.is_string()) outcome.warnings.push_back(warning.get<std::string>());
    outcomes.push_back(std::move(outcome));
  }
  return true;
}

}  // namespace larkbeam::fleet
