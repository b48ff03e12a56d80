// Text forms of the record's values: Latin-1 text as UTF-8, shortest floats,
// strict numbers and flags, tone lists.
#include "record/FieldValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "config/FloatChars.h"
#include "record/NumberGrammar.h"
#include "record/PrintableText.h"

namespace larkbeam::record {
namespace {

// Formats a code point for messages with at least four uppercase hex digits: 0xE9 gives "U+00E9"
// and 0x1F600 gives "U+1F600".
std::string CodePointName(std::uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// Wraps text in plain double quotes with no escaping, used only inside problem messages.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text).push_back('"');
  return quoted;
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, that is 0x80..0xBF.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at text[i]; false when it is malformed.
bool DecodeOne(std::string_view text, std::size_t& i, std::uint32_t& cp) {
  // The caller must ensure i < text.size(); `at` does no bounds check of its own.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  std::size_t extra;
  std::uint32_t min;
  // Lead bytes 0xC0 and 0xC1 are refused because they can only start overlong forms of ASCII, and
  // 0xF5 and above would give code points past U+10FFFF.
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, min = 0x10000, cp = lead & 0x07;
  } else {
    return false;
  }
  // The sequence needs `extra` bytes after the lead: with i on the last byte and extra 1, size - i
  // is 1, so this fails instead of reading past the end.
  if (text.size() - i <= extra) return false;
  for (std::size_t k = 1; k <= extra; ++k) {
    if (!IsContinuation(at(i + k))) return false;
    cp = (cp << 6) | (at(i + k) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum), values beyond
  // U+10FFFF and UTF-16 surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

// Each byte is a code point below U+0100, so it takes one UTF-8 byte below 0x80 and two otherwise:
// 0xE9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
std::string Utf8FromLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// The conversion comes first, so JsonQuoted sees valid UTF-8 and escapes the control characters.
std::string QuotedLatin1(std::string_view bytes) { return JsonQuoted(Utf8FromLatin1(bytes)); }

// Builds into a local string so `bytes` is left unchanged on failure; positions count characters,
// not bytes, so "aé€" fails at character 3 as U+20AC.
bool Latin1FromUtf8(std::string_view utf8, std::string& bytes, std::string& problem) {
  std::string out;
  std::size_t i = 0;
  std::size_t position = 0;  // in characters, from 1
  while (i < utf8.size()) {
    ++position;
    std::uint32_t cp = 0;
    if (!DecodeOne(utf8, i, cp)) {
      problem = "not valid UTF-8 at character " + std::to_string(position);
      return false;
    }
    // U+0000 is refused as well as anything above U+00FF.
    if (cp == 0 || cp > 0xFF) {
      problem = "character " + std::to_string(position) + " is " + CodePointName(cp) +
                ", outside U+0001..U+00FF";
      return false;
    }
    out.push_back(static_cast<char>(cp));
  }
  bytes = std::move(out);
  return true;
}

std::string FormatFloat(float value) {
  // Zero of either sign returns early, because -0.0f == 0.0f is true.
  if (value == 0.0f) return "0";
  char buffer[64];
  const auto result = FloatToChars(buffer, buffer + sizeof buffer, value);
  // result.ptr marks where the written digits end in the buffer.
  return std::string(buffer, result.ptr);
}

bool ParseFloat(std::string_view text, float& value, std::string& problem) {
  const char* first = text.data();
  const char* last = first + text.size();
  float parsed = 0.0f;
  const auto result = CharsToFloat(first, last, parsed);
  // Trailing text such as "1.5x" leaves result.ptr short of last and is refused like text that is
  // not a number at all.
  if (result.ec == std::errc::invalid_argument || result.ptr != last || text.empty()) {
    problem = "expected a number, got " + Quoted(text);
    return false;
  }
  // strtod reads the same text again to tell the two cases apart: "1e39" has a magnitude of at
  // least 1 and is refused, while "1e-50" is below 1 and becomes zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Either too large or too small for a float; only the first is an error.
    const std::string copy(text);
    const double wide = std::strtod(copy.c_str(), nullptr);
    if (!(std::fabs(wide) < 1.0)) {
      problem = copy + " is out of range for a 32-bit float";
      return false;
    }
    parsed = 0.0f;
  }
  // Any non-finite result is refused, whatever text produced it.
  if (!std::isfinite(parsed)) {
    problem = "expected a finite number, got " + Quoted(text);
    return false;
  }
  // parsed == 0.0f also holds for -0.0f, so either zero is stored as +0.
  value = parsed == 0.0f ? 0.0f : parsed;  // -0 becomes +0
  return true;
}

bool ParseInt64(std::string_view text, std::int64_t& value, std::string& problem) {
  const char* first = text.data();
  const char* last = first + text.size();
  std::int64_t parsed = 0;
  // std::from_chars accepts a leading '-' but no '+' or blanks, so "+5" and " 5" fail.
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec == std::errc::invalid_argument || result.ptr != last || text.empty()) {
    problem = "expected an integer, got " + Quoted(text);
    return false;
  }
  // A value beyond int64, such as 9223372036854775808, lands here.
  if (result.ec == std::errc::result_out_of_range) {
    problem = std::string(text) + " is out of range";
    return false;
  }
  value = parsed;
  return true;
}

bool ParseFlag(std::string_view text, bool& value, std::string& problem) {
  // Matching is exact and case-sensitive, so "True" and "yes" fail.
  if (text == "true" || text == "1") {
    value = true;
  } else if (text == "false" || text == "0") {
    value = false;
  } else {
    problem = "expected true, false, 1 or 0, got " + Quoted(text);
    return false;
  }
  return true;
}

// `index` is used only in the message and counts from 0.
bool CheckTone(std::int64_t value, std::size_t index, std::string& problem) {
  if (value == 0) {
    // The image ends its tone list at the first 0, so the beacon would drop
    // this entry and every one after it.
    problem = "entry " + std::to_string(index) +
              " is 0, which would end the tone list in the beacon (tones are 1..255)";
    return false;
  }
  if (IsTone(value)) return true;
  problem = "entry " + std::to_string(index) + " (" + std::to_string(value) +
            ") is out of range (1..255)";
  return false;
}

bool ParseToneList(std::string_view text, std::vector<std::uint8_t>& tones, std::string& problem) {
  std::vector<std::uint8_t> out;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t start = 0;
  bool all_blank = true;
  // An empty or all-blank text skips parsing and gives an empty list.
  for (char c : text) all_blank = all_blank && isBlank(c);
  if (!all_blank) {
    while (true) {
      const std::size_t comma = text.find(',', start);
      // A comma-free text is one token; "1,,2" or a trailing comma gives an empty token, which
      // ParseInt64 refuses.
      std::string_view token = text.substr(
          start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      while (!token.empty() && isBlank(token.front())) token.remove_prefix(1);
      while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
      std::int64_t value = 0;
      std::string why;
      if (!ParseInt64(token, value, why)) {
        // Entries are numbered from 0, so "5, x" reports entry 1.
        problem = "entry " + std::to_string(out.size()) + ": " + why;
        return false;
      }
      if (!CheckTone(value, out.size(), problem)) return false;
      // The size check follows the value check, so a valid 201st entry fails here rather than
      // being dropped.
      if (out.size() == static_cast<std::size_t>(kMaxTones)) {
        problem = "more than " + std::to_string(kMaxTones) + " entries";
        return false;
      }
      out.push_back(static_cast<std::uint8_t>(value));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  // `tones` is replaced only on success.
  tones = std::move(out);
  return true;
}

bool SetInteger(const Field& field, std::int64_t value, BeaconConfig& config,
                std::string& problem) {
  std::int64_t low = std::numeric_limits<std::int32_t>::min();
  std::int64_t high = std::numeric_limits<std::int32_t>::max();
  // Count fields allow 0..kMaxTones and every other integer field allows the int32 range, so the
  // cast below keeps the value.
  if (field.kind == FieldKind::Count) low = 0, high = kMaxTones;
  if (value < low || value > high) {
    problem = std::to_string(value) + " is out of range (" + std::to_string(low) + ".." +
              std::to_string(high) + ")";
    return false;
  }
  // intMember is a pointer to a member of BeaconConfig, chosen per field.
  config.*field.intMember = static_cast<std::int32_t>(value);
  return true;
}

void SetFloat(const Field& field, float value, BeaconConfig& config) {
  config.*field.floatMember = value;
}

void SetFlag(const Field& field, bool value, BeaconConfig& config) {
  // The flag is stored as 1 or 0.
  config.*field.flagMember = value ? 1 : 0;
}

bool SetTones(const std::vector<std::uint8_t>& tones, BeaconConfig& config, std::string& problem) {
  if (tones.size() > static_cast<std::size_t>(kMaxTones)) {
    problem = "more than " + std::to_string(kMaxTones) + " entries";
    return false;
  }
  // Clearing every entry first leaves zeros after the new list, and a 0 ends the list in an image.
  config.tones.fill(0);
  for (std::size_t i = 0; i < tones.size(); ++i) config.tones[i] = tones[i];
  // toneCount is kept equal to the list's length.
  config.toneCount = static_cast<std::int32_t>(tones.size());
  return true;
}

std::string MoreTonesThanHeld(std::int64_t count, std::int64_t held) {
  return std::to_string(count) + " is more than the " + std::to_string(held) +
         " tones the configuration holds; give the tones themselves (tones)";
}

}  // namespace larkbeam::record
