// The table of record fields with their dialog labels and units.
#include "record/ConfigFields.h"

#include <array>

namespace larkbeam::record {
namespace {

// These helpers fill Field positionally and leave the other kinds' member pointers null, so a
// reader must pick the pointer by kind. Text gets no pointer, because morseText is reached by
// name.
constexpr Field Text(std::string_view name, std::string_view label) {
  return {name, label, "", FieldKind::Text};
}
constexpr Field Int(std::string_view name, std::string_view label, std::string_view unit,
                    std::int32_t BeaconConfig::*member) {
  return {name, label, unit, FieldKind::Int, member};
}
// The float member goes in the second pointer slot, after a null int pointer.
constexpr Field Real(std::string_view name, std::string_view label, std::string_view unit,
                     float BeaconConfig::*member) {
  return {name, label, unit, FieldKind::Float, nullptr, member};
}
constexpr Field Flag(std::string_view name, std::string_view label,
                     std::uint8_t BeaconConfig::*member) {
  return {name, label, "", FieldKind::Flag, nullptr, nullptr, member};
}

// This order is the record's order, walked by the JSON writer, the listing and DifferingFields.
// Tones and toneCount are two entries; toneCount has no label, and the listing and the diff skip
// it. The size 21 must match the entries: one more does not compile.
const std::array<Field, 21> kFields = {
    Text("morseText", "Text"),
    Int("speed", "Speed", "WPM", &BeaconConfig::speed),
    Int("tone", "Tone", "", &BeaconConfig::tone),
    Int("toneSpeed", "Tone Speed", "ms", &BeaconConfig::toneSpeed),
    Int("tonesDuration", "Tones Duration", "sec", &BeaconConfig::tonesDuration),
    Int("preTonesDelay", "Pre Tones Delay", "sec", &BeaconConfig::preTonesDelay),
    Int("loopTime", "Loop Time", "sec", &BeaconConfig::loopTime),
    Real("txFrequency", "TX Frequency", "MHz", &BeaconConfig::txFrequency),
    Real("rxFrequency", "RX Frequency", "MHz", &BeaconConfig::rxFrequency),
    Real("calibration", "Calibration", "%", &BeaconConfig::calibration),
    Field{"tones", "Tones", "", FieldKind::Tones},
    Field{"toneCount", "", "", FieldKind::Count, &BeaconConfig::toneCount},
    Flag("ledEnabled", "Enable LED", &BeaconConfig::ledEnabled),
    Flag("randomTones", "Random Tones", &BeaconConfig::randomTones),
    Flag("randomSpeed", "Random Speed", &BeaconConfig::randomSpeed),
    Flag("randomMorse", "Random Morse", &BeaconConfig::randomMorse),
    Flag("autoStart", "Auto Start", &BeaconConfig::autoStart),
    Flag("disableRx", "Disable RX", &BeaconConfig::disableRx),
    Int("unlockCode", "Unlock Code", "", &BeaconConfig::unlockCode),
    Int("initialDelay", "Initial Delay", "min", &BeaconConfig::initialDelay),
    Int("totalRuntime", "Total Runtime", "min", &BeaconConfig::totalRuntime),
};

}  // namespace

// The span views the static table, so Field pointers taken from it, as DifferingFields returns
// them, stay valid for the whole run.
std::span<const Field> ConfigFields() { return kFields; }

// Linear search on the record's names, not the labels, so "Speed" gives nullptr and "speed" finds
// the field.
const Field* FindField(std::string_view name) {
  for (const Field& field : kFields)
    if (field.name == name) return &field;
  return nullptr;
}

}  // namespace larkbeam::record
