// The event's plan-level work (see EventPlan.h).
#include "ui/web/EventPlan.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fleet/EventImport.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"
#include "fleet/OnAirCheck.h"
#include "fleet/OnAirText.h"
#include "fleet/PlanDigest.h"
#include "fleet/TurnsTaken.h"
#include "record/ConfigJson.h"

namespace larkbeam::web {

namespace {

using Json = nlohmann::ordered_json;

// A plan nests four levels; one nested far deeper is no plan, and is
// refused before parsing it would run out of the page's stack.
constexpr int kMaxPlanDepth = 64;

bool NestedTooDeep(std::string_view json) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxPlanDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The page has no file beside the plan to read: a plan naming one is
// refused before the fleet would look for it.
bool NamesAFile(std::string_view planJson) {
  const Json plan = Json::parse(planJson, nullptr, false);
  return plan.is_object() && plan.contains("from");
}

bool Read(std::string_view planJson, fleet::FleetPlan& plan, std::string& error) {
  if (NestedTooDeep(planJson)) {
    error = "the plan is nested more than " + std::to_string(kMaxPlanDepth) +
            " levels deep, far more than a plan";
    return false;
  }
  if (NamesAFile(planJson)) {
    error = std::string(kPlanFromRefused);
    return false;
  }
  return fleet::ReadFleetPlan(planJson, "", false, plan, error);
}

}  // namespace

std::string CheckEventPlan(std::string_view planJson) {
  fleet::FleetPlan plan;
  std::string error;
  return Read(planJson, plan, error) ? std::string() : error;
}

std::string EventOnAir(std::string_view planJson) {
  fleet::FleetPlan plan;
  std::string error;
  if (!Read(planJson, plan, error))
    return Json{{"error", error}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  const auto seconds = [](fleet::OnAirTime time) {
    return static_cast<double>(time) / static_cast<double>(fleet::kOnAirSecond);
  };
  const std::vector<fleet::OnAirTimings> timings = fleet::PlanOnAirTimings(plan);
  // Drawn to the first loops: each beacon's delay and two of its loops (a
  // minute at least), up to the hour the warnings look at.
  fleet::OnAirTime horizon = fleet::kOnAirMinute;
  for (const fleet::OnAirTimings& t : timings) {
    const fleet::OnAirTime loop = std::max(t.loopTime, t.Transmission());
    horizon = std::max(horizon, t.initialDelay + 2 * loop);
  }
  horizon = std::min(horizon, fleet::kOnAirCheckHorizon);
  const fleet::OnAirTime column = std::max<fleet::OnAirTime>(horizon / kTimelineColumns, 1);
  std::vector<std::vector<fleet::OnAirWindow>> windows;
  for (const fleet::OnAirTimings& t : timings) windows.push_back(fleet::OnAirWindows(t, horizon));

  // Where each lane is on air with the others the rule names, and from when.
  std::vector<std::vector<fleet::OnAirWindow>> together(timings.size());
  std::vector<Json> with(timings.size(), Json::array());
  Json warnings = Json::array();
  for (const fleet::OnAirWarning& warning : fleet::PlanOnAirWarnings(plan)) {
    const bool pair = warning.kind == fleet::OnAirWarning::Kind::OnAirTogether;
    if (pair) {
      const auto spans = fleet::TogetherSpans(windows[warning.beacon], windows[warning.other]);
      if (!spans.empty()) {
        with[warning.beacon].push_back({warning.other, seconds(spans.front().first)});
        with[warning.other].push_back({warning.beacon, seconds(spans.front().first)});
      }
      for (const auto& [start, end] : spans)
        for (const std::size_t lane : {warning.beacon, warning.other})
          together[lane].push_back({start, end, fleet::OnAirKind::Tones, false});
    }
    Json item;
    item["text"] = warning.text;
    item["beacon"] = warning.beacon;
    item["other"] = pair ? Json(warning.other) : Json(nullptr);
    item["at"] = pair ? Json(fleet::ClockText(warning.at)) : Json(nullptr);
    item["atSeconds"] = pair ? Json(seconds(warning.at)) : Json(nullptr);
    item["estimate"] = warning.estimate;
    warnings.push_back(std::move(item));
  }

  Json lanes = Json::array();
  for (std::size_t i = 0; i < timings.size(); ++i) {
    Json drawn = Json::array();
    // Tones and Morse keep their shades down to a column; only a lane too
    // dense to draw that way has them joined.
    std::vector<fleet::OnAirWindow> shown = fleet::DrawnWindows(windows[i], column, false);
    if (shown.size() > static_cast<std::size_t>(kTimelineColumns / 4))
      shown = fleet::DrawnWindows(windows[i], column, true);
    for (const fleet::OnAirWindow& w : shown)
      drawn.push_back({seconds(w.start), seconds(w.end),
                       w.kind == fleet::OnAirKind::Tones ? "tones" : "morse", w.estimate});
    // The transmissions as the words tell them: windows that touch are one.
    Json listed = Json::array();
    std::size_t count = 0;
    for (std::size_t k = 0; k < windows[i].size(); ++k) {
      const bool joined = k > 0 && windows[i][k].start == windows[i][k - 1].end;
      if (!joined) ++count;
      if (count > kListedTransmissions) continue;
      if (joined)
        listed.back()[1] = seconds(windows[i][k].end);
      else
        listed.push_back({seconds(windows[i][k].start), seconds(windows[i][k].end)});
    }
    // The spans shared with every other lane, in time order, as drawn.
    std::sort(
        together[i].begin(), together[i].end(),
        [](const fleet::OnAirWindow& a, const fleet::OnAirWindow& b) { return a.start < b.start; });
    Json shared = Json::array();
    std::vector<fleet::OnAirWindow> merged;
    for (const fleet::OnAirWindow& span : together[i]) {
      if (!merged.empty() && span.start <= merged.back().end)
        merged.back().end = std::max(merged.back().end, span.end);
      else
        merged.push_back(span);
    }
    for (const fleet::OnAirWindow& span : fleet::DrawnWindows(merged, column, false))
      shared.push_back({seconds(span.start), seconds(span.end)});
    lanes.push_back({{"windows", std::move(drawn)},
                     {"transmissions", std::move(listed)},
                     {"transmissionCount", count},
                     {"transmission", seconds(timings[i].Transmission())},
                     {"estimate", timings[i].estimate.Any()},
                     {"together", std::move(shared)},
                     {"with", std::move(with[i])}});
  }
  return Json{
      {"horizon", seconds(horizon)}, {"lanes", std::move(lanes)}, {"warnings", std::move(warnings)}}
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ImportEventPlan(std::string_view planJson, std::string_view fileName, double fileBytes,
                            std::string& error) {
  error = fleet::PlanSizeRefusal(fileBytes < 0 ? 0 : static_cast<std::uint64_t>(fileBytes));
  fleet::FleetPlan plan;
  BeaconConfig base;
  if (error.empty() && Read(planJson, plan, error) && !plan.baseJson.empty())
    record::ApplyConfigJson(plan.baseJson, base, error);
  if (!error.empty()) {
    error = fleet::PlanNotImportedText(fileName, error);
    return {};
  }
  Json out;
  out["base"] = Json::parse(record::ConfigToJson(base));
  out["noLimit"] = plan.noLimit;
  out["noLimitNote"] = fleet::NoLimitNote();
  // The rows keep their own fields; the turns set each one's Loop Time and
  // Initial Delay, so they travel with the plan.
  if (plan.slotMinutes != 0) out["turns"] = Json{{"slotMinutes", plan.slotMinutes}};
  Json beacons = Json::array();
  for (const fleet::FleetEntry& entry : plan.beacons) {
    Json row;
    row["name"] = entry.name;
    row["port"] = entry.port;
    row["set"] = Json::parse(entry.setJson);
    row["alsoSets"] = fleet::AlsoSetsText(entry.setJson);
    beacons.push_back(std::move(row));
  }
  out["beacons"] = std::move(beacons);
  out["message"] = fleet::PlanImportedText(fileName, plan.beacons.size());
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string EventTurns(std::string_view slotText, std::string_view rowsPlanJson,
                       std::string_view baseRefusal) {
  const fleet::TurnsTaken turns = fleet::TakeTurnsOnRows(slotText, rowsPlanJson, baseRefusal);
  return Json{{"taken", turns.taken},
              {"message", turns.message},
              {"loopTime", turns.loopSeconds},
              {"delays", turns.delays}}
      .dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string EventReport(std::string_view planJson, std::string_view rowsJson, std::string& error) {
  fleet::FleetPlan plan;
  if (!Read(planJson, plan, error)) return {};
  std::vector<fleet::BeaconOutcome> outcomes;
  std::string digest;
  if (!fleet::ReadFleetReport(rowsJson, outcomes, digest, error)) return {};
  // The fingerprint says the report is this plan's: only when the rows are
  // the plan's beacons, each once.
  const std::string planDigest = fleet::PlanDigest(plan);
  if (!fleet::CheckReportForPlan(plan, planDigest, outcomes, error)) return {};
  return fleet::FleetReportJson(outcomes, planDigest);
}

std::string CheckEventReport(std::string_view planJson, std::string_view reportJson) {
  fleet::FleetPlan plan;
  std::string error;
  if (!Read(planJson, plan, error)) return error;
  std::vector<fleet::BeaconOutcome> earlier;
  if (!fleet::ReadEarlierReport(plan, reportJson, earlier, error)) return error;
  return {};
}

}  // namespace larkbeam::web
