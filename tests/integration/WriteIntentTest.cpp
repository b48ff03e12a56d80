// The promise, tried at random: what `larkbeam write` and `larkbeam fleet`
// report as verified is what the beacon holds. Random requests (JSON over the
// defaults; files with stale bytes past their end markers and --set on top,
// with and without the record of the generation they were made for, of this
// beacon's generation or the other's; files made with --no-limit; values the
// layout cannot hold; texts that do not fit; each write's own backup restored
// afterwards; fleets with a "from" file and a retry after a beacon was changed
// behind the report's back) go to virtual beacons of every generation. Each
// beacon is judged by the image it keeps in its own file, read by the tests'
// own model of the layouts (support/LayoutModel.h), never by the decoder under
// test: exit 0 means it holds the record asked for, each field as given or as
// its layout stores it; any other end means it holds its previous image, or
// the output said it may not.
//
// LARKBEAM_SOAK_SEED and LARKBEAM_SOAK_CASES change the seed and the number
// of rounds (scripts/soak runs hundreds); the test command uses the fixed
// defaults below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "CliSupport.h"
#include "LayoutModel.h"
#include "SimHarness.h"
#include "config/ImageCodec.h"
#include "device/ImageFit.h"
#include "files/ConfigFile.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"
#include "record/ConfigSetting.h"

namespace larkbeam::test {
namespace {

using Json = nlohmann::json;

constexpr unsigned kDefaultSeed = 20261213;
constexpr int kDefaultRounds = 3;  // each round: four single writes at once, then a fleet
constexpr int kOnePortRounds = 2;  // each round: three entries on one port

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0'
             ? static_cast<unsigned>(std::strtoul(value, nullptr, 10))
             : fallback;
}

DeviceGeneration Layout(int generation) { return static_cast<DeviceGeneration>(generation); }

struct Random {
  std::mt19937 rng;
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }

  std::string Text(int most) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 /?=";
    std::string text(static_cast<std::size_t>(Int(1, most)), ' ');
    for (char& c : text) c = letters[static_cast<std::size_t>(Int(0, 39))];
    return text;
  }

  // A record any beacon could hold (disableRx always with autoStart).
  BeaconConfig Record(int generation) {
    BeaconConfig c;
    c.morseText = Text(generation == 1 ? 30 : 50);
    c.speed = Int(3, 40);
    c.tone = Int(0, 255);
    c.toneSpeed = Int(0, 500);
    c.tonesDuration = Int(0, 3000);
    c.preTonesDelay = Int(0, 3000);
    c.loopTime = Int(0, 3000);
    c.txFrequency = static_cast<float>(Int(144000, 148000)) / 1000.0f;
    c.rxFrequency = static_cast<float>(Int(140000, 149999)) / 1000.0f;
    c.calibration = static_cast<float>(Int(-200, 200)) / 100.0f;
    c.toneCount = Int(0, 60);
    for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(Int(1, 255));
    c.ledEnabled = static_cast<std::uint8_t>(Int(0, 1));
    c.randomTones = static_cast<std::uint8_t>(Int(0, 1));
    c.randomMorse = static_cast<std::uint8_t>(Int(0, 1));
    c.disableRx = static_cast<std::uint8_t>(Int(0, 1));
    c.autoStart = c.disableRx != 0 ? 1 : static_cast<std::uint8_t>(Int(0, 1));
    c.unlockCode = Int(0, 9999);
    c.initialDelay = Int(0, 600);
    c.totalRuntime = Int(0, 600);
    return c;
  }

  // The record encoded, with stale bytes past the text's and the tones' end
  // markers (as an image written by something else may hold).
  Image StaleImage(int generation) {
    BeaconConfig record = Record(generation);
    Image image{};
    EncodeByGeneration(Layout(generation), record, false, image);
    const bool gen1 = generation == 1;
    const std::size_t textEnd = (gen1 ? 16u : 22u) + record.morseText.size();
    const std::size_t textArea = gen1 ? image[0] - 1u : 83u;
    const std::size_t tonesEnd =
        (gen1 ? image[0] : 83u) + static_cast<std::size_t>(record.toneCount);
    for (std::size_t i = textEnd + 1; i < textArea; ++i)
      image[i] = static_cast<std::uint8_t>(Int('A', 'Z'));
    for (std::size_t i = tonesEnd + 1; i < (gen1 ? 256u : 245u); ++i)
      image[i] = static_cast<std::uint8_t>(Int(1, 255));
    return image;
  }

  // One --set: text, tones, numbers, values out of range or band.
  std::string Setting(int generation) {
    switch (Int(0, 9)) {
      case 0:
        return "morseText=" + Text(Chance(10) ? 70 : (generation == 1 ? 20 : 45));
      case 1: {
        std::string tones = "tones=";
        for (int n = Int(1, Chance(10) ? 200 : 20); n > 0; --n)
          tones += std::to_string(Int(1, 255)) + (n > 1 ? "," : "");
        return tones;
      }
      case 2:
        return "speed=" + std::to_string(Int(0, 60));
      case 3:
        return "txFrequency=" + std::to_string(Int(143000, 149000) / 1000.0);
      case 4:
        return "unlockCode=" + std::to_string(Int(0, 12000));
      case 5:
        return "calibration=" + std::to_string(Int(-500, 500) / 100.0);
      case 6:
        return "loopTime=" + std::to_string(Int(-10, 70000));
      case 7:
        return "tone=" + std::to_string(Int(0, 400));
      case 8:
        return std::string("randomMorse=") + (Chance(50) ? "true" : "false");
      default:
        return "initialDelay=" + std::to_string(Int(0, 20000));
    }
  }
};

