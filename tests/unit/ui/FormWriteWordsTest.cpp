// The checks before a write from the window: values the beacon will hold
// otherwise than typed, one line per field, and the refused tone list entry.
#include <gtest/gtest.h>

#include "ui/FormTransfer.h"
#include "ui/FormWriteWords.h"

namespace larkbeam::ui {
namespace {

using F = FormField;

// The form of the factory defaults with one field typed over.
struct Typed {
  F field;
  std::string text;
};

std::vector<std::string> Changes(const Typed& typed, DeviceGeneration generation,
                                 bool noLimit = false) {
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  EnableForGeneration(form, generation);
  form.Text(typed.field) = typed.text;
  BeaconConfig config;
  ReadForm(form, config, FormCapacities::Window());
  return ChangesOnWrite(form, config, generation, noLimit, FormCapacities::Window());
}

TEST(ChangesOnWriteTest, OneLinePerValueTheBeaconHoldsOtherwise) {
  const struct {
    Typed typed;
    std::string line;  // empty: held as typed
  } cases[] = {
      {{F::MorseTone, "300"}, "Tone: 300 typed; the beacon will hold 255"},
      {{F::UnlockCode, "99999"}, "Unlock Code: 99999 typed; the beacon will hold 9999"},
      {{F::RxFrequency, "-1"}, "RX Frequency: -1 typed; the beacon will hold 140.000 MHz"},
      {{F::TxFrequency, "150.25"}, "TX Frequency: 150.25 typed; the beacon will hold 146.565 MHz"},
      {{F::MorseSpeed, "1"}, "Speed: 1 typed; the beacon will hold 3 WPM"},
      {{F::Tones, "1, 300, 2"}, "Tones: entry 2 is 300; the beacon will hold 44"},
      {{F::MorseTone, "30"}, ""},
      {{F::TxFrequency, " 145.5 "}, ""},
      {{F::Tones, "5, 6, 7"}, ""},
  };
  for (const auto& c : cases) {
    const auto changes = Changes(c.typed, DeviceGeneration::Gen2);
    if (c.line.empty()) {
      EXPECT_TRUE(changes.empty()) << c.typed.text << ": " << changes.front();
    } else {
      EXPECT_EQ(changes, std::vector<std::string>{c.line}) << c.typed.text;
    }
  }
}

TEST(ChangesOnWriteTest, OnlyWhatTheGenerationHoldsCounts) {
  // Generation 3 has no transmit frequency control; with no generation there
  // is no layout.
  EXPECT_TRUE(Changes({F::TxFrequency, "150.25"}, DeviceGeneration::Gen3).empty());
  EXPECT_TRUE(Changes({F::MorseTone, "300"}, DeviceGeneration::None).empty());
  // Without the band limit the layout's digits still cannot hold 150 MHz.
  EXPECT_EQ(
      Changes({F::TxFrequency, "150.25"}, DeviceGeneration::Gen2, true),
      std::vector<std::string>{"TX Frequency: 150.25 typed; the beacon will hold 140.250 MHz"});
}

TEST(ToneListRefusalTest, NamesTheEntryTheBeaconWouldTakeForTheEnd) {
  const struct {
    std::string tones;
    std::string refusal;  // its start; empty: none
  } cases[] = {
      {"1, 0, 2", "Tones: entry 2 is 0, which the beacon takes for the end of the list"},
      {"0", "Tones: entry 1 is 0"},
      {"5, 256", "Tones: entry 2 (256) would be 0"},
      {"1, 20, 255", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    FormSnapshot form;
    form.Text(F::Tones) = c.tones;
    const auto refusal = ToneListRefusal(form, FormCapacities::Window());
    if (c.refusal.empty()) {
      EXPECT_FALSE(refusal) << c.tones;
    } else {
      ASSERT_TRUE(refusal) << c.tones;
      EXPECT_EQ(refusal->rfind(c.refusal, 0), 0u) << *refusal;
      EXPECT_TRUE(refusal->ends_with("nothing was written")) << *refusal;
    }
  }
}

// Text is taken whole: each number field and tone entry must be entirely a
// number of its kind, and a character with no byte (sent as '?') is refused.
TEST(TypedTextRefusalTest, AcceptsOnlyWholeNumbersAndHeldCharacters) {
  const struct {
    F field;
    std::string text;
    bool unheld;
    std::string refusal;  // its start; empty: none
  } cases[] = {
      {F::TxFrequency, " 146.565 ", false, ""},
      {F::Calibration, "-1.5e0", false, ""},
      {F::Calibration, "1,5", false, "Calibration: \"1,5\" is not a number"},
      {F::TxFrequency, "", false, "TX Frequency: \"\" is not a number"},
      {F::TxFrequency, ".", false, "TX Frequency: \".\" is not a number"},
      {F::MorseSpeed, "+20", false, ""},
      {F::MorseSpeed, "20wpm", false, "Speed: \"20wpm\" is not a whole number"},
      {F::LoopTime, "3.0", false, "Loop Time: \"3.0\" is not a whole number"},
      {F::Tones, "1, 2,\r\n3\t4", false, ""},
      {F::Tones, "1,,2", false, ""},
      {F::MorseText, "?MEGA", true, "Text: \"?MEGA\" holds characters the beacon cannot hold"},
      {F::MorseText, "\xFF\xB5", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FormSnapshot form;
    FillForm(form, BeaconConfig{});
    form.Text(c.field) = c.text;
    form.unheld[FormSnapshot::Index(c.field)] = c.unheld;
    const auto refusal = TypedTextRefusal(form);
    if (c.refusal.empty()) {
      EXPECT_FALSE(refusal) << *refusal;
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->rfind(c.refusal, 0), 0u) << *refusal;
    }
  }
  // A disabled field is not looked at.
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  EnableForGeneration(form, DeviceGeneration::Gen1);
  form.Text(F::RxFrequency) = "n/a";
  EXPECT_FALSE(TypedTextRefusal(form));
}

}  // namespace
}  // namespace larkbeam::ui
