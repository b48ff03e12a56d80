// Beacons that take turns: each beacon's Loop Time and Initial Delay come
// from its slot, a beacon that cannot keep to its slot is refused before
// anything is written, and the slot reaches the report and the fingerprint.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/ImageCodec.h"
#include "files/ConfigFileImage.h"
#include "fleet/FleetReport.h"
#include "fleet/PlanDigest.h"
#include "fleet/Turns.h"

namespace larkbeam::fleet {
namespace {

// turns and secondSet are spliced in as raw JSON: turns straight after the base object, secondSet
// inside fox2's set after its text. Each must therefore begin with a comma or be empty.
std::string ThreeBeacons(const std::string& turns, const std::string& base = R"({"speed": 12})",
                         const std::string& secondSet = "") {
  return R"({"base": )" + base + turns + R"(, "beacons": [
      {"name": "fox1", "port": "/dev/a", "set": {"morseText": " MOE "}},
      {"name": "fox2", "port": "/dev/b", "set": {"morseText": " MOI ")" +
         secondSet + R"(}},
      {"name": "fox3", "port": "/dev/c", "set": {"morseText": " MOS "}}]})";
}

TEST(TurnsTest, EachBeaconWaitsForItsSlotInALoopOfAllSlots) {
  FleetPlan plan;
  std::string error;
  // The base's Loop Time and Initial Delay give way to the turns.
  ASSERT_TRUE(ReadFleetPlan(ThreeBeacons(R"(, "turns": {"slotMinutes": 2})",
                                         R"({"speed": 12, "loopTime": 30, "initialDelay": 9})"),
                            "plan.json", false, plan, error))
      << error;
  // The three beacons are fox1 to fox3 on /dev/a to /dev/c, with the texts " MOE ", " MOI " and "
  // MOS ".
  EXPECT_EQ(plan.slotMinutes, 2);
  // Three slots of 2 minutes make a loop of 6 minutes, so every beacon gets a Loop Time of 360
  // seconds. Beacon i waits 2 × i minutes; for fox3 that is 4 minutes, and its slot starts at 4.
  // The base's 30 and 9 are discarded.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const FleetEntry& entry = plan.beacons[i];
    EXPECT_EQ(entry.config.loopTime, 360);
    EXPECT_EQ(entry.config.initialDelay, static_cast<std::int32_t>(2 * i));
    ASSERT_TRUE(entry.slot.has_value());
    EXPECT_EQ(entry.slot->startMinutes, static_cast<std::int32_t>(2 * i));
    EXPECT_EQ(entry.slot->minutes, 2);
    // What the write builds for an identified beacon carries the slot too.
    BeaconConfig built;
    // A generation 2 beacon gets back exactly the config the plan holds, so the values derived
    // from the slots survive the build.
    ASSERT_TRUE(BuildEntryConfig(plan, entry, DeviceGeneration::Gen2, built, error)) << error;
    EXPECT_EQ(built, entry.config);
  }
  // A beacon without an Initial Delay cannot wait for a later slot: its
  // write is refused; the first slot needs no wait.
  BeaconConfig built;
  // The same error string is reused for both calls. The first beacon's slot starts at 0 and needs
  // no wait, so a generation 1 beacon is accepted there.
  EXPECT_TRUE(BuildEntryConfig(plan, plan.beacons[0], DeviceGeneration::Gen1, built, error));
  EXPECT_FALSE(BuildEntryConfig(plan, plan.beacons[1], DeviceGeneration::Gen1, built, error));
  // The slot start is written as hours and minutes, so minute 2 reads 0:02.
  EXPECT_EQ(error,
            "a generation 1 beacon has no Initial Delay, so it cannot wait for its slot at 0:02 "
            "of every loop (\"turns\")");
}