std::string FileBytes(const Image& image, std::optional<int> recorded = std::nullopt,
                      bool noLimit = false) {
  const auto bytes = recorded
                         ? ConfigFileBytes(image, FileOrigin{Layout(*recorded), "LB TEST", noLimit})
                         : ConfigFileBytes(image);
  return std::string(bytes.begin(), bytes.end());
}

// Whether a beacon of `generation` holds `asked`, by the tests' own model.
std::string Judge(const Image& held, int generation, const BeaconConfig& asked,
                  bool noLimit = false) {
  return model::Judge(held, generation, asked, noLimit);
}

bool SameLayoutAs(int a, int b) { return (a == 1) == (b == 1); }

// Generous: a loaded machine may take several times a write's 7 s.
constexpr std::chrono::minutes kBound(5);

CliResult RunBounded(const std::vector<std::string>& args, const std::string& env) {
  CliProcess process;
  process.SetEnv(env);
  if (!process.Start(args)) return {};
  return process.Wait(kBound);
}

class WriteIntentTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimHarness> Beacon(int generation, const Image& image) {
    auto sim = std::make_unique<SimHarness>(
        SimConfig().Generation(generation).WithEeprom(image).WithLink());
    EXPECT_TRUE(sim->Start()) << sim->Error();
    return sim;
  }
  std::string State() const { return "XDG_STATE_HOME=" + (dir_ / "state").string(); }

  TempDir dir_;
  int file_ = 0;
};

// One single write, as a user would ask for it.
struct SingleWrite {
  int generation = 2;
  Image before{};
  std::vector<std::string> args;
  BeaconConfig asked;
  bool noLimit = false;      // a file made with the no-limit rule, restored as it is
  bool otherLayout = false;  // a file made for the other generation: never written
  bool unrecorded = false;   // a file without its record: may be refused as unknown
  std::string backupOf;      // the backup this write restores, when it restores one
  std::unique_ptr<SimHarness> sim;
  std::unique_ptr<CliProcess> cli;
  std::string what;  // the request, for the failure message
};

