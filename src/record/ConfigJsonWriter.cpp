// Writes the record as JSON by hand, so that every float appears in its
// shortest exact form rather than widened to double.
#include <algorithm>

#include "record/ConfigFields.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::record {

// Tones are written as the first toneCount entries, clamped to 0..kMaxTones. For example, count 3
// over {9, 4, 7, 8} gives "[9, 4, 7]", and count 0 gives "[]". Count is written as a plain
// integer.
std::string FieldToJson(const Field& field, const BeaconConfig& config) {
  switch (field.kind) {
    case FieldKind::Text:
      return QuotedLatin1(config.morseText);
    case FieldKind::Int:
    case FieldKind::Count:
      return std::to_string(config.*field.intMember);
    case FieldKind::Float:
      return FormatFloat(config.*field.floatMember);
    case FieldKind::Flag:
      return config.*field.flagMember ? "true" : "false";
    case FieldKind::Tones: {
      std::string out = "[";
      const int count = std::clamp(config.toneCount, 0, kMaxTones);
      for (int i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(config.tones[i]);
      }
      return out + "]";
    }
  }
  // Reached only by a kind outside the enum's values.
  return "null";
}

// Every table entry is written, toneCount after tones included, one per line with a two-space
// indent. Commas go between entries, never after the last.
std::string ConfigToJson(const BeaconConfig& config) {
  std::string out = "{\n";
  bool first = true;
  for (const Field& field : ConfigFields()) {
    if (!first) out += ",\n";
    first = false;
    out += "  \"" + std::string(field.name) + "\": " + FieldToJson(field, config);
  }
  out += "\n}\n";
  return out;
}

// With nothing differing the result is {"equal": true, "differences": []} and a line break.
// Otherwise each difference gets its own indented line and the closing bracket its own line. Names
// are the table's identifiers, written without escaping.
std::string DifferencesToJson(const std::vector<const Field*>& differing, const BeaconConfig& a,
                              const BeaconConfig& b) {
  std::string out =
      std::string("{\"equal\": ") + (differing.empty() ? "true" : "false") + ", \"differences\": [";
  for (std::size_t i = 0; i < differing.size(); ++i) {
    const Field& field = *differing[i];
    out += (i ? ",\n  " : "\n  ");
    out += "{\"field\": \"" + std::string(field.name) + "\", \"a\": " + FieldToJson(field, a) +
           ", \"b\": " + FieldToJson(field, b) + "}";
  }
  out += differing.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace larkbeam::record
