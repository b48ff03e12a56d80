// Moving the record into the dialog's controls and back, and enabling the
// controls by generation, over the fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "FakeDialogHost.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"
#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

const int kGenerationControls[] = {
    IDC_UNLOCK_CODE,  IDC_RX_FREQUENCY, IDC_TX_FREQUENCY, IDC_RANDOM_TONES,  IDC_RANDOM_SPEED,
    IDC_RANDOM_MORSE, IDC_AUTO_START,   IDC_DISABLE_RX,   IDC_TOTAL_RUNTIME, IDC_INITIAL_DELAY};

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
  FakeDialogHost host;
  FillForm(host, BeaconConfig{});
  const std::map<int, std::string> expected = {
      {IDC_MORSE_TEXT, " LARKBEAM "}, {IDC_MORSE_SPEED, "20"},       {IDC_MORSE_TONE, "26"},
      {IDC_TONE_SPEED, "50"},         {IDC_TONES_DURATION, "15"},    {IDC_LOOP_TIME, "30"},
      {IDC_UNLOCK_CODE, "6952"},      {IDC_TX_FREQUENCY, "146.565"}, {IDC_RX_FREQUENCY, "146.565"},
      {IDC_CALIBRATION, "0.000"},     {IDC_INITIAL_DELAY, "0"},      {IDC_TOTAL_RUNTIME, "0"},
      {IDC_PRE_TONES_DELAY, "0"},
  };
  for (const auto& [id, text] : expected) EXPECT_EQ(host.texts[id], text) << id;
  EXPECT_EQ(host.texts[IDC_TONES].size(), 242u);
  EXPECT_TRUE(host.checks[IDC_ENABLE_LED]);
  for (int id :
       {IDC_RANDOM_TONES, IDC_RANDOM_SPEED, IDC_RANDOM_MORSE, IDC_AUTO_START, IDC_DISABLE_RX})
    EXPECT_FALSE(host.checks[id]) << id;
  // Texts and check states only: no enabling, status line or port list.
  EXPECT_EQ(host.texts.size(), 14u);
  EXPECT_EQ(host.checks.size(), 6u);
  EXPECT_TRUE(host.enabled.empty());
  EXPECT_TRUE(host.statusLines.empty());
  EXPECT_TRUE(host.calls.empty());
}

TEST(FormTransferTest, RoundTripKeepsEveryField) {
  for (const BeaconConfig& original : {BeaconConfig{}, Varied()}) {
    FakeDialogHost host;
    FillForm(host, original);
    BeaconConfig back;
    back.tones.fill(0);
    back.toneCount = 0;
    ReadForm(host, back);
    BeaconConfig expected = original;
    // Entries past the list are not on screen; the reader keeps its own.
    std::fill(expected.tones.begin() + expected.toneCount, expected.tones.end(), 0);
    EXPECT_EQ(back, expected) << original.morseText;
  }
}

TEST(FormTransferTest, UnlockCodeWithLeadingZerosReadsBack) {
  for (std::int32_t code : {0, 7, 42, 952, 12345, -5}) {
    FakeDialogHost host;
    BeaconConfig c;
    c.unlockCode = code;
    FillForm(host, c);
    BeaconConfig back;
    ReadForm(host, back);
    EXPECT_EQ(back.unlockCode, code) << host.texts[IDC_UNLOCK_CODE];
  }
}

TEST(FormTransferTest, EmptyToneListReadsBackAsSingleTone) {
  FakeDialogHost host;
  BeaconConfig c;
  c.toneCount = 0;
  FillForm(host, c);
  EXPECT_EQ(host.texts[IDC_TONES], "");
  ReadForm(host, c);
  EXPECT_EQ(c.toneCount, 1);
  EXPECT_EQ(c.tones[0], 1);
}

TEST(ReadFormTest, TypedValues) {
  FakeDialogHost host;
  FillForm(host, BeaconConfig{});
  host.texts[IDC_TX_FREQUENCY] = "146.52MHz";
  host.texts[IDC_RX_FREQUENCY] = "";
  host.texts[IDC_CALIBRATION] = "inf";
  host.texts[IDC_LOOP_TIME] = "99999999999";
  host.texts[IDC_MORSE_SPEED] = "";
  host.texts[IDC_TOTAL_RUNTIME] = "-99999999999";
  BeaconConfig c;
  ReadForm(host, c);
  EXPECT_EQ(c.txFrequency, 146.52f);
  EXPECT_EQ(c.rxFrequency, 0.0f);
  EXPECT_EQ(c.calibration, 0.0f);
  EXPECT_EQ(c.loopTime, INT_MAX);
  EXPECT_EQ(c.speed, 0);
  EXPECT_EQ(c.totalRuntime, INT_MIN);
  FillForm(host, c);
  EXPECT_EQ(host.texts[IDC_RX_FREQUENCY], "0.000");
  EXPECT_EQ(host.texts[IDC_LOOP_TIME], "2147483647");
}

