// Field-by-field comparison of two records.
#include "record/ConfigDiff.h"

#include <algorithm>

#include "config/GenerationSettings.h"

namespace larkbeam::record {
namespace {

// Compares only the tones inside each side's count, each count clamped to 0..kMaxTones first. For
// example, counts 3 and 3 with tones {5, 6, 7, 9} and {5, 6, 7, 1} are the same, because the
// fourth entry lies past both counts.
bool SameTones(const BeaconConfig& a, const BeaconConfig& b) {
  const int count = std::clamp(a.toneCount, 0, kMaxTones);
  if (count != std::clamp(b.toneCount, 0, kMaxTones)) return false;
  return std::equal(a.tones.begin(), a.tones.begin() + count, b.tones.begin());
}

}  // namespace

// Dispatches on the field's kind and reads the member through the table's pointer for that kind.
// Text and Tones carry no pointer, so they reach their members directly. Flags compare as on or
// off, so stored values 2 and 1 are equal.
bool SameFieldValue(const Field& field, const BeaconConfig& a, const BeaconConfig& b) {
  switch (field.kind) {
    case FieldKind::Text:
      return a.morseText == b.morseText;
    case FieldKind::Int:
    case FieldKind::Count:
      return a.*field.intMember == b.*field.intMember;
    case FieldKind::Float:
      return a.*field.floatMember == b.*field.floatMember;
    case FieldKind::Flag:
      return (a.*field.flagMember != 0) == (b.*field.flagMember != 0);
    case FieldKind::Tones:
      return SameTones(a, b);
  }
  return true;
}

// A side decoded from no image (None) holds every field. Otherwise a side holds only the fields
// its generation's layout carries. A field missing from either side is skipped, never reported,
// and the result keeps the table's order.
std::vector<const Field*> DifferingFields(const BeaconConfig& a, const BeaconConfig& b,
                                          DeviceGeneration aFrom, DeviceGeneration bFrom) {
  const auto held = [&](DeviceGeneration from, const Field& field) {
    return from == DeviceGeneration::None || LayoutCarries(from, field.name);
  };
  std::vector<const Field*> differing;
  for (const Field& field : ConfigFields()) {
    if (field.kind == FieldKind::Count) continue;  // part of the tones
    if (!held(aFrom, field) || !held(bFrom, field)) continue;
    if (!SameFieldValue(field, a, b)) differing.push_back(&field);
  }
  return differing;
}

}  // namespace larkbeam::record
