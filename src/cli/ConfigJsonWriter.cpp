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
    out += FormatFieldValue(field, config);
  }
  out += "\n}\n";
  return out;
}

}  // namespace larkbeam::cli
