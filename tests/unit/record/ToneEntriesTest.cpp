// Typed tone entries against what a list keeps: the byte each becomes, the
// first the beacon would take for the end, the first held otherwise than
// typed, and a list longer than any beacon holds.
#include <gtest/gtest.h>

#include "config/BeaconConfig.h"
#include "record/ToneEntries.h"

namespace larkbeam::record {
namespace {

TEST(ToneEntriesTest, EachEntryIsKeptAsItsLowByte) {
  EXPECT_EQ(ToneByte(7), 7);
  EXPECT_EQ(ToneByte(300), 44);
  EXPECT_EQ(ToneByte(-1), 255);
  EXPECT_EQ(ToneByte(256), 0);
  EXPECT_EQ(ToneByte(-256), 0);
}

TEST(ToneEntriesTest, TheFirstEndingAndChangedEntryOfTheKeptOnes) {
  const struct {
    const char* name;
    std::vector<std::int32_t> typed;
    std::size_t ending;  // 0: none
    std::size_t changed;
  } cases[] = {
      {"all tones", {1, 20, 255}, 0, 0}, {"a zero", {5, 0, 7}, 2, 2},
      {"256 becomes 0", {5, 256}, 2, 2}, {"300 is held as 44", {300, 0}, 2, 1},
      {"-1 is held as 255", {-1}, 0, 1}, {"nothing", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ending = FirstEndingTone(c.typed);
    const auto changed = FirstChangedTone(c.typed);
    EXPECT_EQ(ending ? ending->number : 0, c.ending);
    EXPECT_EQ(changed ? changed->number : 0, c.changed);
    if (changed) {
      EXPECT_EQ(changed->typed, c.typed[c.changed - 1]);
    }
  }
}

// Entries past the most a list holds are not kept, so they end or change
// nothing; they only make the list too long.
TEST(ToneEntriesTest, EntriesPastTheListAreNotKept) {
  std::vector<std::int32_t> typed(kMaxTones, 9);
  EXPECT_FALSE(MoreTonesThanAList(typed));
  typed.push_back(0);
  EXPECT_TRUE(MoreTonesThanAList(typed));
  EXPECT_FALSE(FirstEndingTone(typed));
  EXPECT_FALSE(FirstChangedTone(typed));
}

}  // namespace
}  // namespace larkbeam::record
