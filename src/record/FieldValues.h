// Conversions between the record's values and their text forms, shared by the
// JSON reader and writer, --set and the listing. Every parser checks the whole
// text and reports a problem as a message without the field's name; callers
// put the name in front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"
#include "record/ConfigFields.h"

namespace larkbeam::record {

// Morse text bytes 1..255 are the code points U+0001..U+00FF, written as UTF-8.
std::string Utf8FromLatin1(std::string_view bytes);
// Latin-1 text (the beacon's Morse or identification text) as one JSON
// string, quoted and escaped, as the record and the tool show it.
std::string QuotedLatin1(std::string_view bytes);
// The reverse of Utf8FromLatin1; refuses U+0000, code points above U+00FF
// and malformed UTF-8.
bool Latin1FromUtf8(std::string_view utf8, std::string& bytes, std::string& problem);

// The shortest decimal that reads back as the same 32-bit float. Both zeros
// are written "0": a sign on zero means nothing to any field, and JSON reads
// "-0" as an integer, which has no negative zero.
std::string FormatFloat(float value);
// A decimal number rounded to the nearest 32-bit float. Refuses text that is
// not entirely a number, infinities, NaN and magnitudes beyond the float
// range; magnitudes too small for a float become zero. Zero is always +0, so
// that every value read writes back and reads again unchanged.
bool ParseFloat(std::string_view text, float& value, std::string& problem);
bool ParseInt64(std::string_view text, std::int64_t& value, std::string& problem);
// "true", "false", "1" or "0".
bool ParseFlag(std::string_view text, bool& value, std::string& problem);
// Comma-separated tone numbers 1..255 (blanks around them allowed), at most
// 200; an empty text is an empty list.
bool ParseToneList(std::string_view text, std::vector<std::uint8_t>& tones, std::string& problem);

// Stores a value into the record after the field's range check.
bool SetInteger(const Field& field, std::int64_t value, BeaconConfig& config, std::string& problem);
void SetFloat(const Field& field, float value, BeaconConfig& config);
void SetFlag(const Field& field, bool value, BeaconConfig& config);
// The list becomes entries 0.. and toneCount; the entries after it are cleared.
bool SetTones(const std::vector<std::uint8_t>& tones, BeaconConfig& config, std::string& problem);
// Why a tone count above the `held` tones is refused: "10 is more than the 3
// tones the configuration holds; give the tones themselves (tones)".
std::string MoreTonesThanHeld(std::int64_t count, std::int64_t held);
// Checks one tone number of a list: 1..255, since a 0 ends the list in an
// image.
bool CheckTone(std::int64_t value, std::size_t index, std::string& problem);

}  // namespace larkbeam::record