TEST(TurnsTest, APlanThatCannotKeepItsTurnsIsRefused) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"TransmissionLongerThanTheSlot",
       ThreeBeacons(R"(, "turns": {"slotMinutes": 1})", R"({"speed": 12, "tonesDuration": 56})"),
       // " MOE " (3.9 s) still fits in the minute, " MOI " (4.1 s) no longer.
       "beacons[1] (\"fox2\"): its transmission takes 60.1 s (pre-tones delay 0 s, tones 56 s, "
       "Morse 4.1 s), longer than its slot of 1 minute; give \"turns\" longer slots, or the "
       "beacon a shorter transmission"},
      {"PreTonesDelayCounts",
       ThreeBeacons(R"(, "turns": {"slotMinutes": 1})", R"({"speed": 12})",
                    R"(, "preTonesDelay": 50)"),
       "beacons[1] (\"fox2\"): its transmission takes 69.1 s"},
      {"LoopLongerThanABeaconHolds", ThreeBeacons(R"(, "turns": {"slotMinutes": 86})"),
       "turns: 3 beacons in slots of 86 minutes make a Loop Time of 258 minutes, and a beacon "
       "holds at most 255 minutes 59 seconds; give shorter slots"},
      {"OwnLoopTime",
       ThreeBeacons(R"(, "turns": {"slotMinutes": 1})", R"({})", R"(, "loopTime": 5)"),
       "beacons[1] (\"fox2\"): set: loopTime is given by \"turns\" (its slot at 0:01 of every "
       "loop); leave it out"},
      {"OwnDelay",
       ThreeBeacons(R"(, "turns": {"slotMinutes": 1})", R"({})", R"(, "initialDelay": 0)"),
       "set: initialDelay is given by \"turns\""},
      {"Zero", ThreeBeacons(R"(, "turns": {"slotMinutes": 0})"),
       "turns: slotMinutes: expected a whole number of minutes, 1 or more"},
      {"Fraction", ThreeBeacons(R"(, "turns": {"slotMinutes": 1.5})"), "turns: slotMinutes"},
      {"Text", ThreeBeacons(R"(, "turns": {"slotMinutes": "1"})"), "turns: slotMinutes"},
      {"Empty", ThreeBeacons(R"(, "turns": {})"), "turns: expected \"slotMinutes\""},
      {"UnknownKey", ThreeBeacons(R"(, "turns": {"slotMinutes": 1, "slots": 3})"),
       "turns: unknown key \"slots\""},
      {"NotAnObject", ThreeBeacons(R"(, "turns": 1)"), "turns: expected an object"},
  };
  // Each case reads into a fresh plan and must fail with an error that contains its fragment. In
  // the first case, at 12 WPM a dot lasts 100 ms: " MOI " is 41 units, or 4.1 s, and 56 s of tones
  // plus 4.1 s is 60.1 s. In the second case, fox2's 50 s pre-tones delay and tones come before
  // the same 4.1 s of Morse, for 69.1 s in total.
  for (const auto& c : cases) {
    FleetPlan plan;
    std::string error;
    EXPECT_FALSE(ReadFleetPlan(c.text, "plan.json", false, plan, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // The longest loop that fits: 3 x 85 = 255 minutes.
  FleetPlan plan;
  std::string error;
  // 3 × 85 = 255 minutes fits under 255 minutes 59 seconds, while 3 × 86 = 258 minutes was refused
  // above.
  EXPECT_TRUE(ReadFleetPlan(ThreeBeacons(R"(, "turns": {"slotMinutes": 85})"), "plan.json", false,
                            plan, error))
      << error;
}

// A first-generation "from" file makes beacons that have no Initial Delay:
// refused before any port opens.
TEST(TurnsTest, AFirstGenerationFileCannotTakeTurns) {
  namespace fs = std::filesystem;
  // The folder lives under the system's temporary directory, so repeated runs reuse and overwrite
  // the same files.
  const fs::path folder = fs::temp_directory_path() / "larkbeam-turns-test";
  fs::create_directories(folder);
  BeaconConfig stored;
  Image image{};
  // A default record encoded in the generation 1 layout, saved with a generation 1 origin, is a
  // file whose beacons lack an Initial Delay.
  EncodeByGeneration(DeviceGeneration::Gen1, stored, false, image);
  std::string error;
  ASSERT_TRUE(SaveImageFile(image, FileOrigin{DeviceGeneration::Gen1, "", false},
                            (folder / "event1.lb1").string(), error))
      << error;
  FleetPlan plan;
  // The plan is named as if it lived in the same folder, next to event1.lb1, which its "from"
  // names without a directory.
  EXPECT_FALSE(ReadFleetPlan(R"({"from": "event1.lb1", "turns": {"slotMinutes": 1}, "beacons": [
      {"name": "fox1", "port": "/dev/a", "set": {"morseText": " MOE "}},
      {"name": "fox2", "port": "/dev/b", "set": {"morseText": " MOI "}}]})",
                             (folder / "plan.json").string(), false, plan, error));
  EXPECT_EQ(error,
            "turns: the \"from\" file is a generation 1 configuration, and such a beacon has no "
            "Initial Delay to wait for its slot with");
  // Removes the saved file and the folder so that later runs start clean.
  fs::remove_all(folder);
}

