// The tests' layout model (tests/support/LayoutModel.h), checked against the
// factory-default images written out byte by byte, against the encoder over
// random records (the check that catches a fault the encoder and decoder
// share, which no round trip through both can see), and on each layout's
// edge values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "LayoutModel.h"
#include "config/ImageCodec.h"
#include "record/ConfigJson.h"

namespace larkbeam {
// Records in failure messages as their JSON.
static void PrintTo(const BeaconConfig& config, std::ostream* os) {
  *os << record::ConfigToJson(config);
}
}  // namespace larkbeam

namespace larkbeam::test::model {
namespace {

namespace codec = larkbeam::testing;
using C = BeaconConfig;

TEST(LayoutModelTest, FactoryImagesHoldTheDefaultsAndTheDefaultsAreHeldAsTheyAre) {
  const struct {
    int generation;
    Image image;
  } factory[] = {{1, codec::DefaultGen1Image()}, {2, codec::DefaultGen2Image()}};
  // Three checks: the factory image decodes to the default record, the model holds the default
  // record unchanged, and the image agrees with the defaults field by field.
  for (const auto& [generation, image] : factory) {
    SCOPED_TRACE("generation " + std::to_string(generation));
    EXPECT_EQ(Decode(generation, image), C{});
    EXPECT_EQ(Expected(generation, C{}, false), C{});
    EXPECT_EQ(Mismatch(image, generation, C{}, false), "");
  }
}

// Records well beyond what either layout holds: out-of-range numbers, texts
// and tone lists past both capacities, zero characters and entries inside,
// frequencies off the band and off the kHz grid, calibration words past 16
// bits, flags other than 0 and 1.
class RandomRecords {
 public:
  // Seeded, so the seed and round printed with a failure are enough to rebuild the record that
  // failed.
  explicit RandomRecords(unsigned seed) : rng_(seed) {}

  C Next() {
    C c;
    // Every helper draws from rng_ in call order, so reordering any line in Next changes every
    // later record for the same seed. Long texts come in 15 percent of records.
    c.morseText = Text(Chance(15) ? Int(230, 245) : Int(0, 70));
    c.speed = Number(-5, 300);
    c.tone = Number(-100, 400);
    c.toneSpeed = Number(-100, 1200);
    // The five time fields share one range, which covers negative values, values past 255 min 59 s
    // (15359), and values past 16 bits (65535).
    for (std::int32_t C::*time :
         {&C::tonesDuration, &C::preTonesDelay, &C::loopTime, &C::initialDelay, &C::totalRuntime})
      c.*time = Number(-100, 70000);
    c.txFrequency = Frequency({143.999f, 144.0f, 148.0f, 148.001f, 327.675f, 433.92f}, 500.0);
    c.rxFrequency = Frequency({140.0f, 149.999f, 150.0f, 0.0f}, 200.0);
    // In 20 percent of records the calibration comes from fixed values; otherwise it is uniform
    // between -90 and 200.
    c.calibration = Chance(20) ? Pick({0.0f, -50.0f, -52.4f, -69.6f, 100.0f})
                               : static_cast<float>(Real(-90.0, 200.0));
    // All tone entries are filled with 1 to 255, including those past toneCount. A planted zero
    // can land inside or outside the counted tones.
    c.toneCount = Int(0, kMaxTones);
    for (auto& tone : c.tones) tone = static_cast<std::uint8_t>(Int(1, 255));
    if (Chance(20)) c.tones[Int(0, kMaxTones - 1)] = 0;
    // Flags are drawn from 0 to 3, so values of 2 and 3 appear as well as 0 and 1.
    for (std::uint8_t C::*flag : {&C::ledEnabled, &C::randomTones, &C::randomSpeed, &C::randomMorse,
                                  &C::autoStart, &C::disableRx})
      c.*flag = static_cast<std::uint8_t>(Int(0, 3));
    c.unlockCode = Int(0, 99999);
    return c;
  }

