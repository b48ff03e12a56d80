// The four form operations: moving the configuration record into the dialog's
// controls and back, enabling the controls that the identified generation
// supports, and reading the port list's text. They go through DialogHost only,
// so they run the same over the Win32 dialog and over the test fake. None of
// them writes the status text or reports a failure.
#pragma once

#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "device/BeaconDevice.h"
#include "ui/DialogHost.h"

namespace larkbeam::ui {

// Text crosses into and out of the controls through buffers of these
// capacities (terminating zero included), so each carries one character less.
inline constexpr int kNumberTextCapacity = 100;
inline constexpr int kLongTextCapacity = 1000;  // Morse text and tone list
inline constexpr int kPortNameCapacity = 100;

// Writes the twenty bound controls from `config`: texts and check states only.
void FillForm(DialogHost& host, const BeaconConfig& config);
// Reads the twenty bound controls into `config`, every field overwritten (of
// the tones, the entries the list holds). When Disable RX is checked it first
// checks Auto Start in the dialog.
void ReadForm(DialogHost& host, BeaconConfig& config);
// Enables or disables the ten generation-dependent controls.
void EnableForGeneration(DialogHost& host, DeviceGeneration generation);
// The text of the port list's edit field, at most 99 characters.
std::string GetPortName(DialogHost& host);

// The same, on the one device's record and generation.
inline void FillForm(DialogHost& host, const BeaconDevice& device) {
  FillForm(host, device.config);
}
inline void ReadForm(DialogHost& host, BeaconDevice& device) { ReadForm(host, device.config); }
inline void EnableForGeneration(DialogHost& host, const BeaconDevice& device) {
  EnableForGeneration(host, device.generation);
}

}  // namespace larkbeam::ui
