// The listing for people: the dialog's labels and units, one field a line.
#include <gtest/gtest.h>

#include "record/ConfigDiff.h"
#include "record/ConfigListing.h"

namespace larkbeam::record {
namespace {

TEST(ConfigListingTest, ShowsEachFieldWithLabelAndUnit) {
  BeaconConfig config;
  config.unlockCode = 42;
  config.calibration = -1.5f;
  config.morseText = "\xE9 \"x\"";
  config.toneCount = 3;
  config.randomMorse = 1;
  const std::string text = FormatConfigListing(config);
  for (const char* line : {
           "Text: \"\xC3\xA9 \\\"x\\\"\"\n",
           "Speed: 20 WPM\n",
           "Tone: 26\n",
           "Tone Speed: 50 ms\n",
           "Tones Duration: 15 sec\n",
           "Pre Tones Delay: 0 sec\n",
           "Loop Time: 30 sec\n",
           "TX Frequency: 146.565 MHz\n",
           "RX Frequency: 146.565 MHz\n",
           "Calibration: -1.5 %\n",
           "Tones: (3) 1, 20, 1\n",
           "Enable LED: on\n",
           "Random Morse: on\n",
           "Disable RX: off\n",
           "Unlock Code: 0042\n",
           "Initial Delay: 0 min\n",
           "Total Runtime: 0 min\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);  // toneCount has no line
}

// The differences go by the record's names (what --set and the JSON take),
// with the listing's values; the tone count is part of the tones' line.
TEST(ConfigListingTest, DifferencesNameTheFieldAndBothValues) {
  BeaconConfig a;
  a.toneCount = 3;
  BeaconConfig b = a;
  b.speed = 25;
  b.toneCount = 2;
  b.unlockCode = 7;
  EXPECT_EQ(FormatDifferences(DifferingFields(a, b), a, b),
            "speed: 20 WPM -> 25 WPM\n"
            "tones: (3) 1, 20, 1 -> (2) 1, 20\n"
            "unlockCode: 6952 -> 0007\n");
  EXPECT_EQ(FormatDifferences(DifferingFields(a, a), a, a), "");
}

}  // namespace
}  // namespace larkbeam::record
