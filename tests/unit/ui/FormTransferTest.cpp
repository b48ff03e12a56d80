// Moving the record into the form snapshot and back, and enabling the
// fields by generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "ui/FormSnapshot.h"
#include "ui/FormTransfer.h"
#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

using F = FormField;

// Every field is set away from its factory default, and the tone count, runtime and tone are odd
// or negative, so a field that is dropped or mixed up in the round trip shows up as a mismatch.
BeaconConfig Varied() {
  BeaconConfig c;
  c.morseText = "DE TEST BEACON";
  c.speed = 12;
  c.tone = -3;
  c.toneSpeed = 75;
  c.tonesDuration = 9;
  c.preTonesDelay = 4;
  c.loopTime = 123456;
  c.txFrequency = 144.125f;
  c.rxFrequency = 145.5f;
  c.calibration = -1.25f;
  c.toneCount = 23;
  // The entries run from 0 to 242 (22 × 11), so each one fits in a std::uint8_t.
  for (int i = 0; i < 23; ++i) c.tones[i] = static_cast<std::uint8_t>(i * 11);
  c.ledEnabled = 0;
  c.randomTones = 1;
  c.randomSpeed = 0;
  c.randomMorse = 1;
  c.autoStart = 1;
  c.disableRx = 0;
  c.unlockCode = 42;
  c.initialDelay = 5;
  c.totalRuntime = -7;
  return c;
}

TEST(FillFormTest, FactoryDefaults) {
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  const std::map<F, std::string> expected = {
      {F::MorseText, " LARKBEAM "}, {F::MorseSpeed, "20"},       {F::MorseTone, "26"},
      {F::ToneSpeed, "50"},         {F::TonesDuration, "15"},    {F::LoopTime, "30"},
      {F::UnlockCode, "6952"},      {F::TxFrequency, "146.565"}, {F::RxFrequency, "146.565"},
      {F::Calibration, "0.000"},    {F::InitialDelay, "0"},      {F::TotalRuntime, "0"},
      {F::PreTonesDelay, "0"},
  };
  for (const auto& [field, text] : expected) EXPECT_EQ(form.Text(field), text);
  // Only the length of the default tone list is checked here, not its text.
  EXPECT_EQ(form.Text(F::Tones).size(), 242u);
  EXPECT_TRUE(form.Checked(F::EnableLed));
  for (F field : {F::RandomTones, F::RandomSpeed, F::RandomMorse, F::AutoStart, F::DisableRx})
    EXPECT_FALSE(form.Checked(field));
  // Texts and check states only: no enabling and no port name.
  EXPECT_EQ(form.enabled, FormSnapshot{}.enabled);
  EXPECT_EQ(form.portName, "");
}

// The default config and Varied() each go out to the form and back through ReadForm with the
// dialog capacities, and every field must come back equal.
TEST(FormTransferTest, RoundTripKeepsEveryField) {
  for (const BeaconConfig& original : {BeaconConfig{}, Varied()}) {
    FormSnapshot form;
    FillForm(form, original);
    BeaconConfig back;
    // The reader is zeroed first so that entries past toneCount hold a known value, which ReadForm
    // leaves alone.
    back.tones.fill(0);
    back.toneCount = 0;
    ReadForm(form, back, FormCapacities::Dialog());
    // The expected config drops the original's entries past toneCount, because the form never
    // shows them.
    BeaconConfig expected = original;
    // Entries past the list are not on screen; the reader keeps its own.
    std::fill(expected.tones.begin() + expected.toneCount, expected.tones.end(), 0);
    EXPECT_EQ(back, expected) << original.morseText;
  }
}

TEST(FormTransferTest, UnlockCodeWithLeadingZerosReadsBack) {
  // The codes cover zero, short, long and negative values, so they read back whatever padding
  // FillForm gives them.
  for (std::int32_t code : {0, 7, 42, 952, 12345, -5}) {
    FormSnapshot form;
    BeaconConfig c;
    c.unlockCode = code;
    FillForm(form, c);
    BeaconConfig back;
    ReadForm(form, back, FormCapacities::Dialog());
    EXPECT_EQ(back.unlockCode, code) << form.Text(F::UnlockCode);
  }
}

