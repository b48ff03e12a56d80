// Edits over a base image and the intent check, in both layouts: random
// records over images with stale bytes past their end markers, each field
// changed on its own and several at once. An edit touches only the areas of
// the fields it changes, and what it makes decodes to what was asked.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/ImageCodec.h"
#include "config/LayoutCapacity.h"
#include "device/ImageEdit.h"
#include "device/ImageFit.h"
#include "device/IntentCheck.h"
#include "record/ConfigFields.h"

namespace larkbeam::test {
namespace {

constexpr DeviceGeneration kLayouts[] = {DeviceGeneration::Gen1, DeviceGeneration::Gen2};

struct RandomRecords {
  std::mt19937 rng{20261213};
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

  std::string Text(int most) {
    std::string text(static_cast<std::size_t>(Int(0, most)), ' ');
    for (char& c : text) c = static_cast<char>(Int(' ', 'Z'));
    return text;
  }
  BeaconConfig Record(DeviceGeneration generation) {
    BeaconConfig c;
    const bool gen1 = generation == DeviceGeneration::Gen1;
    c.morseText = Text(gen1 ? 30 : kGen2TextCapacity);
    c.speed = Int(3, 40);
    c.tone = Int(0, 300);
    c.toneSpeed = Int(0, 600);
    c.tonesDuration = Int(0, 20000);
    c.preTonesDelay = Int(0, 20000);
    c.loopTime = Int(0, 20000);
    c.txFrequency = static_cast<float>(Int(144000, 148000)) / 1000.0f;
    c.rxFrequency = static_cast<float>(Int(140000, 149999)) / 1000.0f;
    c.calibration = static_cast<float>(Int(-300, 300)) / 100.0f;
    c.toneCount = Int(0, gen1 ? 150 : kGen2ToneCapacity);
    for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(Int(1, 255));
    c.ledEnabled = static_cast<std::uint8_t>(Int(0, 1));
    c.randomTones = static_cast<std::uint8_t>(Int(0, 1));
    c.randomSpeed = static_cast<std::uint8_t>(Int(0, 1));
    c.randomMorse = static_cast<std::uint8_t>(Int(0, 1));
    c.autoStart = static_cast<std::uint8_t>(Int(0, 1));
    c.disableRx = static_cast<std::uint8_t>(Int(0, 1));
    c.unlockCode = Int(0, 9999);
    c.initialDelay = Int(0, 20000);
    c.totalRuntime = Int(0, 20000);
    return c;
  }
  // `record` encoded, with stale bytes after the text's and the tones' end
  // markers, as a file or a beacon written by something else may hold.
  Image StaleImage(const BeaconConfig& record, DeviceGeneration generation) {
    BeaconConfig copy = record;
    Image image{};
    EncodeByGeneration(generation, copy, false, image);
    const bool gen1 = generation == DeviceGeneration::Gen1;
    const std::size_t textEnd = (gen1 ? 16 : 22) + copy.morseText.size();
    const std::size_t tonesEnd = (gen1 ? image[0] : 83) + static_cast<std::size_t>(copy.toneCount);
    for (std::size_t i = textEnd + 1; i < (gen1 ? image[0] - 1u : 83u); ++i)
      image[i] = static_cast<std::uint8_t>(Int(1, 255));
    for (std::size_t i = tonesEnd + 1; i < (gen1 ? 256u : 245u); ++i)
      image[i] = static_cast<std::uint8_t>(Int(1, 255));
    return image;
  }
};

// Every byte outside the changed fields' bits is the base's.
void ExpectOnlyChangedAreas(const ImageEdit& edit, const Image& base, DeviceGeneration generation) {
  ImageBits allowed{};
  for (const std::string& field : edit.changed) {
    const ImageBits bits = FieldBits(generation, field);
    for (std::size_t i = 0; i < bits.size(); ++i) allowed[i] |= bits[i];
  }
  for (std::size_t i = 0; i < base.size(); ++i)
    EXPECT_EQ(edit.image[i] & ~allowed[i], base[i] & ~allowed[i]) << "byte " << i;
}

TEST(ImageEditTest, NothingChangedGivesTheBaseByteForByte) {
  RandomRecords random;
  for (const DeviceGeneration generation : kLayouts) {
    for (int round = 0; round < 50; ++round) {
      Image base = random.StaleImage(random.Record(generation), generation);
      base[200] ^= 0x81;  // a byte no encoder would write there
      BeaconConfig asked;
      DecodeByGeneration(generation, base, 256, asked);
      const ImageEdit edit = EditImage(base, asked, generation, false);
      EXPECT_EQ(edit.image, base);
      EXPECT_TRUE(edit.changed.empty());
    }
  }
}

TEST(ImageEditTest, EachFieldChangedAloneOrTogetherDecodesAsAskedAndKeepsTheRest) {
  RandomRecords random;
  for (const DeviceGeneration generation : kLayouts) {
    SCOPED_TRACE(static_cast<int>(generation));
    for (int round = 0; round < 300; ++round) {
      const Image base = random.StaleImage(random.Record(generation), generation);
      BeaconConfig asked;
      DecodeByGeneration(generation, base, 256, asked);
      // One to four fields taken from another random record.
      const BeaconConfig other = random.Record(generation);
      const auto fields = record::ConfigFields();
      for (int n = random.Int(1, 4); n > 0; --n) {
        const record::Field& field =
            fields[static_cast<std::size_t>(random.Int(0, static_cast<int>(fields.size()) - 1))];
        const std::string_view name = field.name;
        if (name == "morseText") asked.morseText = other.morseText;
        if (name == "tones" || name == "toneCount") {
          asked.tones = other.tones;
          asked.toneCount = other.toneCount;
        }
        if (field.intMember && name != "toneCount") asked.*field.intMember = other.*field.intMember;
        if (field.floatMember) asked.*field.floatMember = other.*field.floatMember;
        if (field.flagMember) asked.*field.flagMember = other.*field.flagMember;
      }
      const ImageFit fit = FitImage(asked, generation, false);
      if (fit.HasCuts()) continue;  // refused before any edit
      const ImageEdit edit = EditImage(base, asked, generation, false);
      ExpectOnlyChangedAreas(edit, base, generation);
      const auto mismatch = CheckIntent(edit.image, generation, asked, fit);
      EXPECT_FALSE(mismatch) << MismatchText(*mismatch);
    }
  }
}

TEST(IntentCheckTest, NamesTheFirstFieldHeldOtherwiseThanAskedAndForgivesWhatTheFitForetold) {
  const auto gen2 = DeviceGeneration::Gen2;
  BeaconConfig asked;
  asked.morseText = "MOEAB";
  Image image{};
  BeaconConfig copy = asked;
  EncodeByGeneration(gen2, copy, false, image);
  image[27] = 'Y';  // "MOEABY": a stale byte where the end marker belongs
  const auto stale = CheckIntent(image, gen2, asked, FitImage(asked, gen2, false));
  ASSERT_TRUE(stale);
  EXPECT_EQ(MismatchText(*stale), "morseText: asked \"MOEAB\", the beacon holds \"MOEABY\"");

  // The first generation's image read in the second layout.
  Image gen1{};
  copy = asked;
  EncodeByGeneration(DeviceGeneration::Gen1, copy, false, gen1);
  EXPECT_TRUE(CheckIntent(gen1, gen2, asked, FitImage(asked, gen2, false)));

  // A speed the layout holds as 26, and an unlock code generation 1 lacks:
  // both were shown before the write.
  for (const DeviceGeneration generation : kLayouts) {
    BeaconConfig foretold;
    foretold.speed = 25;
    foretold.unlockCode = 1234;
    copy = foretold;
    EncodeByGeneration(generation, copy, false, image);
    const ImageFit fit = FitImage(foretold, generation, false);
    EXPECT_FALSE(fit.findings.empty());
    EXPECT_FALSE(CheckIntent(image, generation, foretold, fit));
    // Without the fit check's word, the same image fails.
    EXPECT_TRUE(CheckIntent(image, generation, foretold, ImageFit{}));
  }
}

}  // namespace
}  // namespace larkbeam::test
