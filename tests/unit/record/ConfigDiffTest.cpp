// Differences between two records: one entry per differing field in record
// order, the tones compared only up to their count, and the fields a
// first-generation image does not carry left out when a side comes from one.
#include <gtest/gtest.h>

#include "record/ConfigDiff.h"
#include "record/ConfigJson.h"
#include "record/ConfigListing.h"

namespace larkbeam::record {
namespace {

std::vector<std::string> Names(const std::vector<const Field*>& fields) {
  std::vector<std::string> names;
  for (const Field* field : fields) names.emplace_back(field->name);
  return names;
}

TEST(ConfigDiffTest, ReportsEachDifferingFieldOnce) {
  BeaconConfig a, b;
  EXPECT_TRUE(DifferingFields(a, b).empty());
  b.morseText = " MOE ";
  b.txFrequency = 144.5f;
  b.toneCount = 63;  // one entry fewer: the tones differ
  b.unlockCode = 1;
  b.ledEnabled = 0;
  EXPECT_EQ(
      Names(DifferingFields(a, b)),
      (std::vector<std::string>{"morseText", "txFrequency", "tones", "ledEnabled", "unlockCode"}));
  // A side read from a first-generation image holds nothing of the fields
  // that layout lacks, whichever side it is; the layout generation 3 shares
  // with generation 2 carries every field.
  const std::vector<std::string> firstLayout = {"morseText", "txFrequency", "tones", "ledEnabled"};
  EXPECT_EQ(Names(DifferingFields(a, b, DeviceGeneration::Gen1)), firstLayout);
  EXPECT_EQ(Names(DifferingFields(a, b, DeviceGeneration::Gen3, DeviceGeneration::Gen1)),
            firstLayout);
  EXPECT_EQ(Names(DifferingFields(a, b, DeviceGeneration::Gen2, DeviceGeneration::Gen3)),
            Names(DifferingFields(a, b)));
  const Field& tones = *DifferingFields(a, b)[2];
  EXPECT_EQ(FieldToJson(tones, b).substr(0, 6), "[1, 20");
  EXPECT_EQ(FormatFieldValue(*FindField("txFrequency"), b), "144.5 MHz");
}

TEST(ConfigDiffTest, DifferencesAsJsonGiveEachFieldsTwoValues) {
  BeaconConfig a, b;
  EXPECT_EQ(DifferencesToJson(DifferingFields(a, b), a, b),
            "{\"equal\": true, \"differences\": []}\n");
  b.morseText = " MOE ";
  b.speed = 12;
  EXPECT_EQ(DifferencesToJson(DifferingFields(a, b), a, b),
            "{\"equal\": false, \"differences\": [\n"
            "  {\"field\": \"morseText\", \"a\": " +
                FieldToJson(*FindField("morseText"), a) +
                ", \"b\": \" MOE \"},\n"
                "  {\"field\": \"speed\", \"a\": " +
                FieldToJson(*FindField("speed"), a) + ", \"b\": 12}\n]}\n");
}

TEST(ConfigDiffTest, TonesPastTheCountAndFlagValuesAboveOneDoNotCount) {
  BeaconConfig a, b;
  b.tones[150] = 9;
  b.autoStart = a.autoStart = 0;
  a.ledEnabled = 2;  // any non-zero value is on
  EXPECT_TRUE(DifferingFields(a, b).empty());
}

}  // namespace
}  // namespace larkbeam::record