TEST(TurnsTest, TheSlotsReachTheReportAndTheFingerprint) {
  FleetPlan plan, apart;
  std::string error;
  ASSERT_TRUE(ReadFleetPlan(ThreeBeacons(R"(, "turns": {"slotMinutes": 2})"), "plan.json", false,
                            plan, error));
  // The same loop and delays given by hand are another plan: the turns also
  // decide what a beacon that cannot keep them gets.
  ASSERT_TRUE(ReadFleetPlan(R"({"base": {"speed": 12, "loopTime": 360}, "beacons": [
      {"name": "fox1", "port": "/dev/a", "set": {"morseText": " MOE ", "initialDelay": 0}},
      {"name": "fox2", "port": "/dev/b", "set": {"morseText": " MOI ", "initialDelay": 2}},
      {"name": "fox3", "port": "/dev/c", "set": {"morseText": " MOS ", "initialDelay": 4}}]})",
                            "plan.json", false, apart, error));
  // Plain values with the same loop and delays still give another digest, because the turns are
  // part of what the digest follows.
  EXPECT_NE(PlanDigest(plan), PlanDigest(apart));
  FleetPlan shorter;
  ASSERT_TRUE(ReadFleetPlan(ThreeBeacons(R"(, "turns": {"slotMinutes": 3})"), "plan.json", false,
                            shorter, error));
  // Only the slot length changes here, from 2 minutes to 3, and the digest changes with it.
  EXPECT_NE(PlanDigest(plan), PlanDigest(shorter));

  // Only the name and slot are set; every other field of an outcome keeps its default.
  std::vector<BeaconOutcome> outcomes(3);
  for (std::size_t i = 0; i < 3; ++i) {
    outcomes[i].name = plan.beacons[i].name;
    outcomes[i].slot = plan.beacons[i].slot;
  }
  const std::string json = FleetReportJson(outcomes, PlanDigest(plan));
  // The search text includes the writer's exact indentation and line breaks, so any change to the
  // JSON layout fails this check.
  EXPECT_NE(json.find(R"("slot": {
        "start": "0:04",
        "minutes": 2
      })"),
            std::string::npos)
      << json;
  std::vector<BeaconOutcome> back;
  std::string digest;
  // Reading the report back returns both the outcomes and the digest it was written with.
  ASSERT_TRUE(ReadFleetReport(json, back, digest, error)) << error;
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(back[i].slot.has_value()) << i;
    EXPECT_EQ(back[i].slot->startMinutes, plan.beacons[i].slot->startMinutes);
    EXPECT_EQ(back[i].slot->minutes, 2);
  }
  // The slots read back, together with the digest, are accepted against the plan the report was
  // made from.
  EXPECT_TRUE(CheckReportForPlan(plan, digest, back, error)) << error;
  const std::string table = FleetReportTable(outcomes);
  // The column header "slot" must begin at character 14 of the table's first line.
  EXPECT_EQ(table.substr(0, table.find('\n')).find("slot"), 14u) << table;
  // fox3's row shows its slot as a span from its start to its end: 4 + 2 = 6 minutes, written as
  // 0:04-0:06.
  EXPECT_NE(table.find("fox3    -     0:04-0:06"), std::string::npos) << table;
  // A report without slots, or with one that is no slot, reads as before.
  outcomes[0].slot.reset();
  // Only fox1's slot started at 0:00, so once it is reset no row shows that start.
  EXPECT_EQ(FleetReportTable(outcomes).find("0:00-"), std::string::npos);
  // The four inputs are a start without a colon, a minute field of 60, a slot of zero minutes, and
  // a string where an object belongs. Each is read without error and leaves the slot empty, so the
  // whole report is not rejected.
  for (const char* slot : {R"({"start": "2", "minutes": 2})", R"({"start": "0:60", "minutes": 2})",
                           R"({"start": "0:02", "minutes": 0})", R"("0:02")"}) {
    ASSERT_TRUE(ReadFleetReport(std::string(R"({"beacons": [{"name": "a", "result": "failed", )") +
                                    R"("slot": )" + slot + "}]}",
                                back, digest, error))
        << slot << ": " << error;
    EXPECT_FALSE(back[0].slot.has_value()) << slot;
  }
}

}  // namespace
}  // namespace larkbeam::fleet
