// Form transfer between the form snapshot and the configuration record.
// Every field has its own step rather than a walk over the record: the order
// matters to the Auto Start rule (adjusted before the flags are read).
#include "ui/FormTransfer.h"

#include "config/GenerationSettings.h"
#include "record/NumberGrammar.h"
#include "ui/FormControls.h"
#include "ui/NumberText.h"
#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

using F = FormField;

// The capacity is enforced here, so a front end that hands over more than a
// control's buffer holds cannot change what the form reads.
std::string ReadText(const FormSnapshot& form, F field, const FormCapacities& capacities) {
  return Carried(form.Text(field), capacities.Of(field));
}
std::int32_t ReadInt(const FormSnapshot& form, F field, const FormCapacities& capacities) {
  return record::TypedInteger(ReadText(form, field, capacities));
}
float ReadReal(const FormSnapshot& form, F field, const FormCapacities& capacities) {
  return record::TypedReal(ReadText(form, field, capacities));
}
std::uint8_t ReadFlag(const FormSnapshot& form, F field) { return form.Checked(field) ? 1 : 0; }

}  // namespace

std::string Carried(std::string_view text, int capacity) {
  if (capacity <= 1) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(capacity - 1)));
}

void FillForm(FormSnapshot& form, const BeaconConfig& config) {
  form.Text(F::MorseText) = config.morseText;

  form.Text(F::MorseSpeed) = FormatInt(config.speed);
  form.Text(F::MorseTone) = FormatInt(config.tone);
  form.Text(F::ToneSpeed) = FormatInt(config.toneSpeed);
  form.Text(F::TonesDuration) = FormatInt(config.tonesDuration);
  form.Text(F::LoopTime) = FormatInt(config.loopTime);

  form.Text(F::UnlockCode) = FormatInt04(config.unlockCode);

  form.Text(F::TxFrequency) = FormatReal(config.txFrequency);
  form.Text(F::RxFrequency) = FormatReal(config.rxFrequency);
  form.Text(F::Calibration) = FormatReal(config.calibration);

  // Any non-zero byte counts as set, so the check box only ever gets 0 or 1.
  form.Checked(F::EnableLed) = config.ledEnabled != 0;
  form.Checked(F::RandomTones) = config.randomTones != 0;
  form.Checked(F::RandomSpeed) = config.randomSpeed != 0;
  form.Checked(F::RandomMorse) = config.randomMorse != 0;
  form.Checked(F::AutoStart) = config.autoStart != 0;
  form.Checked(F::DisableRx) = config.disableRx != 0;

  form.Text(F::InitialDelay) = FormatInt(config.initialDelay);
  form.Text(F::TotalRuntime) = FormatInt(config.totalRuntime);
  form.Text(F::PreTonesDelay) = FormatInt(config.preTonesDelay);

  form.Text(F::Tones) = FormatToneList(config.tones, config.toneCount);
}

bool ReadForm(FormSnapshot& form, BeaconConfig& config, const FormCapacities& capacities) {
  // A beacon with its receiver off cannot be started by command, so Disable RX
  // implies Auto Start; the form shows the check before it is read.
  const bool autoStartSet = form.Checked(F::DisableRx);
  if (autoStartSet) form.Checked(F::AutoStart) = true;

  config.morseText = ReadText(form, F::MorseText, capacities);

  config.speed = ReadInt(form, F::MorseSpeed, capacities);
  config.tone = ReadInt(form, F::MorseTone, capacities);
  config.toneSpeed = ReadInt(form, F::ToneSpeed, capacities);
  config.tonesDuration = ReadInt(form, F::TonesDuration, capacities);
  config.loopTime = ReadInt(form, F::LoopTime, capacities);
  config.unlockCode = ReadInt(form, F::UnlockCode, capacities);

  config.txFrequency = ReadReal(form, F::TxFrequency, capacities);
  config.rxFrequency = ReadReal(form, F::RxFrequency, capacities);
  config.calibration = ReadReal(form, F::Calibration, capacities);

  config.ledEnabled = ReadFlag(form, F::EnableLed);
  config.randomTones = ReadFlag(form, F::RandomTones);
  config.randomSpeed = ReadFlag(form, F::RandomSpeed);
  config.randomMorse = ReadFlag(form, F::RandomMorse);
  config.disableRx = ReadFlag(form, F::DisableRx);
  config.autoStart = ReadFlag(form, F::AutoStart);

  config.initialDelay = ReadInt(form, F::InitialDelay, capacities);
  config.totalRuntime = ReadInt(form, F::TotalRuntime, capacities);
  config.preTonesDelay = ReadInt(form, F::PreTonesDelay, capacities);

  ParseToneList(ReadText(form, F::Tones, capacities), config.tones, config.toneCount);
  return autoStartSet;
}

void EnableForGeneration(FormSnapshot& form, DeviceGeneration generation) {
  // A control stands enabled when the generation has its setting; the ones
  // every generation has are left alone.
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const std::string_view name = RecordNameOf(static_cast<F>(i));
    if (DependsOnGeneration(name)) form.Enabled(static_cast<F>(i)) = HasSetting(generation, name);
  }
}

std::string GetPortName(const FormSnapshot& form) {
  std::string name = form.portName;
  if (name.size() > static_cast<std::size_t>(kPortTextCapacity - 1))
    name.resize(kPortTextCapacity - 1);
  return name;
}

}  // namespace larkbeam::ui