TEST(ReadFormTest, HugeRealStaysFiniteAndShowsInFull) {
  FakeDialogHost host;
  FillForm(host, BeaconConfig{});
  host.texts[IDC_TX_FREQUENCY] = "1e20";
  host.texts[IDC_CALIBRATION] = "-1e300";
  BeaconConfig c;
  ReadForm(host, c);
  FillForm(host, c);
  EXPECT_EQ(host.texts[IDC_TX_FREQUENCY], "100000002004087734272.000");
  EXPECT_EQ(host.texts[IDC_CALIBRATION], "-340282346638528859811704183484516925440.000");
  BeaconConfig again;
  ReadForm(host, again);
  EXPECT_EQ(again.txFrequency, c.txFrequency);
  EXPECT_EQ(again.calibration, c.calibration);
}

TEST(ReadFormTest, BufferCapacities) {
  FakeDialogHost host;
  FillForm(host, BeaconConfig{});
  host.texts[IDC_MORSE_TEXT] = std::string(1500, 'A');
  // 200 three-digit tones take 1036 characters; the first 999 hold 19 full
  // lines (190 tones), two more whole tones and the first digit of a third.
  ToneArray tones;
  tones.fill(255);
  host.texts[IDC_TONES] = FormatToneList(tones, kMaxTones);
  host.texts[IDC_UNLOCK_CODE] = std::string(99, ' ') + "5";
  BeaconConfig c;
  ReadForm(host, c);
  EXPECT_EQ(c.morseText, std::string(999, 'A'));
  EXPECT_EQ(c.toneCount, 193);
  EXPECT_EQ(c.tones[191], 255);
  EXPECT_EQ(c.tones[192], 2);
  EXPECT_EQ(c.unlockCode, 0);  // the digit lies past the 99 characters read
  EXPECT_EQ(host.capacities[IDC_MORSE_TEXT], 1000);
  EXPECT_EQ(host.capacities[IDC_TONES], 1000);
  for (int id : {IDC_MORSE_SPEED, IDC_TX_FREQUENCY, IDC_UNLOCK_CODE, IDC_PRE_TONES_DELAY})
    EXPECT_EQ(host.capacities[id], 100) << id;
}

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
    FakeDialogHost host;
    FillForm(host, BeaconConfig{});
    host.checks[IDC_DISABLE_RX] = c.disableRx;
    host.checks[IDC_AUTO_START] = c.autoStart;
    BeaconConfig config;
    ReadForm(host, config);
    EXPECT_EQ(host.checks[IDC_AUTO_START], c.autoStartAfter);
    EXPECT_EQ(config.autoStart, c.autoStartAfter ? 1 : 0);
    EXPECT_EQ(config.disableRx, c.disableRx ? 1 : 0);
  }
}

TEST(EnableForGenerationTest, Table) {
  const struct {
    DeviceGeneration generation;
    std::set<int> enabled;
  } cases[] = {
      {DeviceGeneration::None, {}},
      {DeviceGeneration::Gen1, {IDC_TX_FREQUENCY}},
      {DeviceGeneration::Gen2, {std::begin(kGenerationControls), std::end(kGenerationControls)}},
      {DeviceGeneration::Gen3,
       {IDC_UNLOCK_CODE, IDC_RANDOM_TONES, IDC_RANDOM_SPEED, IDC_RANDOM_MORSE, IDC_AUTO_START,
        IDC_DISABLE_RX, IDC_TOTAL_RUNTIME, IDC_INITIAL_DELAY}},
      {static_cast<DeviceGeneration>(9), {}},
  };
  for (const auto& c : cases) {
    FakeDialogHost host;
    EnableForGeneration(host, DeviceGeneration::Gen2);  // from a different state
    EnableForGeneration(host, c.generation);
    EXPECT_EQ(host.enabled.size(), 10u);  // nothing else is touched
    for (int id : kGenerationControls)
      EXPECT_EQ(host.IsEnabled(id), c.enabled.count(id) == 1)
          << "generation " << static_cast<int>(c.generation) << " control " << id;
  }
}

TEST(GetPortNameTest, TypedNameUpTo99Characters) {
  FakeDialogHost host;
  host.portListText = "\\\\.\\COM31";
  EXPECT_EQ(GetPortName(host), "\\\\.\\COM31");
  EXPECT_EQ(host.portListCapacity, 100);
  host.portListText = std::string(150, 'P');
  EXPECT_EQ(GetPortName(host), std::string(99, 'P'));
}

}  // namespace
}  // namespace larkbeam::ui
