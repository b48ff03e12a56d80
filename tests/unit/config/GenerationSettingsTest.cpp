// The table of settings by generation agrees with the codecs: a layout has
// bytes for exactly the fields the table says it carries, and every setting
// a generation has lies in its layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/GenerationSettings.h"
#include "config/ImageCodec.h"
#include "record/ConfigFields.h"

namespace larkbeam {
namespace {

TEST(GenerationSettingsTest, TheCodecsHaveBytesForExactlyTheFieldsTheTableCarries) {
  for (const DeviceGeneration generation :
       {DeviceGeneration::Gen1, DeviceGeneration::Gen2, DeviceGeneration::Gen3}) {
    for (const record::Field& field : record::ConfigFields()) {
      SCOPED_TRACE(::testing::Message()
                   << "generation " << static_cast<int>(generation) << ", " << field.name);
      const ImageBits bits = FieldBits(generation, field.name);
      const bool hasBytes = std::any_of(bits.begin(), bits.end(), [](auto b) { return b != 0; });
      EXPECT_EQ(hasBytes, LayoutCarries(generation, field.name));
      if (HasSetting(generation, field.name)) {
        EXPECT_TRUE(hasBytes);
      }
    }
  }
  EXPECT_FALSE(LayoutCarries(DeviceGeneration::None, "speed"));
  EXPECT_FALSE(HasSetting(DeviceGeneration::None, "speed"));
}

TEST(GenerationSettingsTest, GenerationThreeHasNoFrequenciesThoughItsLayoutCarriesThem) {
  for (const char* field : {"txFrequency", "rxFrequency"}) {
    EXPECT_FALSE(HasSetting(DeviceGeneration::Gen3, field)) << field;
    EXPECT_TRUE(LayoutCarries(DeviceGeneration::Gen3, field)) << field;
    EXPECT_TRUE(DependsOnGeneration(field)) << field;
  }
  EXPECT_TRUE(HasSetting(DeviceGeneration::Gen1, "txFrequency"));
  EXPECT_FALSE(DependsOnGeneration("calibration"));
}

}  // namespace
}  // namespace larkbeam