 private:
  // Both bounds are included; low must not exceed high.
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // Draws in [low, high), so the upper bound itself never comes out.
  double Real(double low, double high) { return std::uniform_real_distribution(low, high)(rng_); }
  // True with a probability of percent out of 100.
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // Indexes into the list by a random position; the list must not be empty.
  float Pick(std::initializer_list<float> values) {
    return values.begin()[Int(0, static_cast<int>(values.size()) - 1)];
  }
  // In 3 percent of draws the value is the lowest or highest int32, half each; otherwise it is
  // uniform in the given range.
  std::int32_t Number(int low, int high) {
    if (Chance(3))
      return Chance(50) ? std::numeric_limits<std::int32_t>::min()
                        : std::numeric_limits<std::int32_t>::max();
    return Int(low, high);
  }
  // Edge values, the 2-metre band on the kHz grid, or anywhere in 0..most.
  float Frequency(std::initializer_list<float> edges, double most) {
    if (Chance(20)) return Pick(edges);
    // Whole kHz from 140.000 to 149.999 MHz; for example, 146565 / 1000.0 gives 146.565.
    if (Chance(50)) return static_cast<float>(Int(140000, 149999) / 1000.0);
    return static_cast<float>(Real(0.0, most));
  }
  std::string Text(int length) {
    // Each character is drawn from 1 to 255, so the only zero in the text is the one planted
    // below.
    std::string text(static_cast<std::size_t>(length), ' ');
    for (char& ch : text) ch = static_cast<char>(Int(1, 255));
    // The length test keeps Int from getting the empty range 0..-1 when the text is empty.
    if (length > 0 && Chance(10)) text[Int(0, length - 1)] = '\0';
    return text;
  }

