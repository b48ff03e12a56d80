// Printable forms of raw bytes and text, and the same care for JSON.
#include "record/PrintableText.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "record/FieldValues.h"

namespace larkbeam::record {
namespace {

// The length of the valid UTF-8 sequence at `at` (its code point in `cp`), 0
// when the bytes there are not one.
std::size_t Utf8Sequence(const std::string& text, std::size_t at, std::uint32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Embeddings, overrides and isolates: they reorder what follows them on the
// line, so a name could show as another.
bool IsBidiControl(std::uint32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Characters that show as nothing: direction marks, zero-width characters,
// the byte-order mark and the soft hyphen.
bool IsInvisible(std::uint32_t cp) {
  return cp == 0x00AD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
}

std::string Escaped(const char* format, unsigned value) {
  char text[12];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One C0 control or DEL, as Printable shows it.
std::string ControlByte(unsigned char b) {
  if (b == '\r') return "\\r";
  if (b == '\n') return "\\n";
  if (b == '\t') return "\\t";
  return Escaped("\\x%02X", b);
}

}  // namespace

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      out += ControlByte(b);
    } else if (b == '\\') {
      out += "\\\\";  // so that a backslash never reads as the start of an escape
    } else if (b >= 0x80 && b <= 0x9F) {
      out += Escaped("\\u%04X", b);
    } else {
      out += Utf8FromLatin1(std::string_view(&ch, 1));
    }
  }
  return out;
}

std::string PrintableUtf8(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8Sequence(text, at, cp);
    if (length == 0) {
      out += Escaped("\\x%02X", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    if (cp < 0x80 && IsControl(cp)) {
      out += ControlByte(static_cast<unsigned char>(cp));
    } else if (IsControl(cp) || IsBidiControl(cp) || IsInvisible(cp)) {
      out += Escaped("\\u%04X", cp);
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

std::uint32_t FirstHiddenCharacter(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8Sequence(text, at, cp);
    if (length != 0 && (IsBidiControl(cp) || IsInvisible(cp))) return cp;
    at += length == 0 ? 1 : length;
  }
  return 0;
}

bool HasControlCharacter(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8Sequence(text, at, cp);
    if (length != 0 && IsControl(cp)) return true;
    at += length == 0 ? 1 : length;
  }
  return false;
}

std::string EscapeJsonText(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t at = 0; at < json.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8Sequence(json, at, cp);
    if (length != 0 && ((cp >= 0x7F && cp <= 0x9F) || IsBidiControl(cp))) {
      out += Escaped("\\u%04x", cp);
    } else {
      out.append(json, at, length == 0 ? 1 : length);
    }
    at += length == 0 ? 1 : length;
  }
  return out;
}

std::string JsonQuoted(const std::string& text) {
  return EscapeJsonText(
      nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // inside one
    if (++seen > count) return text.substr(0, at);
  }
  return text;
}

}  // namespace larkbeam::record
