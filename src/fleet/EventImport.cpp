// A plan as an event takes it in (see EventImport.h).
#include "fleet/EventImport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "config/TxBand.h"

namespace larkbeam::fleet {

namespace {

using Json = nlohmann::ordered_json;

std::string Shown(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A value as the row's note shows it: text quoted, a list by its items.
std::string ValueText(const Json& value) {
  if (!value.is_array()) return Shown(value);
  std::string text;
  for (const Json& item : value) {
    if (!text.empty()) text += ", ";
    text += item.is_string() ? item.get_ref<const std::string&>() : Shown(item);
  }
  return text;
}

std::string MHz(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

std::string PlanImportedText(std::string_view file, std::size_t beacons) {
  return std::string(file) + ": " + std::to_string(beacons) +
         (beacons == 1 ? " beacon" : " beacons");
}

std::string PlanNotImportedText(std::string_view file, std::string_view why) {
  return std::string(file) + ": " + std::string(why) + "; nothing was changed";
}

std::string PlanSizeRefusal(std::uint64_t bytes) {
  return bytes > kMaxPlanBytes ? "larger than 1 MiB, far more than a plan" : std::string();
}

std::string AlsoSetsText(std::string_view setJson) {
  // Parsed without a throw: the page's build has no exceptions.
  const Json set = Json::parse(setJson, nullptr, false);
  if (set.is_discarded() || !set.is_object()) return {};
  std::string text;
  for (const auto& [key, value] : set.items()) {
    if (key == "morseText" || key == "initialDelay") continue;
    text += (text.empty() ? "Also sets " : "; ") + key + " " + ValueText(value);
  }
  return text;
}

std::string NoLimitNote() {
  return "This plan stores a transmit frequency outside " + MHz(kTxBandLowMHz) + "\u2013" +
         MHz(kTxBandHighMHz) + " MHz as given (noLimit).";
}

}  // namespace larkbeam::fleet