// Clearing the list leaves an empty text, which ReadForm reads back as one tone of value 1 rather
// than as none.
TEST(FormTransferTest, EmptyToneListReadsBackAsSingleTone) {
  FormSnapshot form;
  BeaconConfig c;
  c.toneCount = 0;
  FillForm(form, c);
  EXPECT_EQ(form.Text(F::Tones), "");
  ReadForm(form, c, FormCapacities::Dialog());
  EXPECT_EQ(c.toneCount, 1);
  EXPECT_EQ(c.tones[0], 1);
}

// "146.52MHz" gives 146.52, so only the leading number counts. An empty text and "inf" read as 0.
// The out-of-range integers clamp to INT_MAX and INT_MIN.
TEST(ReadFormTest, TypedValues) {
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  form.Text(F::TxFrequency) = "146.52MHz";
  form.Text(F::RxFrequency) = "";
  form.Text(F::Calibration) = "inf";
  form.Text(F::LoopTime) = "99999999999";
  form.Text(F::MorseSpeed) = "";
  form.Text(F::TotalRuntime) = "-99999999999";
  BeaconConfig c;
  ReadForm(form, c, FormCapacities::Dialog());
  EXPECT_EQ(c.txFrequency, 146.52f);
  EXPECT_EQ(c.rxFrequency, 0.0f);
  EXPECT_EQ(c.calibration, 0.0f);
  EXPECT_EQ(c.loopTime, INT_MAX);
  EXPECT_EQ(c.speed, 0);
  EXPECT_EQ(c.totalRuntime, INT_MIN);
  // Filling the form again shows how the values are printed: reals with three decimals ("0.000")
  // and the clamped loop time in full.
  FillForm(form, c);
  EXPECT_EQ(form.Text(F::RxFrequency), "0.000");
  EXPECT_EQ(form.Text(F::LoopTime), "2147483647");
}

// 1e20 becomes the nearest float, 100000002004087734272. -1e300 is beyond float and becomes
// -FLT_MAX. Both print without an exponent, and reading that text again gives the same float.
TEST(ReadFormTest, HugeRealStaysFiniteAndShowsInFull) {
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  form.Text(F::TxFrequency) = "1e20";
  form.Text(F::Calibration) = "-1e300";
  BeaconConfig c;
  ReadForm(form, c, FormCapacities::Dialog());
  FillForm(form, c);
  EXPECT_EQ(form.Text(F::TxFrequency), "100000002004087734272.000");
  EXPECT_EQ(form.Text(F::Calibration), "-340282346638528859811704183484516925440.000");
  BeaconConfig again;
  ReadForm(form, again, FormCapacities::Dialog());
  EXPECT_EQ(again.txFrequency, c.txFrequency);
  EXPECT_EQ(again.calibration, c.calibration);
}

// The dialog capacities cut the Morse text to 999 characters, the tone list to 999 and each number
// field to 99.
TEST(ReadFormTest, BufferCapacities) {
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  form.Text(F::MorseText) = std::string(1500, 'A');
  // 200 three-digit tones take 1036 characters; the first 999 hold 19 full
  // lines (190 tones), two more whole tones and the first digit of a third.
  ToneArray tones;
  // Every entry is 255, so each is three digits and the cut falls where the comment above traces
  // it.
  tones.fill(255);
  form.Text(F::Tones) = FormatToneList(tones, kMaxTones);
  form.Text(F::UnlockCode) = std::string(99, ' ') + "5";
  BeaconConfig c;
  ReadForm(form, c, FormCapacities::Dialog());
  EXPECT_EQ(c.morseText, std::string(999, 'A'));
  // 190 tones from the full lines plus two whole ones make 192, and the lone leading "2" of the
  // third becomes entry 193.
  EXPECT_EQ(c.toneCount, 193);
  EXPECT_EQ(c.tones[191], 255);
  EXPECT_EQ(c.tones[192], 2);
  EXPECT_EQ(c.unlockCode, 0);  // the digit lies past the 99 characters read
}

