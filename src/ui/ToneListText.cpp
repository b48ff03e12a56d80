// Formatting and parsing of the tone list text.
#include "ui/ToneListText.h"

#include <algorithm>

#include "ui/NumberText.h"

namespace larkbeam::ui {
namespace {
constexpr std::string_view kDelimiters = " ,\r\t\n";
constexpr int kTonesPerLine = 10;
}  // namespace

std::string FormatToneList(const ToneArray& tones, std::int32_t count) {
  const int n = std::clamp<std::int32_t>(count, 0, kMaxTones);
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      text += ", ";
      if (i % kTonesPerLine == 0) text += "\r\n";
    }
    text += FormatInt(tones[i]);
  }
  return text;
}

void ParseToneList(std::string_view text, ToneArray& tones, std::int32_t& count) {
  ToneArray parsed{};
  int n = 0;
  std::size_t pos = 0;
  while (n < kMaxTones) {
    pos = text.find_first_not_of(kDelimiters, pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = text.find_first_of(kDelimiters, pos);
    if (end == std::string_view::npos) end = text.size();
    // The low 8 bits of the two's-complement value: -1 gives 255.
    parsed[n++] = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(ParseInt(text.substr(pos, end - pos))) & 0xFFu);
    pos = end;
  }
  if (n == 0) parsed[n++] = 1;
  std::copy_n(parsed.begin(), n, tones.begin());
  count = n;
}

std::vector<std::int32_t> ToneListValues(std::string_view text) {
  std::vector<std::int32_t> values;
  std::size_t pos = 0;
  for (;;) {
    pos = text.find_first_not_of(kDelimiters, pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = text.find_first_of(kDelimiters, pos);
    if (end == std::string_view::npos) end = text.size();
    values.push_back(ParseInt(text.substr(pos, end - pos)));
    pos = end;
  }
  return values;
}

}  // namespace larkbeam::ui
