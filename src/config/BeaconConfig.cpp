// Factory defaults of the configuration record.
#include "config/BeaconConfig.h"

namespace larkbeam {

ToneArray DefaultTones() {
  // Four pairs of identical rows of eight, rising in pitch.
  static constexpr std::uint8_t kRows[4][8] = {
      {1, 20, 1, 20, 1, 11, 11, 11},
      {1, 23, 1, 23, 1, 16, 16, 16},
      {1, 26, 1, 26, 1, 20, 20, 20},
      {1, 28, 1, 28, 1, 23, 23, 23},
  };
  ToneArray tones{};
  int i = 0;
  for (const auto& row : kRows)
    for (int repeat = 0; repeat < 2; ++repeat)
      for (std::uint8_t t : row) tones[i++] = t;
  return tones;
}

bool ApplyAutoStartRule(BeaconConfig& config) {
  if (config.disableRx == 0 || config.autoStart != 0) return false;
  config.autoStart = 1;
  return true;
}

}  // namespace larkbeam