TEST(ReadFormTest, TheWindowCapacitiesTakeTheLongTextsWhole) {
  // The Linux window and the page read the Morse text and the tone list
  // whole; number fields keep their 99 characters.
  FormSnapshot form;
  FillForm(form, BeaconConfig{});
  form.Text(F::MorseText) = std::string(1500, 'A');
  ToneArray tones;
  // The values run from 200 to 249, all three digits, which gives the same 1036 characters as 255
  // would.
  for (int i = 0; i < kMaxTones; ++i) tones[i] = static_cast<std::uint8_t>(200 + i % 50);
  form.Text(F::Tones) = FormatToneList(tones, kMaxTones);
  ASSERT_EQ(form.Text(F::Tones).size(), 1036u);
  form.Text(F::UnlockCode) = std::string(99, ' ') + "5";
  BeaconConfig c;
  ReadForm(form, c, FormCapacities::Window());
  EXPECT_EQ(c.morseText, std::string(1500, 'A'));
  EXPECT_EQ(c.toneCount, kMaxTones);
  EXPECT_EQ(c.tones, tones);
  EXPECT_EQ(c.unlockCode, 0);
}

// Ticking Disable RX forces Auto Start on. ReadForm also writes the forced check back into the
// form, which is why the form is checked as well as the config.
TEST(ReadFormTest, DisableRxImpliesAutoStart) {
  const struct {
    bool disableRx, autoStart, autoStartAfter;
  } cases[] = {
      {true, false, true},
      {true, true, true},
      {false, true, true},
      {false, false, false},
  };
  for (const auto& c : cases) {
    FormSnapshot form;
    FillForm(form, BeaconConfig{});
    form.Checked(F::DisableRx) = c.disableRx;
    form.Checked(F::AutoStart) = c.autoStart;
    BeaconConfig config;
    ReadForm(form, config, FormCapacities::Dialog());
    EXPECT_EQ(form.Checked(F::AutoStart), c.autoStartAfter);
    EXPECT_EQ(config.autoStart, c.autoStartAfter ? 1 : 0);
    EXPECT_EQ(config.disableRx, c.disableRx ? 1 : 0);
  }
}

// Each case lists the generation-dependent fields that must be enabled. Both None and the
// out-of-range value 9 disable all of them.
TEST(EnableForGenerationTest, Table) {
  const struct {
    DeviceGeneration generation;
    std::set<F> enabled;
  } cases[] = {
      {DeviceGeneration::None, {}},
      {DeviceGeneration::Gen1, {F::TxFrequency}},
      {DeviceGeneration::Gen2, {kGenerationFields.begin(), kGenerationFields.end()}},
      {DeviceGeneration::Gen3,
       {F::UnlockCode, F::RandomTones, F::RandomSpeed, F::RandomMorse, F::AutoStart, F::DisableRx,
        F::TotalRuntime, F::InitialDelay}},
      {static_cast<DeviceGeneration>(9), {}},
  };
  for (const auto& c : cases) {
    FormSnapshot form;
    // Gen2 is applied first so the case also shows that a later call disables fields, not just
    // enables them.
    EnableForGeneration(form, DeviceGeneration::Gen2);  // from a different state
    EnableForGeneration(form, c.generation);
    for (std::size_t i = 0; i < kFormFieldCount; ++i) {
      const auto field = static_cast<F>(i);
      // The count is 0 or 1 and serves as a yes or no.
      const bool dependent = std::count(kGenerationFields.begin(), kGenerationFields.end(), field);
      // A field of no generation stays enabled.
      EXPECT_EQ(form.Enabled(field), !dependent || c.enabled.count(field) == 1)
          << "generation " << static_cast<int>(c.generation) << " field " << i;
    }
  }
}

// GetPortName keeps the typed name as it is, backslashes included, but only its first 99
// characters.
TEST(GetPortNameTest, TypedNameUpTo99Characters) {
  FormSnapshot form;
  form.portName = "\\\\.\\COM31";
  EXPECT_EQ(GetPortName(form), "\\\\.\\COM31");
  form.portName = std::string(150, 'P');
  EXPECT_EQ(GetPortName(form), std::string(99, 'P'));
}

}  // namespace
}  // namespace larkbeam::ui
