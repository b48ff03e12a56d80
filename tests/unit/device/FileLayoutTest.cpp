// The layout a compared configuration file is read in: the one asked for,
// else the beacon's; a file made for the other layout is refused unless the
// layout was asked for.
#include <gtest/gtest.h>

#include "config/ImageCodec.h"
#include "device/FileLayout.h"

namespace larkbeam {
namespace {

using G = DeviceGeneration;

TEST(FileLayoutTest, TheAskedLayoutElseTheBeacons) {
  const struct {
    G asked;
    std::vector<G> beacons;
    G layout;
  } cases[] = {
      {G::None, {}, G::None},         // two files, nothing asked
      {G::None, {G::None}, G::None},  // a file and a JSON configuration
      {G::None, {G::Gen1}, G::Gen1},  // a file and a beacon
      {G::Gen2, {G::Gen1}, G::Gen2},  // asked wins over the beacon
      {G::None, {G::None, G::Gen3}, G::Gen3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileLayout(c.asked, c.beacons), c.layout) << static_cast<int>(c.asked);
}

TEST(FileLayoutTest, AFileMadeForTheOtherLayoutIsReadOnlyWhenAsked) {
  BeaconConfig written;
  written.morseText = " MOE ";
  Image image{};
  ASSERT_EQ(EncodeByGeneration(G::Gen1, written, false, image), EncodeResult::Encoded);

  BeaconConfig config;
  FileInLayout read = ReadFileInLayout(image, G::Gen2, false, config);
  EXPECT_EQ(read.problem, FileInLayout::Problem::MadeForOther);
  EXPECT_EQ(read.madeFor, G::Gen1);

  read = ReadFileInLayout(image, G::Gen1, false, config);
  EXPECT_EQ(read.problem, FileInLayout::Problem::None);
  EXPECT_EQ(config.morseText, " MOE ");

  read = ReadFileInLayout(image, G::Gen2, true, config);  // --generation 2: read as asked
  EXPECT_EQ(read.problem, FileInLayout::Problem::None);

  EXPECT_EQ(ReadFileInLayout(image, G::None, false, config).problem,
            FileInLayout::Problem::NoLayout);
}

}  // namespace
}  // namespace larkbeam
