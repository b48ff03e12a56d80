// A report proves which plan it was made from: the plan's fingerprint follows
// every value that reaches a beacon and nothing else, and a report is taken
// for a retry only with this plan's fingerprint and each beacon exactly once.
#include <gtest/gtest.h>

#include "fleet/PlanDigest.h"
#include "fleet/Sha256.h"

namespace larkbeam::fleet {
namespace {

// A failed read fails the current test and prints the error and the text, but the partly filled
// plan is still returned, so the caller's own expectations also run against it.
FleetPlan Plan(const std::string& text) {
  FleetPlan plan;
  std::string error;
  EXPECT_TRUE(ReadFleetPlan(text, "plan.json", false, plan, error)) << error << "\n" << text;
  return plan;
}

// Each plan below is compared against this one: base speed 15 and two beacons, each with its own
// port and text.
const std::string kPlan = R"({"base": {"speed": 15}, "beacons": [
    {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
    {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI "}}]})";

// Fixed expected digests check Sha256Hex on its own, so a fault in the hash cannot hide behind
// digests that are compared only with each other.
TEST(Sha256Test, MatchesTheStandardsVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks of padding.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(PlanDigestTest, FollowsWhatReachesTheBeaconsOnly) {
  const std::string digest = PlanDigest(Plan(kPlan));
  // rfind with a start position of 0 can only match at the very beginning, so this is a prefix
  // check.
  EXPECT_EQ(digest.rfind("sha256:", 0), 0u) << digest;
  // Layout, key order and a value spelt as its default change nothing.
  EXPECT_EQ(PlanDigest(Plan(R"({"beacons": [
      {"set": {"morseText": " MOE ", "speed": 15}, "port": "/dev/ttyUSB0", "name": "fox1"},
      {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"speed": 15, "morseText": " MOI "}}],
      "noLimit": false})")),
            digest);
  // Each variant differs from kPlan in one respect: base speed 16, noLimit true, the two ports
  // swapped between the names, or the beacons listed in the other order. Each must change the
  // digest, so the digest depends on beacon order and on which name goes with which port.
  for (const char* other : {
           R"({"base": {"speed": 16}, "beacons": [
               {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
               {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI "}}]})",
           R"({"base": {"speed": 15}, "noLimit": true, "beacons": [
               {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
               {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI "}}]})",
           R"({"base": {"speed": 15}, "beacons": [
               {"name": "fox1", "port": "/dev/ttyUSB1", "set": {"morseText": " MOE "}},
               {"name": "fox2", "port": "/dev/ttyUSB0", "set": {"morseText": " MOI "}}]})",
           R"({"base": {"speed": 15}, "beacons": [
               {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI "}},
               {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}}]})",
       })
    EXPECT_NE(PlanDigest(Plan(other)), digest) << other;
}

// Gives one Verified row per name, in order and keeping duplicates, so the refusal cases below
// differ only in their names.
std::vector<BeaconOutcome> Rows(const std::vector<std::string>& names) {
  std::vector<BeaconOutcome> rows;
  for (const std::string& name : names) {
    BeaconOutcome outcome;
    outcome.name = name;
    outcome.result = BeaconResult::Verified;
    rows.push_back(outcome);
  }
  return rows;
}

TEST(PlanDigestTest, AReportCountsOnlyForItsOwnPlanWithEachBeaconOnce) {
  const FleetPlan plan = Plan(kPlan);
  const std::string digest = PlanDigest(plan);
  std::string error;
  // The digest of this very plan, with each beacon named once, is the one combination that is
  // accepted.
  EXPECT_TRUE(CheckReportForPlan(plan, digest, Rows({"fox1", "fox2"}), error)) << error;

  // The other plan leaves out the base speed of 15 and is otherwise the same, so the base speed
  // alone changes the digest. Each message is a fragment searched for in the error, not the whole
  // text.
  const struct {
    const char* name;
    std::string digest;
    std::vector<std::string> names;
    const char* message;
  } refused[] = {
      {"HandMade", "", {"fox1", "fox2"}, "names no plan"},
      {"OtherPlan",
       PlanDigest(Plan(R"({"beacons": [
           {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
           {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI "}}]})")),
       {"fox1", "fox2"},
       "another plan"},
      {"Twice", digest, {"fox1", "fox1", "fox2"}, "names beacon \"fox1\" twice"},
      {"Stranger", digest, {"fox1", "fox2", "fox3"}, "beacon \"fox3\" is not in the plan"},
      {"Missing", digest, {"fox2"}, "no row for beacon \"fox1\""},
  };
  for (const auto& c : refused) {
    // Cleared so that the search below sees only the message from this case.
    error.clear();
    EXPECT_FALSE(CheckReportForPlan(plan, c.digest, Rows(c.names), error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace larkbeam::fleet
