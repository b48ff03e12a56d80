// The form's words before a write (see FormWriteWords.h): each finding is
// the record's or the fit check's, worded as the form shows the field.
#include "ui/FormWriteWords.h"

#include <cstddef>
#include <string_view>

#include "device/ImageFit.h"
#include "record/ConfigDiff.h"
#include "record/ConfigFields.h"
#include "record/NumberGrammar.h"
#include "record/ToneEntries.h"
#include "ui/FormControls.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {
namespace {

using F = FormField;

const record::Field& FieldOf(F field) { return *record::FindField(RecordNameOf(field)); }

std::string WithUnit(const std::string& value, F field) {
  const std::string_view unit = FieldOf(field).unit;
  return unit.empty() ? value : value + " " + std::string(unit);
}

// The tone entries as far as the form carries them.
std::vector<std::int32_t> TypedTones(const FormSnapshot& typed, const FormCapacities& capacities) {
  return record::TypedTones(Carried(typed.Text(F::Tones), capacities.Of(F::Tones)));
}

// The tone list: the first entry held otherwise than typed, and a list longer
// than the beacon takes.
std::optional<std::string> TonesChange(const FormSnapshot& typed,
                                       const FormCapacities& capacities) {
  const std::vector<std::int32_t> values = TypedTones(typed, capacities);
  if (const auto entry = record::FirstChangedTone(values))
    return "Tones: entry " + std::to_string(entry->number) + " is " + std::to_string(entry->typed) +
           "; the beacon will hold " + std::to_string(record::ToneByte(entry->typed));
  if (record::MoreTonesThanAList(values))
    return "Tones: " + std::to_string(values.size()) +
           " entries typed; the beacon will hold the first " + std::to_string(kMaxTones);
  return std::nullopt;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::optional<std::string> TypedTextRefusal(const FormSnapshot& typed) {
  const std::string nothing = "; nothing was written";
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<F>(i);
    if (IsCheckField(field) || !typed.Enabled(field)) continue;
    const std::string label(FieldOf(field).label);
    const std::string& text = typed.Text(field);
    if (typed.unheld[i])
      return label + ": " + Quote(text) + " holds characters the beacon cannot hold (shown as ?)" +
             nothing;
    if (field == F::MorseText) continue;
    if (field == F::Tones) {
      std::size_t entry = 0;
      for (const std::string_view token : record::ToneListTokens(text)) {
        ++entry;
        if (!record::WholeInteger(token))
          return label + ": entry " + std::to_string(entry) + " " + Quote(token) +
                 " is not a whole number" + nothing;
      }
      continue;
    }
    const std::string_view trimmed = record::TrimBlanks(text);
    const bool real = FieldOf(field).kind == record::FieldKind::Float;
    if (!(real ? record::WholeReal(trimmed) : record::WholeInteger(trimmed)))
      return label + ": " + Quote(text) +
             (real ? " is not a number (the decimal point is \".\")" : " is not a whole number") +
             nothing;
  }
  return std::nullopt;
}

std::optional<std::string> ToneListRefusal(const FormSnapshot& typed,
                                           const FormCapacities& capacities) {
  const auto entry = record::FirstEndingTone(TypedTones(typed, capacities));
  if (!entry) return std::nullopt;
  const std::string head = "Tones: entry " + std::to_string(entry->number);
  return (entry->typed == 0 ? head + " is 0"
                            : head + " (" + std::to_string(entry->typed) + ") would be 0") +
         ", which the beacon takes for the end of the list (tones are 1 to 255); nothing was "
         "written";
}

std::vector<std::string> ChangesOnWrite(const FormSnapshot& typed, const BeaconConfig& config,
                                        DeviceGeneration generation, bool noLimit,
                                        const FormCapacities& capacities,
                                        const std::optional<BeaconConfig>& base) {
  if (generation == DeviceGeneration::None) return {};
  // The one fit check names the fields; the form words them as it shows them.
  const ImageFit fit = FitImage(config, generation, noLimit);
  FormSnapshot asHeld;
  FillForm(asHeld, fit.held);
  std::vector<std::string> changes;
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<F>(i);
    // A field the generation has no control for cannot have been typed.
    if (!typed.Enabled(field)) continue;
    if (field == F::Tones) {
      // Entries the typed list gives otherwise than the record takes them.
      if (auto line = TonesChange(typed, capacities)) changes.push_back(*line);
      continue;
    }
    const record::Field& recordField = FieldOf(field);
    // Kept as the image the write starts from holds it.
    if (base && record::SameFieldValue(recordField, *base, config)) continue;
    bool changed = false;
    for (const FitFinding& finding : fit.findings)
      changed = changed ||
                (finding.field == recordField.name && finding.kind == FitFinding::Kind::Changed);
    if (!changed) continue;
    const std::string label(recordField.label);
    if (IsCheckField(field)) {
      changes.push_back(label + ": the beacon will hold it " +
                        (asHeld.Checked(field) ? "checked" : "unchecked"));
    } else {
      changes.push_back(label + ": " + std::string(record::TrimBlanks(typed.Text(field))) +
                        " typed; the beacon will hold " + WithUnit(asHeld.Text(field), field));
    }
  }
  return changes;
}

}  // namespace larkbeam::ui