TEST_F(WriteIntentTest, WhatIsReportedWrittenIsWhatTheBeaconHolds) {
  const unsigned seed = EnvNumber("LARKBEAM_SOAK_SEED", kDefaultSeed);
  const int rounds = static_cast<int>(EnvNumber("LARKBEAM_SOAK_CASES", kDefaultRounds));
  Random random{std::mt19937(seed)};
  int verified = 0, refused = 0, cut = 0, restores = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    std::vector<SingleWrite> writes(4);
    for (SingleWrite& w : writes) {
      w.generation = random.Int(1, 3);
      w.before = random.StaleImage(w.generation);
      w.sim = Beacon(w.generation, w.before);
      const int kind = random.Int(0, 3);
      std::vector<std::string> sets;
      for (int n = random.Int(0, 3); n > 0; --n) sets.push_back(random.Setting(w.generation));
      std::string error;
      if (kind == 0) {
        // JSON over the defaults.
        BeaconConfig record = random.Record(w.generation);
        const std::string json = record::ConfigToJson(record);
        w.args = {"write", "--port", w.sim->LinkPath().string(),
                  dir_.Write("c" + std::to_string(++file_) + ".json", json)};
        w.asked = record;
        w.what = json;
      } else if (kind == 3) {
        // A file made with --no-limit (TX outside the band), with its
        // record, written without --no-limit: it goes out as it is.
        BeaconConfig record = random.Record(w.generation);
        record.txFrequency = static_cast<float>(random.Int(140000, 143999)) / 1000.0f;
        Image file{};
        EncodeByGeneration(Layout(w.generation), record, true, file);
        w.noLimit = true;
        w.args = {"write", "--port", w.sim->LinkPath().string(), "--from",
                  dir_.Write("n" + std::to_string(++file_) + ".lb1",
                             FileBytes(file, w.generation, true))};
        w.asked = model::Decode(w.generation, file);
        w.what = "no-limit file of generation " + std::to_string(w.generation);
        sets.clear();
      } else {
        // A file, of this generation or (now and then) of the other, with
        // the record of its generation (kind 1) or without (kind 2).
        const bool other = random.Chance(30);
        const int fileGeneration =
            other ? (w.generation == 1 ? random.Int(2, 3) : 1) : w.generation;
        const Image file = random.StaleImage(fileGeneration);
        w.otherLayout = !SameLayoutAs(fileGeneration, w.generation);
        w.unrecorded = kind == 2;
        w.args = {"write", "--port", w.sim->LinkPath().string(), "--from",
                  dir_.Write("f" + std::to_string(++file_) + ".lb1",
                             kind == 1 ? FileBytes(file, fileGeneration) : FileBytes(file))};
        // What the file asks: the file read in its own layout.
        w.asked = model::Decode(fileGeneration, file);
        w.what = std::string("file of generation ") + std::to_string(fileGeneration) +
                 (kind == 1 ? " with its record" : " without a record");
      }
      for (const std::string& set : sets) {
        w.args.push_back("--set");
        w.args.push_back(set);
        w.what += " --set " + set;
        ASSERT_TRUE(record::ApplySetting(set, w.asked, error)) << error;
      }
      if (random.Chance(30)) w.args.push_back("--no-backup");
      w.cli = std::make_unique<CliProcess>();
      w.cli->SetEnv(State());
      ASSERT_TRUE(w.cli->Start(w.args));
    }
    for (SingleWrite& w : writes) {
      SCOPED_TRACE("generation " + std::to_string(w.generation) + ": " + w.what);
      const CliResult result = w.cli->Wait(kBound);
      w.sim->Stop();
      const auto held = w.sim->ReadEeprom();
      ASSERT_TRUE(held);
      const bool fits = !FitImage(w.asked, Layout(w.generation), false).HasCuts();
      if (result.exitCode == 0) {
        ++verified;
        EXPECT_FALSE(w.otherLayout) << "a file made for the other generation was written";
        EXPECT_EQ(Judge(*held, w.generation, w.asked, w.noLimit), "") << result.err;
      } else if (Contains(result.err, "the beacon may hold a partly written configuration")) {
        // The line failed on the way (a late read-back on a loaded machine):
        // not reported written, and said plainly; the backup below restores it.
        ++cut;
      } else {
        ++refused;
        // A refusal is before anything is sent: the beacon is as it was.
        EXPECT_EQ(*held, w.before) << result.err;
        const bool unknown = w.unrecorded && Contains(result.err, "records no beacon generation");
        EXPECT_TRUE(w.otherLayout || !fits || unknown)
            << "exit " << result.exitCode << ": " << result.err;
      }
      // The write's own backup restores the beacon's earlier image, byte
      // for byte, without --force (all restores at once, below).
      const std::string marker = "backup of the beacon's configuration: ";
      if (const auto at = result.err.find(marker); at != std::string::npos) {
        w.backupOf =
            result.err.substr(at + marker.size(), result.err.find('\n', at) - at - marker.size());
        ASSERT_TRUE(w.sim->Start()) << w.sim->Error();
        w.cli = std::make_unique<CliProcess>();
        w.cli->SetEnv(State());
        ASSERT_TRUE(w.cli->Start(
            {"write", "--port", w.sim->LinkPath().string(), "--from", w.backupOf, "--no-backup"}));
      }
    }
    for (SingleWrite& w : writes) {
      if (w.backupOf.empty()) continue;
      const CliResult restore = w.cli->Wait(kBound);
      w.sim->Stop();
      if (restore.exitCode != 0 &&
          Contains(restore.err, "the beacon may hold a partly written configuration")) {
        ++cut;  // the line failed on the way, and said so
        continue;
      }
      EXPECT_EQ(restore.exitCode, 0) << restore.err;
      const auto restored = w.sim->ReadEeprom();
      ASSERT_TRUE(restored);
      EXPECT_EQ(*restored, w.before) << "restoring " << w.backupOf << ": " << restore.err;
      ++restores;
    }

    // A fleet from a file, then a retry after one beacon was changed behind
    // the report's back: it is read back and written again.
    // The file has its record, or the plan says its generation, or neither
    // (then its one plausible layout is taken, or the plan is refused).
    const int fileGeneration = random.Int(1, 3);
    const Image file = random.StaleImage(fileGeneration);
    const int basis = random.Int(0, 2);
    const std::string from =
        dir_.Write("fleet" + std::to_string(round) + ".lb1",
                   basis == 0 ? FileBytes(file, fileGeneration) : FileBytes(file));
    std::vector<std::unique_ptr<SimHarness>> beacons;
    Json plan;
    plan["from"] = from;
    if (basis == 1) plan["generation"] = fileGeneration;
    plan["beacons"] = Json::array();
    std::vector<std::string> texts;
    std::vector<int> generations;
    for (int i = 0; i < 2; ++i) {
      // Beacons of the file's layout (generation 2 or 3 share one).
      generations.push_back(fileGeneration == 1 ? 1 : random.Int(2, 3));
      beacons.push_back(Beacon(generations.back(), random.StaleImage(generations.back())));
      texts.push_back(" B" + std::to_string(round) + "X" + std::to_string(i) + " ");
      plan["beacons"].push_back({{"name", "b" + std::to_string(i)},
                                 {"port", beacons.back()->LinkPath().string()},
                                 {"set", {{"morseText", texts.back()}, {"initialDelay", i + 1}}}});
    }
    const std::string planPath = dir_.Write("plan" + std::to_string(round) + ".json", plan.dump());
    const CliResult first = RunBounded({"fleet", planPath, "--json", "--no-backup"}, State());
    if (basis == 2 && first.exitCode == 2 && Contains(first.err, "records no beacon generation"))
      continue;  // both layouts (or neither) make sense of it: refused, as it must be
    ASSERT_EQ(first.exitCode, 0) << first.err << first.out;
    const std::string report = dir_.Write("report" + std::to_string(round) + ".json", first.out);
    // Behind the report's back: beacon 0 now holds something else.
    beacons[0]->Stop();
    {
      const Image other = random.StaleImage(generations[0]);
      std::ofstream(beacons[0]->EepromPath(), std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(other.data()), 256);
    }
    ASSERT_TRUE(beacons[0]->Start()) << beacons[0]->Error();
    const CliResult retry =
        RunBounded({"fleet", planPath, "--json", "--no-backup", "--retry-failed", report}, State());
    EXPECT_EQ(retry.exitCode, 0) << retry.err << retry.out;
    EXPECT_TRUE(Contains(retry.out, "already holds")) << retry.out;
    for (std::size_t i = 0; i < beacons.size(); ++i) {
      SCOPED_TRACE("fleet beacon " + std::to_string(i) + " of generation " +
                   std::to_string(generations[i]));
      beacons[i]->Stop();
      const auto held = beacons[i]->ReadEeprom();
      ASSERT_TRUE(held);
      BeaconConfig asked = model::Decode(fileGeneration, file);
      asked.morseText = texts[i];
      asked.initialDelay = static_cast<std::int32_t>(i + 1);
      EXPECT_EQ(Judge(*held, generations[i], asked), "") << retry.err;
    }
  }
  std::cout << "[ soak ] seed " << seed << ": " << verified << " verified, " << refused
            << " refused, " << cut << " cut on the way (said so), " << restores
            << " backups restored, " << rounds << " fleets with a retry\n";
}

