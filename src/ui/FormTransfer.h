// The four form operations on a form snapshot: the record into the form's
// values and back, the enabling of the fields the identified generation
// supports, and the port name. They work on values only, so every front end
// (and the tests) runs the very same code; none writes the status text or
// reports a failure.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "ui/FormSnapshot.h"

namespace larkbeam::ui {

// Text is read from the form as through buffers of these capacities
// (terminating zero included), so each carries one character less.
inline constexpr int kNumberTextCapacity = 100;
inline constexpr int kLongTextCapacity = 1000;  // Morse text and tone list
inline constexpr int kPortTextCapacity = 100;
// A capacity that bounds nothing: the whole text is read.
inline constexpr int kWholeTextCapacity = std::numeric_limits<int>::max();

// The capacities a form is read with, a matter of the shell's policy
// (ShellOptions). The Windows dialog reads through its fixed dialog buffers,
// so of a longer Morse text or tone list only the first 999
// characters count. The Linux window and the page take those two texts whole:
// a form filled from any image then reads back every value the layout
// carries (200 three-digit tones take 1036 characters).
struct FormCapacities {
  int numberText = kNumberTextCapacity;
  int longText = kLongTextCapacity;  // the Morse text and the tone list

  constexpr int Of(FormField field) const {
    return field == FormField::MorseText || field == FormField::Tones ? longText : numberText;
  }
  // The Windows program's dialog.
  static constexpr FormCapacities Dialog() { return {kNumberTextCapacity, kLongTextCapacity}; }
  // The Linux window and the page.
  static constexpr FormCapacities Window() { return {kNumberTextCapacity, kWholeTextCapacity}; }
};

// `text` as a buffer of `capacity` carries it: at most capacity - 1 characters.
std::string Carried(std::string_view text, int capacity);

// Sets the twenty bound fields' texts and check states from `config`.
void FillForm(FormSnapshot& form, const BeaconConfig& config);
// Reads the twenty bound fields into `config`, every field overwritten (of the
// tones, the entries the list holds), each text as far as `capacities` carry
// it. When Disable RX is checked it first checks Auto Start in `form`;
// returns true when it did, so the front end can be shown the check.
bool ReadForm(FormSnapshot& form, BeaconConfig& config, const FormCapacities& capacities);
// Sets the enabling of the ten generation-dependent fields.
void EnableForGeneration(FormSnapshot& form, DeviceGeneration generation);
// The port list's text, at most 99 characters.
std::string GetPortName(const FormSnapshot& form);

}  // namespace larkbeam::ui
