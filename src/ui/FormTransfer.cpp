// Form transfer between the dialog's controls and the configuration record.
// Every field has its own step, in a fixed order, rather than a walk over the
// record: the order in which controls are written and read is part of the
// dialog's behaviour (Auto Start is adjusted before the flags are read).
#include "ui/FormTransfer.h"

#include "ui/ControlIds.h"
#include "ui/NumberText.h"
#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

// The capacity is enforced here as well, so a host that returns more than it
// was asked for cannot change what the form reads.
std::string ReadText(DialogHost& host, int id, int capacity) {
  std::string text = host.GetItemText(id, capacity);
  if (text.size() > static_cast<std::size_t>(capacity - 1)) text.resize(capacity - 1);
  return text;
}
std::int32_t ReadInt(DialogHost& host, int id) {
  return ParseInt(ReadText(host, id, kNumberTextCapacity));
}
float ReadReal(DialogHost& host, int id) {
  return ParseReal(ReadText(host, id, kNumberTextCapacity));
}
std::uint8_t ReadFlag(DialogHost& host, int id) { return host.IsChecked(id) ? 1 : 0; }

}  // namespace

void FillForm(DialogHost& host, const BeaconConfig& config) {
  host.SetItemText(IDC_MORSE_TEXT, config.morseText);

  host.SetItemText(IDC_MORSE_SPEED, FormatInt(config.speed));
  host.SetItemText(IDC_MORSE_TONE, FormatInt(config.tone));
  host.SetItemText(IDC_TONE_SPEED, FormatInt(config.toneSpeed));
  host.SetItemText(IDC_TONES_DURATION, FormatInt(config.tonesDuration));
  host.SetItemText(IDC_LOOP_TIME, FormatInt(config.loopTime));

  host.SetItemText(IDC_UNLOCK_CODE, FormatInt04(config.unlockCode));

  host.SetItemText(IDC_TX_FREQUENCY, FormatReal(config.txFrequency));
  host.SetItemText(IDC_RX_FREQUENCY, FormatReal(config.rxFrequency));
  host.SetItemText(IDC_CALIBRATION, FormatReal(config.calibration));

  // Any non-zero byte counts as set, so the check box only ever gets 0 or 1.
  host.SetCheck(IDC_ENABLE_LED, config.ledEnabled != 0);
  host.SetCheck(IDC_RANDOM_TONES, config.randomTones != 0);
  host.SetCheck(IDC_RANDOM_SPEED, config.randomSpeed != 0);
  host.SetCheck(IDC_RANDOM_MORSE, config.randomMorse != 0);
  host.SetCheck(IDC_AUTO_START, config.autoStart != 0);
  host.SetCheck(IDC_DISABLE_RX, config.disableRx != 0);

  host.SetItemText(IDC_INITIAL_DELAY, FormatInt(config.initialDelay));
  host.SetItemText(IDC_TOTAL_RUNTIME, FormatInt(config.totalRuntime));
  host.SetItemText(IDC_PRE_TONES_DELAY, FormatInt(config.preTonesDelay));

  host.SetItemText(IDC_TONES, FormatToneList(config.tones, config.toneCount));
}

void ReadForm(DialogHost& host, BeaconConfig& config) {
  // A beacon with its receiver off cannot be started by command, so Disable RX
  // implies Auto Start; the dialog shows the check before it is read.
  if (host.IsChecked(IDC_DISABLE_RX)) host.SetCheck(IDC_AUTO_START, true);

  config.morseText = ReadText(host, IDC_MORSE_TEXT, kLongTextCapacity);

  config.speed = ReadInt(host, IDC_MORSE_SPEED);
  config.tone = ReadInt(host, IDC_MORSE_TONE);
  config.toneSpeed = ReadInt(host, IDC_TONE_SPEED);
  config.tonesDuration = ReadInt(host, IDC_TONES_DURATION);
  config.loopTime = ReadInt(host, IDC_LOOP_TIME);
  config.unlockCode = ReadInt(host, IDC_UNLOCK_CODE);

  config.txFrequency = ReadReal(host, IDC_TX_FREQUENCY);
  config.rxFrequency = ReadReal(host, IDC_RX_FREQUENCY);
  config.calibration = ReadReal(host, IDC_CALIBRATION);

  config.ledEnabled = ReadFlag(host, IDC_ENABLE_LED);
  config.randomTones = ReadFlag(host, IDC_RANDOM_TONES);
  config.randomSpeed = ReadFlag(host, IDC_RANDOM_SPEED);
  config.randomMorse = ReadFlag(host, IDC_RANDOM_MORSE);
  config.disableRx = ReadFlag(host, IDC_DISABLE_RX);
  config.autoStart = ReadFlag(host, IDC_AUTO_START);

  config.initialDelay = ReadInt(host, IDC_INITIAL_DELAY);
  config.totalRuntime = ReadInt(host, IDC_TOTAL_RUNTIME);
  config.preTonesDelay = ReadInt(host, IDC_PRE_TONES_DELAY);

  ParseToneList(ReadText(host, IDC_TONES, kLongTextCapacity), config.tones, config.toneCount);
}

void EnableForGeneration(DialogHost& host, DeviceGeneration generation) {
  const bool gen1 = generation == DeviceGeneration::Gen1;
  const bool gen2 = generation == DeviceGeneration::Gen2;
  const bool gen3 = generation == DeviceGeneration::Gen3;
  const bool secondLayout = gen2 || gen3;

  host.EnableItem(IDC_UNLOCK_CODE, secondLayout);
  host.EnableItem(IDC_RX_FREQUENCY, gen2);
  host.EnableItem(IDC_TX_FREQUENCY, gen1 || gen2);
  host.EnableItem(IDC_RANDOM_TONES, secondLayout);
  host.EnableItem(IDC_RANDOM_SPEED, secondLayout);
  host.EnableItem(IDC_RANDOM_MORSE, secondLayout);
  host.EnableItem(IDC_AUTO_START, secondLayout);
  host.EnableItem(IDC_DISABLE_RX, secondLayout);
  host.EnableItem(IDC_TOTAL_RUNTIME, secondLayout);
  host.EnableItem(IDC_INITIAL_DELAY, secondLayout);
}

std::string GetPortName(DialogHost& host) {
  std::string name = host.GetPortListText(kPortNameCapacity);
  if (name.size() > static_cast<std::size_t>(kPortNameCapacity - 1))
    name.resize(kPortNameCapacity - 1);
  return name;
}

}  // namespace larkbeam::ui
