// Writes the record as JSON by hand, so that every float appears in its
// shortest exact form rather than widened to double.
#include <nlohmann/json.hpp>

#include "cli/ConfigFields.h"
#include "cli/ConfigJson.h"
#include "cli/FieldValues.h"

namespace larkbeam::cli {

std::string ConfigToJson(const BeaconConfig& config) {
  std::string out = "{\n";
  bool first = true;
  for (const Field& field : ConfigFields()) {
    if (!first) out += ",\n";
    first = false;
    out += "  \"" + std::string(field.name) + "\": ";
    switch (field.kind) {
      case FieldKind::Text:
        out += nlohmann::json(Utf8FromLatin1(config.morseText)).dump();
        break;
      case FieldKind::Int:
      case FieldKind::Count:
        out += std::to_string(config.*field.intMember);
        break;
      case FieldKind::Float:
        out += FormatFloat(config.*field.floatMember);
        break;
      case FieldKind::Flag:
        out += config.*field.flagMember ? "true" : "false";
        break;
      case FieldKind::Tones: {
        out += "[";
        const int count = std::clamp(config.toneCount, 0, kMaxTones);
        for (int i = 0; i < count; ++i) {
          if (i > 0) out += ", ";
          out += std::to_string(config.tones[i]);
        }
        out += "]";
        break;
      }
    }
  }
  out += "\n}\n";
  return out;
}

}  // namespace larkbeam::cli
