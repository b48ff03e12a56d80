// The record holds the factory defaults from construction.
#include <gtest/gtest.h>

#include "config/BeaconConfig.h"

namespace larkbeam {
namespace {

TEST(BeaconConfigTest, StartsWithFactoryDefaults) {
  BeaconConfig c;
  EXPECT_EQ(c.morseText, " LARKBEAM ");
  EXPECT_EQ(c.toneCount, 64);
  const std::uint8_t firstRow[] = {1, 20, 1, 20, 1, 11, 11, 11};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c.tones[i], firstRow[i]) << i;
  EXPECT_EQ(c.tones[63], 23);
  for (int i = 64; i < kMaxTones; ++i) EXPECT_EQ(c.tones[i], 0) << i;
  // 146.565 has no exact float, so comparing as a double pins the nearest float,
  // 146.56500244140625, which rx must then match bit for bit.
  EXPECT_EQ(static_cast<double>(c.txFrequency), 146.56500244140625);
  EXPECT_EQ(c.txFrequency, c.rxFrequency);
  EXPECT_EQ(c.unlockCode, 6952);
  EXPECT_EQ(c.ledEnabled, 1);
}

}  // namespace
}  // namespace larkbeam
