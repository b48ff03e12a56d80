// Applies --set FIELD=VALUE arguments to the record.
#include "record/ConfigSetting.h"

#include "record/ConfigFields.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"

namespace larkbeam::record {

// The split happens at the first '=', so "morseText=A=B" sets the text "A=B". An empty name, as in
// "=5", finds no field and is reported as unknown.
bool ApplySetting(std::string_view assignment, BeaconConfig& config, std::string& error) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    error = "--set " + std::string(assignment) + ": expected FIELD=VALUE";
    return false;
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view text = assignment.substr(equals + 1);
  const Field* field = FindField(name);
  if (field == nullptr) {
    error = "--set: unknown field \"" + std::string(name) + "\"";
    return false;
  }
  std::string problem;
  bool ok = false;
  switch (field->kind) {
    case FieldKind::Text: {
      std::string bytes;
      ok = Latin1FromUtf8(text, bytes, problem);
      if (ok) config.morseText = std::move(bytes);
      break;
    }
    case FieldKind::Int:
    case FieldKind::Count: {
      std::int64_t value = 0;
      ok = ParseInt64(text, value, problem);
      // A longer count would send whatever the list holds past its end.
      if (ok && field->kind == FieldKind::Count && value > config.toneCount && value <= kMaxTones) {
        problem = MoreTonesThanHeld(value, config.toneCount);
        ok = false;
      }
      // The && keeps SetInteger from running once parsing or the count check has failed.
      ok = ok && SetInteger(*field, value, config, problem);
      break;
    }
    case FieldKind::Float: {
      float value = 0.0f;
      ok = ParseFloat(text, value, problem);
      if (ok) SetFloat(*field, value, config);
      break;
    }
    case FieldKind::Flag: {
      bool value = false;
      ok = ParseFlag(text, value, problem);
      if (ok) SetFlag(*field, value, config);
      break;
    }
    case FieldKind::Tones: {
      std::vector<std::uint8_t> tones;
      // The whole list is parsed first, then applied with its count, so a bad entry changes
      // nothing.
      ok = ParseToneList(text, tones, problem) && SetTones(tones, config, problem);
      break;
    }
  }
  // Every problem is prefixed with the table's field name, not the name as typed.
  if (!ok) error = "--set " + std::string(field->name) + ": " + problem;
  return ok;
}

// Stops at the first failure; assignments before it have already changed config.
bool ApplySettings(const std::vector<std::string>& assignments, BeaconConfig& config,
                   std::string& error) {
  for (const std::string& assignment : assignments)
    if (!ApplySetting(assignment, config, error)) return false;
  return true;
}

// Starts from a default BeaconConfig, applies the JSON first and then each --set in order, so a
// --set overrides the JSON. config is replaced only when every step succeeds. Without JSON, the
// defaults take the settings.
bool BuildRecord(const std::optional<std::string_view>& json, const std::string& jsonName,
                 const std::vector<std::string>& assignments, BeaconConfig& config,
                 std::string& error) {
  BeaconConfig built;
  if (json && !ApplyConfigJson(*json, built, error)) {
    // Prefixed with jsonName so the message says which input the JSON came from.
    error = jsonName + ": " + error;
    return false;
  }
  if (!ApplySettings(assignments, built, error)) return false;
  config = std::move(built);
  return true;
}

}  // namespace larkbeam::record
