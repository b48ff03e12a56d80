// The checks before a write from the window: the record goes through the
// generation's image and back, and what comes back is compared field by field
// as the form shows it.
#include "ui/WriteCheck.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "config/Image.h"
#include "config/ImageCodec.h"
#include "record/ConfigFields.h"
#include "ui/FormTransfer.h"
#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

using F = FormField;

// The record's name of each form field, for its label and unit.
constexpr std::string_view kRecordNames[kFormFieldCount] = {
    "morseText",  "speed",        "tone",         "toneSpeed",     "tonesDuration",
    "loopTime",   "unlockCode",   "txFrequency",  "rxFrequency",   "calibration",
    "ledEnabled", "randomTones",  "randomSpeed",  "randomMorse",   "autoStart",
    "disableRx",  "initialDelay", "totalRuntime", "preTonesDelay", "tones"};

const record::Field& FieldOf(F field) {
  return *record::FindField(kRecordNames[FormSnapshot::Index(field)]);
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string WithUnit(const std::string& value, F field) {
  const std::string_view unit = FieldOf(field).unit;
  return unit.empty() ? value : value + " " + std::string(unit);
}

// The tone list: the first entry held otherwise than typed, and a list longer
// than the beacon takes.
std::optional<std::string> TonesChange(const FormSnapshot& typed) {
  const std::vector<std::int32_t> values =
      ToneListValues(typed.Text(F::Tones).substr(0, kLongTextCapacity - 1));
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(kMaxTones); ++i) {
    if (values[i] < 1 || values[i] > 255)
      return "Tones: entry " + std::to_string(i + 1) + " is " + std::to_string(values[i]) +
             "; the beacon will hold " + std::to_string(values[i] & 0xFF);
  }
  if (values.size() > static_cast<std::size_t>(kMaxTones))
    return "Tones: " + std::to_string(values.size()) +
           " entries typed; the beacon will hold the first " + std::to_string(kMaxTones);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ToneListRefusal(const FormSnapshot& typed) {
  const std::vector<std::int32_t> values =
      ToneListValues(typed.Text(F::Tones).substr(0, kLongTextCapacity - 1));
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(kMaxTones); ++i) {
    if ((values[i] & 0xFF) != 0) continue;
    const std::string entry = "Tones: entry " + std::to_string(i + 1);
    return (values[i] == 0 ? entry + " is 0"
                           : entry + " (" + std::to_string(values[i]) + ") would be 0") +
           ", which the beacon takes for the end of the list (tones are 1 to 255); nothing was "
           "written";
  }
  return std::nullopt;
}

std::vector<std::string> ChangesOnWrite(const FormSnapshot& typed, const BeaconConfig& config,
                                        DeviceGeneration generation, bool noLimit) {
  BeaconConfig encoded = config;
  Image image{};
  if (EncodeByGeneration(generation, encoded, noLimit, image) == EncodeResult::NoLayout) return {};
  // Decoded over the record, so a field the layout lacks comes back as given.
  BeaconConfig held = config;
  DecodeByGeneration(generation, image, static_cast<std::int32_t>(image.size()), held);

  FormSnapshot asRead, asHeld;
  FillForm(asRead, config);
  FillForm(asHeld, held);
  std::vector<std::string> changes;
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<F>(i);
    const std::string label(FieldOf(field).label);
    // A field the generation has no control for cannot have been typed.
    if (!typed.Enabled(field)) continue;
    if (field == F::Tones) {
      if (auto line = TonesChange(typed)) changes.push_back(*line);
    } else if (IsCheckField(field)) {
      if (asRead.Checked(field) != asHeld.Checked(field))
        changes.push_back(label + ": the beacon will hold it " +
                          (asHeld.Checked(field) ? "checked" : "unchecked"));
    } else if (asRead.Text(field) != asHeld.Text(field)) {
      changes.push_back(label + ": " + Trimmed(typed.Text(field)) +
                        " typed; the beacon will hold " + WithUnit(asHeld.Text(field), field));
    }
  }
  return changes;
}

}  // namespace larkbeam::ui
