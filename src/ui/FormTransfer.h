// The four form operations on a form snapshot: the record into the form's
// values and back, the enabling of the fields the identified generation
// supports, and the port name. They work on values only, so every front end
// (and the tests) runs the very same code; none writes the status text or
// reports a failure.
#pragma once

#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "ui/FormSnapshot.h"

namespace larkbeam::ui {

// Text is read from the form as through buffers of these capacities
// (terminating zero included), so each carries one character less.
inline constexpr int kNumberTextCapacity = 100;
inline constexpr int kLongTextCapacity = 1000;  // Morse text and tone list
inline constexpr int kPortTextCapacity = 100;

// Sets the twenty bound fields' texts and check states from `config`.
void FillForm(FormSnapshot& form, const BeaconConfig& config);
// Reads the twenty bound fields into `config`, every field overwritten (of the
// tones, the entries the list holds). When Disable RX is checked it first
// checks Auto Start in `form`; returns true when it did, so the front end
// can be shown the check.
bool ReadForm(FormSnapshot& form, BeaconConfig& config);
// Sets the enabling of the ten generation-dependent fields.
void EnableForGeneration(FormSnapshot& form, DeviceGeneration generation);
// The port list's text, at most 99 characters.
std::string GetPortName(const FormSnapshot& form);

}  // namespace larkbeam::ui
