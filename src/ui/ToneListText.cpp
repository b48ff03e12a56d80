// Formatting and parsing of the tone list text.
#include "ui/ToneListText.h"

#include <algorithm>

#include "record/NumberGrammar.h"
#include "record/ToneEntries.h"
#include "ui/NumberText.h"

namespace larkbeam::ui {
namespace {
constexpr int kTonesPerLine = 10;
}  // namespace

std::string FormatToneList(const ToneArray& tones, std::int32_t count) {
  const int n = std::clamp<std::int32_t>(count, 0, kMaxTones);
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      text += ", ";
      // The break comes after the ", ", so each full line ends in ", \r\n"; for 12 tones, entries
      // 11 and 12 start the second line.
      if (i % kTonesPerLine == 0) text += "\r\n";
    }
    text += FormatInt(tones[i]);
  }
  return text;
}

void ParseToneList(std::string_view text, ToneArray& tones, std::int32_t& count) {
  // Tones are parsed into a scratch array and only the first n are copied out, so entries of
  // `tones` past n keep their values.
  ToneArray parsed{};
  int n = 0;
  for (const std::string_view token : record::ToneListTokens(text, kMaxTones))
    parsed[n++] = record::ToneByte(record::TypedInteger(token));
  // An empty list yields the single tone 1, so count is never 0.
  if (n == 0) parsed[n++] = 1;
  std::copy_n(parsed.begin(), n, tones.begin());
  count = n;
}

}  // namespace larkbeam::ui
