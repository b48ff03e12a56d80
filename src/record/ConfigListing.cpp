// Formats the record as labelled lines.
#include "record/ConfigListing.h"

#include <algorithm>
#include <cstdio>

#include "record/ConfigFields.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::record {

// The value is built by kind, then the unit is appended after a space when the table gives one.
std::string FormatFieldValue(const Field& field, const BeaconConfig& config) {
  std::string value;
  switch (field.kind) {
    case FieldKind::Text:
      // Quoted, so that leading and trailing blanks show.
      value = QuotedLatin1(config.morseText);
      break;
    case FieldKind::Int:
      // unlockCode is chosen by name and padded to four digits, so 42 shows as "0042"; longer
      // values print in full.
      if (field.name == "unlockCode") {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(config.unlockCode));
        value = digits;
      } else {
        value = std::to_string(config.*field.intMember);
      }
      break;
    case FieldKind::Float:
      value = FormatFloat(config.*field.floatMember);
      break;
    case FieldKind::Flag:
      value = config.*field.flagMember ? "on" : "off";
      break;
    case FieldKind::Tones: {
      // The count leads in parentheses, followed by the clamped entries, so count 3 gives "(3) 9,
      // 4, 7" and count 0 gives "(0)".
      const int count = std::clamp(config.toneCount, 0, kMaxTones);
      // Appended piece by piece: mingw's GCC 12 misreads a short literal assignment here as an
      // overlapping copy.
      value.assign(1, '(').append(std::to_string(count)).append(1, ')');
      for (int i = 0; i < count; ++i)
        value.append(i ? ", " : " ").append(std::to_string(config.tones[i]));
      break;
    }
    // Shown as a plain number. The listing skips this field, but FormatFieldValue can still be
    // called for it directly.
    case FieldKind::Count:
      value = std::to_string(config.*field.intMember);
      break;
  }
  if (!field.unit.empty()) value.append(" ").append(field.unit);
  return value;
}

// Lines use the dialog label. toneCount, which has an empty label, is skipped because its count
// already heads the tones line.
std::string FormatConfigListing(const BeaconConfig& config) {
  std::string out;
  for (const Field& field : ConfigFields()) {
    if (field.kind == FieldKind::Count) continue;  // shown with the tones
    out.append(field.label).append(": ").append(FormatFieldValue(field, config)).append("\n");
  }
  return out;
}

// Lines use the record name, not the label, with values as the listing shows them, so a speed
// change reads "speed: 20 WPM -> 25 WPM".
std::string FormatDifferences(const std::vector<const Field*>& differing, const BeaconConfig& a,
                              const BeaconConfig& b) {
  std::string out;
  for (const Field* field : differing)
    out.append(field->name)
        .append(": ")
        .append(FormatFieldValue(*field, a))
        .append(" -> ")
        .append(FormatFieldValue(*field, b))
        .append("\n");
  return out;
}

}  // namespace larkbeam::record
