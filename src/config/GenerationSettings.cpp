// The table of settings by generation (see GenerationSettings.h).
#include "config/GenerationSettings.h"

#include <array>

namespace larkbeam {
namespace {

// One row of the table: a record field name and whether a beacon of generation 1, 2 and 3 has that
// setting.
struct Setting {
  std::string_view field;
  bool gen1, gen2, gen3;
};

// Each name appears once. A name missing from the table is treated by every function below as a
// setting no generation has.
constexpr std::array<Setting, 21> kSettings = {{
    {"morseText", true, true, true},     {"speed", true, true, true},
    {"tone", true, true, true},          {"toneSpeed", true, true, true},
    {"tonesDuration", true, true, true}, {"preTonesDelay", true, true, true},
    {"loopTime", true, true, true},      {"txFrequency", true, true, false},
    {"rxFrequency", false, true, false}, {"calibration", true, true, true},
    {"tones", true, true, true},         {"toneCount", true, true, true},
    {"ledEnabled", true, true, true},    {"randomTones", false, true, true},
    {"randomSpeed", false, true, true},  {"randomMorse", false, true, true},
    {"autoStart", false, true, true},    {"disableRx", false, true, true},
    {"unlockCode", false, true, true},   {"initialDelay", false, true, true},
    {"totalRuntime", false, true, true},
}};

// Linear search by exact, case-sensitive match; returns null for an unknown name.
const Setting* Find(std::string_view field) {
  for (const Setting& setting : kSettings)
    if (setting.field == field) return &setting;
  return nullptr;
}

}  // namespace

bool HasSetting(DeviceGeneration generation, std::string_view field) {
  const Setting* setting = Find(field);
  if (setting == nullptr) return false;
  // Example: "rxFrequency" gives true only for Gen2, and "txFrequency" gives false for Gen3.
  switch (generation) {
    case DeviceGeneration::Gen1:
      return setting->gen1;
    case DeviceGeneration::Gen2:
      return setting->gen2;
    case DeviceGeneration::Gen3:
      return setting->gen3;
    // None, or any other value, has no settings.
    default:
      return false;
  }
}

bool LayoutCarries(DeviceGeneration generation, std::string_view field) {
  if (generation == DeviceGeneration::None) return false;
  if (LayoutOf(generation) == DeviceGeneration::Gen1)
    return HasSetting(DeviceGeneration::Gen1, field);
  // Outside the Gen1 layout the bytes exist if either generation 2 or 3 has the setting, so
  // "txFrequency" is carried even though Gen3 lacks it.
  return HasSetting(DeviceGeneration::Gen2, field) || HasSetting(DeviceGeneration::Gen3, field);
}

bool DependsOnGeneration(std::string_view field) {
  const Setting* setting = Find(field);
  // "speed" (true for all three) gives false, "rxFrequency" gives true, and an unknown name gives
  // false.
  return setting != nullptr && !(setting->gen1 && setting->gen2 && setting->gen3);
}

}  // namespace larkbeam