  std::mt19937 rng_;
};

// 300 records, two generations and two limit settings give 1200 encodings, each checked against
// the model.
TEST(LayoutModelTest, EncoderWritesWhatTheLayoutHolds) {
  constexpr unsigned kSeed = 20240611;
  RandomRecords records(kSeed);
  for (int round = 0; round < 300; ++round) {
    const C asked = records.Next();
    for (const int generation : {1, 2}) {
      for (const bool noLimit : {false, true}) {
        C encoded = asked;  // the encoder may raise the speed
        Image image;
        // Bytes the encoder does not write keep 0xEE instead of zero, so a field left unwritten is
        // less likely to pass by coinciding with a zeroed image.
        image.fill(0xEE);
        EncodeByGeneration(static_cast<DeviceGeneration>(generation), encoded, noLimit, image);
        // The check uses the record as asked, not the one after encoding, so the model works out
        // on its own what the layout should hold.
        EXPECT_EQ(Mismatch(image, generation, asked, noLimit), "")
            << "seed " << kSeed << ", round " << round << ", generation " << generation
            << (noLimit ? ", no limit" : "");
      }
    }
  }
}

// The record as held after encoding and reading back, from the defaults.
struct HeldCase {
  const char* what;
  int generation;
  bool noLimit;
  // Both functions start from a default record: ask turns it into the request, and held into what
  // the model must give back.
  void (*ask)(C&);
  void (*held)(C&);
};

// Clears every entry before setting the first count, so no default tones remain past the count.
// count must fit in tones.
void Tones(C& c, int count, std::uint8_t value) {
  c.tones.fill(0);
  std::fill_n(c.tones.begin(), count, value);
  c.toneCount = count;
}

// Speeds are held as a divisor. Generation 2 reads 240 / byte: a byte of 9 gives 26 (240 / 9 is
// 26.67), and 8 gives 30. Generation 1 reads 600 / byte: 13 gives 46, 85 gives 7, and 3 gives 200.
const HeldCase kHeldCases[] = {
    {"speed below 3 is raised to 3", 2, false, [](C& c) { c.speed = 0; },
     [](C& c) { c.speed = 3; }},
    {"speed 25 is stored as 9", 2, false, [](C& c) { c.speed = 25; }, [](C& c) { c.speed = 26; }},
    {"speed above 30 is stored as 8", 2, false, [](C& c) { c.speed = 31; },
     [](C& c) { c.speed = 30; }},
    {"tone speed in steps of 5 ms", 2, false, [](C& c) { c.toneSpeed = 53; },
     [](C& c) { c.toneSpeed = 50; }},
    {"negative tone speed", 2, false, [](C& c) { c.toneSpeed = -7; },
     [](C& c) { c.toneSpeed = 0; }},
    {"time past 255 min 59 s", 2, false, [](C& c) { c.tonesDuration = 15360; },
     [](C& c) { c.tonesDuration = 15359; }},
    {"negative time", 2, false, [](C& c) { c.loopTime = -1; }, [](C& c) { c.loopTime = 0; }},
    {"tone past a byte", 2, false, [](C& c) { c.tone = 300; }, [](C& c) { c.tone = 255; }},
    {"band edge kept", 2, false, [](C& c) { c.txFrequency = 148.0f; },
     [](C& c) { c.txFrequency = 148.0f; }},
    {"below the band", 2, false, [](C& c) { c.txFrequency = 143.999f; },
     [](C& c) { c.txFrequency = 146.565f; }},
    {"above the band", 2, false, [](C& c) { c.txFrequency = 148.001f; },
     [](C& c) { c.txFrequency = 146.565f; }},
    {"no limit: four kHz digits over 140 MHz", 2, true, [](C& c) { c.txFrequency = 433.92f; },
     [](C& c) { c.txFrequency = static_cast<float>(143.92); }},
    {"receive frequency never limited", 2, false, [](C& c) { c.rxFrequency = 150.0f; },
     [](C& c) { c.rxFrequency = 140.0f; }},
    {"unlock code of zero digits", 2, false, [](C& c) { c.unlockCode = 0; },
     [](C& c) { c.unlockCode = 0; }},
    {"unlock code's four low digits", 2, false, [](C& c) { c.unlockCode = 12345; },
     [](C& c) { c.unlockCode = 2345; }},
    {"calibration through the word 19417", 2, false, [](C& c) { c.calibration = 3.0f; },
     [](C& c) { c.calibration = static_cast<float>((20000.0 / 19417 - 1.0) * 100.0); }},
    {"flags other than 0 and 1", 2, false, [](C& c) { c.autoStart = c.ledEnabled = 2; },
     [](C& c) { c.autoStart = c.ledEnabled = 1; }},
    {"text cut at 60", 2, false, [](C& c) { c.morseText = std::string(61, 'A'); },
     [](C& c) { c.morseText = std::string(60, 'A'); }},
    {"text ends at a zero character", 2, false,
     [](C& c) { c.morseText = std::string("AB\0CD", 5); }, [](C& c) { c.morseText = "AB"; }},
    {"tones cut at 161", 2, false, [](C& c) { Tones(c, 162, 7); }, [](C& c) { Tones(c, 161, 7); }},
    {"tones end before a zero entry", 2, false, [](C& c) { c.tones[5] = 0; },
     [](C& c) {
       // Only tones[5] was zeroed, so the held tones are the defaults' first five, rebuilt here as
       // 1, 20, 1, 20, 1.
       Tones(c, 5, 1);
       c.tones[1] = c.tones[3] = 20;
     }},
    {"gen 1: speeds 3 to 7 are stored as 85", 1, false, [](C& c) { c.speed = 5; },
     [](C& c) { c.speed = 7; }},
    {"gen 1: speeds above 200 are stored as 3", 1, false, [](C& c) { c.speed = 201; },
     [](C& c) { c.speed = 200; }},
    {"gen 1: speed 45 is stored as 13", 1, false, [](C& c) { c.speed = 45; },
     [](C& c) { c.speed = 46; }},
    {"gen 1: tone speed in steps of 2 ms", 1, false, [](C& c) { c.toneSpeed = 51; },
     [](C& c) { c.toneSpeed = 50; }},
    {"gen 1: tone speed past a byte", 1, false, [](C& c) { c.toneSpeed = 600; },
     [](C& c) { c.toneSpeed = 510; }},
    {"gen 1: time past 16 bits", 1, false, [](C& c) { c.loopTime = 70000; },
     [](C& c) { c.loopTime = 65535; }},
    {"gen 1: no limit, the top step count", 1, true, [](C& c) { c.txFrequency = 327.675f; },
     [](C& c) { c.txFrequency = 327.675f; }},
    {"gen 1: no limit, steps past 16 bits", 1, true, [](C& c) { c.txFrequency = 433.92f; },
     [](C& c) { c.txFrequency = static_cast<float>(106.24); }},
    {"gen 1: below the band", 1, false, [](C& c) { c.txFrequency = 143.999f; },
     [](C& c) { c.txFrequency = 146.565f; }},
    {"gen 1: calibration word 62500", 1, false, [](C& c) { c.calibration = -50.0f; },
     [](C& c) { c.calibration = -50.0f; }},
    {"gen 1: calibration word past 16 bits", 1, false, [](C& c) { c.calibration = -52.4f; },
     [](C& c) { c.calibration = static_cast<float>((31250.0 / 115 - 1.0) * 100.0); }},
    {"gen 1: text cut at 239", 1, false, [](C& c) { c.morseText = std::string(240, 'A'); },
     [](C& c) {
       // With 239 characters of text, the text leaves no room for tones.
       c.morseText = std::string(239, 'A');
       Tones(c, 0, 0);
     }},
    {"gen 1: 38 characters leave room for 200 tones", 1, false,
     [](C& c) {
       // 38 characters and 200 tones fit together. Each further character costs one tone, so 39
       // leaves 199, and by the case below 238 leaves none.
       c.morseText = std::string(38, 'A');
       Tones(c, 200, 9);
     },
     [](C& c) {
       c.morseText = std::string(38, 'A');
       Tones(c, 200, 9);
     }},
    {"gen 1: 39 characters leave room for 199", 1, false,
     [](C& c) {
       c.morseText = std::string(39, 'A');
       Tones(c, 200, 9);
     },
     [](C& c) {
       c.morseText = std::string(39, 'A');
       Tones(c, 199, 9);
     }},
    {"gen 1: 238 characters leave no room", 1, false,
     [](C& c) { c.morseText = std::string(238, 'A'); },
     [](C& c) {
       c.morseText = std::string(238, 'A');
       Tones(c, 0, 0);
     }},
    {"gen 1: fields it lacks stay as asked", 1, false,
     [](C& c) {
       // For fields the generation 1 layout lacks, the model keeps the request, so even a flag
       // value of 2 is not brought to 1.
       c.rxFrequency = 150.0f;
       c.unlockCode = 12345;
       c.randomMorse = 2;
     },
     [](C& c) {
       c.rxFrequency = 150.0f;
       c.unlockCode = 12345;
       c.randomMorse = 2;
     }},
};

TEST(LayoutModelTest, HoldsEachLayoutsEdgeValuesAsItStoresThem) {
  for (const HeldCase& row : kHeldCases) {
    SCOPED_TRACE(row.what);
    C asked, held;
    row.ask(asked);
    row.held(held);
    // The case name is printed by SCOPED_TRACE, so a failing row identifies itself.
    EXPECT_EQ(Expected(row.generation, asked, row.noLimit), held);
  }
}

// Hand-written bytes over the factory image, read by the model.
struct ReadCase {
  const char* what;
  int generation;
  // Offset and value pairs, written over the factory image of the generation.
  codec::ByteList bytes;
  void (*held)(C&);
};

TEST(LayoutModelTest, ReadsBytesAsTheLayoutDefinesThem) {
  const ReadCase cases[] = {
      {"speed byte 0", 2, {{19, 0}}, [](C& c) { c.speed = 0; }},
      {"unlock nibbles 10 to 15", 2, {{14, 0xAB}, {15, 0xFA}}, [](C& c) { c.unlockCode = 5001; }},
      {"frequency digits over 140 MHz",
       2,
       {{10, 0x20}, {11, 0x39}},
       [](C& c) { c.txFrequency = static_cast<float>(143.92); }},
      {"hours and minutes", 2, {{8, 0}, {9, 10}}, [](C& c) { c.totalRuntime = 600; }},
      {"bit 4 means LED off", 2, {{21, 0x10}}, [](C& c) { c.ledEnabled = 0; }},
      {"bits 5 and 6 ignored",
       2,
       {{21, 0xEF}},
       [](C& c) { c.randomTones = c.randomSpeed = c.randomMorse = c.autoStart = c.disableRx = 1; }},
      {"gen 1: speed byte 0", 1, {{5, 0}}, [](C& c) { c.speed = 0; }},
      {"gen 1: LED is bit 0", 1, {{13, 0xFE}}, [](C& c) { c.ledEnabled = 0; }},
      {"gen 1: the top step count",
       1,
       {{9, 0xFF}, {10, 0xFF}},
       [](C& c) { c.txFrequency = 327.675f; }},
      {"gen 1: text and tones where bytes 1 and 0 say",
       1,
       {{1, 20}, {0, 24}},
       [](C& c) {
         // The expected text and tones are slices of the factory image's own default text, so they
         // depend on both the bytes written here and the factory bytes.
         c.morseText = "KBEAM ";
         Tones(c, 2, 'M');
         c.tones[1] = ' ';
       }},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.what);
    // Every unlisted byte keeps its factory value, so every field apart from those this row's held
    // function sets must still decode to its default.
    Image image = row.generation == 1 ? codec::DefaultGen1Image() : codec::DefaultGen2Image();
    for (const auto& [offset, value] : row.bytes) image[offset] = static_cast<std::uint8_t>(value);
    C held;
    row.held(held);
    EXPECT_EQ(Decode(row.generation, image), held);
  }
}

// Images no encoder writes: the scans stop at the end of the image, and the
// tones also at the 200 the record holds.
TEST(LayoutModelTest, ReadsAnyImageWithinItsBounds) {
  Image full;
  full.fill(0xFF);
  Image sharedFrom16 = full;
  // Bytes 0 and 1 are both set to 16.
  sharedFrom16[0] = sharedFrom16[1] = 16;
  const struct {
    int generation;
    Image image;
    std::size_t textLength;
    int toneCount;
  } cases[] = {{2, full, 256 - 22, 256 - 83}, {1, full, 1, 1}, {1, sharedFrom16, 240, 200}};
  for (const auto& [generation, image, textLength, toneCount] : cases) {
    const C held = Decode(generation, image);
    EXPECT_EQ(held.morseText.size(), textLength) << "generation " << generation;
    EXPECT_EQ(held.toneCount, toneCount) << "generation " << generation;
  }
}

TEST(LayoutModelTest, JudgesEachCarriedFieldAsAskedOrAsTheLayoutHoldsIt) {
  Image keptOffBand = codec::DefaultGen2Image();
  // A field passes when the image holds either the value asked for or the value the model derives
  // from the layout.
  keptOffBand[11] = 0x30;  // 143.065 MHz, as a write with no limit left it
  const struct {
    const char* what;
    int generation;
    Image held;
    void (*ask)(C&);
    std::string verdict;
  } cases[] = {
      {"held as the layout stores it", 2, codec::DefaultGen2Image(),
       [](C& c) { c.txFrequency = 150.0f; }, ""},
      {"held as asked, kept from an earlier image", 2, keptOffBand,
       [](C& c) { c.txFrequency = static_cast<float>(143.065); }, ""},
      {"held neither way", 2, codec::DefaultGen2Image(), [](C& c) { c.speed = 25; },
       "speed 20 != 25 (expected 26); "},
      {"fields the layout lacks", 1, codec::DefaultGen1Image(),
       [](C& c) {
         c.rxFrequency = 150.0f;
         c.unlockCode = 1;
       },
       ""},
      {"text", 1, codec::DefaultGen1Image(), [](C& c) { c.morseText = "AB"; },
       "morseText \" LARKBEAM \" != \"AB\" (expected \"AB\"); "},
      {"no layout", 0, codec::DefaultGen2Image(), [](C&) {}, "no layout for generation 0"},
  };
  for (const auto& [what, generation, held, ask, verdict] : cases) {
    SCOPED_TRACE(what);
    C asked;
    ask(asked);
    // Every case is judged without the no-limit setting.
    EXPECT_EQ(Judge(held, generation, asked, false), verdict);
  }
}

}  // namespace
}  // namespace larkbeam::test::model
