// The fields of the configuration record as the command-line tool names them:
// the record's own field names (the JSON keys and --set names), the dialog's
// label and unit for the human listing, and the kind of value each holds.
// One table drives the JSON reader and writer, --set and the listing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "config/BeaconConfig.h"

namespace larkbeam::record {

enum class FieldKind {
  Text,   // morseText: bytes 1..255, shown as code points U+0001..U+00FF
  Int,    // any 32-bit signed integer
  Count,  // toneCount: 0..200
  Float,  // 32-bit float
  Tones,  // tones: up to 200 values 1..255; sets toneCount too
  Flag,   // 0 or 1
};

struct Field {
  std::string_view name;   // the record's field name
  std::string_view label;  // the dialog's caption; empty when it has none
  std::string_view unit;   // the dialog's unit caption; may be empty
  FieldKind kind;
  std::int32_t BeaconConfig::*intMember = nullptr;   // Int and Count
  float BeaconConfig::*floatMember = nullptr;        // Float
  std::uint8_t BeaconConfig::*flagMember = nullptr;  // Flag
};

// Every field of the record, in the record's order.
std::span<const Field> ConfigFields();

// The field with this exact name, or nullptr.
const Field* FindField(std::string_view name);

}  // namespace larkbeam::record