// The fleet on one port, answered as a user would while the beacons on
// that port are swapped at every question (a beacon that holds an earlier
// entry's text, one that holds its own old image, or the same one again):
// each entry reported verified was written to the beacon attached at the
// last answer for it, holds what was asked there, and its backup is that
// beacon's image from before; every other beacon holds what it held.
TEST_F(WriteIntentTest, OnOnePortTheBeaconWrittenIsTheOneAttachedAtTheLastAnswer) {
  const unsigned seed = EnvNumber("LARKBEAM_SOAK_SEED", kDefaultSeed);
  const int rounds = static_cast<int>(EnvNumber("LARKBEAM_SOAK_CASES", kOnePortRounds));
  Random random{std::mt19937(seed + 1)};
  const std::string connectMark = "(s: skip it, q: stop here): ";
  const std::string overMark = "(y: write; Enter: connect another) ";
  int verified = 0, swaps = 0, overs = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
    const std::string port = (dir_ / ("port" + std::to_string(round))).string();
    std::vector<std::unique_ptr<SimHarness>> pool;
    std::vector<int> generations;
    std::vector<Image> original, known;
    for (int k = 0; k < 3; ++k) {
      generations.push_back(random.Int(1, 3));
      original.push_back(random.StaleImage(generations.back()));
      known.push_back(original.back());
      pool.push_back(std::make_unique<SimHarness>(SimConfig()
                                                      .Generation(generations.back())
                                                      .WithEeprom(original.back())
                                                      .Arg("--link")
                                                      .Arg(port)));
    }
    BeaconConfig base = random.Record(1);
    Json plan;
    plan["base"] = Json::parse(record::ConfigToJson(base));
    plan["beacons"] = Json::array();
    std::vector<BeaconConfig> asked;
    for (int i = 0; i < 3; ++i) {
      asked.push_back(base);
      asked.back().morseText = " Q" + std::to_string(round) + "E" + std::to_string(i) + " ";
      plan["beacons"].push_back({{"name", "e" + std::to_string(i)},
                                 {"port", "/dev/unused" + std::to_string(i)},
                                 {"set", {{"morseText", asked.back().morseText}}}});
    }
    const std::string planPath =
        dir_.Write("oneport" + std::to_string(round) + ".json", plan.dump());

    int attached = random.Int(0, 2);
    ASSERT_TRUE(pool[attached]->Start()) << pool[attached]->Error();
    CliProcess cli;
    cli.SetEnv(State());
    cli.AnswerAsAsked();
    ASSERT_TRUE(cli.Start({"fleet", planPath, "--port", port, "--json"}));
    std::vector<int> writtenTo(3, -1);
    std::vector<Image> before(3);
    std::size_t answered = 0;
    std::string transcript;  // each question seen, the beacon attached and the answer
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    for (;;) {
      // The next question, or the end.
      std::string err;
      std::size_t asked_ = 0;
      bool ended = false;
      for (;;) {
        ended = cli.Ended();
        err = cli.Err();
        asked_ = 0;
        for (const std::string& mark : {connectMark, overMark})
          for (std::size_t at = 0; (at = err.find(mark, at)) != std::string::npos;
               at += mark.size())
            ++asked_;
        if (asked_ > answered || ended || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (asked_ <= answered) break;
      // The last question asked (after a skip the next one follows on the
      // same line: the answer is not echoed).
      const std::size_t connectAt = err.rfind(connectMark), overAt = err.rfind(overMark);
      const bool over =
          overAt != std::string::npos && (connectAt == std::string::npos || overAt > connectAt);
      const std::size_t markAt = over ? overAt : connectAt;
      const std::size_t nameAt = err.rfind(over ? "Write e" : "Connect e", markAt);
      const std::string question =
          nameAt == std::string::npos ? err : err.substr(nameAt, markAt - nameAt);
      ASSERT_NE(nameAt, std::string::npos) << question;
      const int entry = question[over ? 7 : 9] - '0';
      ASSERT_TRUE(entry >= 0 && entry < 3) << question;

      // Swapped while the question waits.
      pool[attached]->Stop();
      const auto held = pool[attached]->ReadEeprom();
      ASSERT_TRUE(held);
      known[attached] = *held;
      attached = random.Int(0, 2);
      ASSERT_TRUE(pool[attached]->Start()) << pool[attached]->Error();
      ++swaps;
      overs += over ? 1 : 0;
      writtenTo[entry] = attached;
      before[entry] = known[attached];
      ++answered;
      const std::string answer =
          over ? (random.Chance(70) ? "y\n" : "\n") : (random.Chance(10) ? "s\n" : "\n");
      transcript += "[" + question + "] beacon " + std::to_string(attached) + " answer " +
                    (answer == "\n" ? "Enter" : answer.substr(0, 1)) + "\n";
      cli.Send(answer);
    }
    cli.CloseInput();
    const CliResult result = cli.Wait(kBound);
    pool[attached]->Stop();
    const auto last = pool[attached]->ReadEeprom();
    ASSERT_TRUE(last);
    known[attached] = *last;
    ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.err;
    const Json report = Json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << result.out << result.err;

    std::vector<const BeaconConfig*> expected(3, nullptr);
    for (int i = 0; i < 3; ++i) {
      const Json& row = report["beacons"][i];
      SCOPED_TRACE("entry e" + std::to_string(i) + ": " + row.dump());
      EXPECT_NE(row["result"], "failed") << result.err;
      if (row["result"] != "verified") continue;
      ASSERT_GE(writtenTo[i], 0) << transcript << result.err;
      expected[writtenTo[i]] = &asked[i];
      const std::string backup = ReadFile(row["backup"].get<std::string>());
      ASSERT_GE(backup.size(), 264u);
      EXPECT_EQ(backup.substr(8, 256), std::string(before[i].begin(), before[i].end()))
          << "the backup is not of the beacon written";
      ++verified;
    }
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("beacon " + std::to_string(k) + " of generation " +
                   std::to_string(generations[k]));
      if (expected[k] != nullptr)
        EXPECT_EQ(Judge(known[k], generations[k], *expected[k]), "") << result.err;
      else
        EXPECT_EQ(known[k], original[k]) << result.err;
    }
  }
  std::cout << "[ soak ] one port, seed " << seed << ": " << verified << " verified, " << swaps
            << " beacons swapped at a question (" << overs << " at a question to write over)\n";
}

}  // namespace
}  // namespace larkbeam::test
