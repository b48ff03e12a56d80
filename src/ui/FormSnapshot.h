// The form as one value: every bound field's text and check state, which
// fields are enabled, and the port list's text. A front end takes a snapshot
// of its controls when a command is given and shows the parts of a snapshot
// the shell hands it; nothing crosses field by field, so a front end on
// another thread needs no call per control.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace larkbeam::ui {

// The twenty controls bound to the record, in the order the form is filled.
enum class FormField : std::uint8_t {
  MorseText,
  MorseSpeed,
  MorseTone,
  ToneSpeed,
  TonesDuration,
  LoopTime,
  UnlockCode,
  TxFrequency,
  RxFrequency,
  Calibration,
  EnableLed,
  RandomTones,
  RandomSpeed,
  RandomMorse,
  AutoStart,
  DisableRx,
  InitialDelay,
  TotalRuntime,
  PreTonesDelay,
  Tones,
};
inline constexpr std::size_t kFormFieldCount = 20;

// Check boxes carry a check state; the others carry text.
constexpr bool IsCheckField(FormField field) {
  return field >= FormField::EnableLed && field <= FormField::DisableRx;
}

// The ten fields whose enabling follows the generation, in the order they
// are set; every other field stays enabled for the life of the window.
inline constexpr std::array<FormField, 10> kGenerationFields = {
    FormField::UnlockCode,   FormField::RxFrequency, FormField::TxFrequency, FormField::RandomTones,
    FormField::RandomSpeed,  FormField::RandomMorse, FormField::AutoStart,   FormField::DisableRx,
    FormField::TotalRuntime, FormField::InitialDelay};

struct FormSnapshot {
  std::array<std::string, kFormFieldCount> texts;  // empty for check boxes
  std::array<bool, kFormFieldCount> checks{};      // false for text fields
  std::array<bool, kFormFieldCount> enabled = AllEnabled();
  // Text fields whose typed text held characters no byte stands for (beyond
  // U+00FF); the front end put '?' in their place.
  std::array<bool, kFormFieldCount> unheld{};
  std::string portName;  // the text of the port list's edit field

  std::string& Text(FormField f) { return texts[Index(f)]; }
  const std::string& Text(FormField f) const { return texts[Index(f)]; }
  bool& Checked(FormField f) { return checks[Index(f)]; }
  bool Checked(FormField f) const { return checks[Index(f)]; }
  bool& Enabled(FormField f) { return enabled[Index(f)]; }
  bool Enabled(FormField f) const { return enabled[Index(f)]; }

  static constexpr std::size_t Index(FormField f) { return static_cast<std::size_t>(f); }
  bool operator==(const FormSnapshot&) const = default;

 private:
  static constexpr std::array<bool, kFormFieldCount> AllEnabled() {
    std::array<bool, kFormFieldCount> all{};
    all.fill(true);
    return all;
  }
};

// Which parts of a snapshot a front end is to show.
enum class FormParts : unsigned {
  Texts = 1,     // the texts of the fourteen text fields
  Checks = 2,    // the check states of the six check boxes
  Enabling = 4,  // the enabling of the ten generation fields
  Values = Texts | Checks,
  All = Texts | Checks | Enabling,
};
constexpr bool Has(FormParts parts, FormParts part) {
  return (static_cast<unsigned>(parts) & static_cast<unsigned>(part)) != 0;
}

}  // namespace larkbeam::ui
