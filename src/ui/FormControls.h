// The controls of the main dialog that stand for the form's fields and the
// commands: the one mapping between the toolkit-free form and command values
// and the dialog identifiers (IDC_*), for the adapters that work by those
// identifiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/ControlIds.h"
#include "ui/FormSnapshot.h"
#include "ui/FormTransfer.h"
#include "ui/ShellCommand.h"

namespace larkbeam::ui {

inline constexpr int kFieldControls[kFormFieldCount] = {
    IDC_MORSE_TEXT, IDC_MORSE_SPEED,   IDC_MORSE_TONE,    IDC_TONE_SPEED,      IDC_TONES_DURATION,
    IDC_LOOP_TIME,  IDC_UNLOCK_CODE,   IDC_TX_FREQUENCY,  IDC_RX_FREQUENCY,    IDC_CALIBRATION,
    IDC_ENABLE_LED, IDC_RANDOM_TONES,  IDC_RANDOM_SPEED,  IDC_RANDOM_MORSE,    IDC_AUTO_START,
    IDC_DISABLE_RX, IDC_INITIAL_DELAY, IDC_TOTAL_RUNTIME, IDC_PRE_TONES_DELAY, IDC_TONES};

constexpr int ControlOf(FormField field) { return kFieldControls[FormSnapshot::Index(field)]; }

// The record field each form field fills (the record's own names, as the
// field table in record/ConfigFields.h holds them with their captions).
inline constexpr std::string_view kFieldRecordNames[kFormFieldCount] = {
    "morseText",  "speed",        "tone",         "toneSpeed",     "tonesDuration",
    "loopTime",   "unlockCode",   "txFrequency",  "rxFrequency",   "calibration",
    "ledEnabled", "randomTones",  "randomSpeed",  "randomMorse",   "autoStart",
    "disableRx",  "initialDelay", "totalRuntime", "preTonesDelay", "tones"};

constexpr std::string_view RecordNameOf(FormField field) {
  return kFieldRecordNames[FormSnapshot::Index(field)];
}

// The form field of a control identifier, if it is one.
constexpr std::optional<FormField> FormFieldOfControl(int id) {
  for (std::size_t i = 0; i < kFormFieldCount; ++i)
    if (kFieldControls[i] == id) return static_cast<FormField>(i);
  return std::nullopt;
}

// A field's text crosses out of a control as far as the front end's form
// capacities carry it (FormCapacities in ui/FormTransfer.h: the Windows
// dialog's buffers, or the Linux window's and the page's whole texts).
inline constexpr int kPortNameCapacity = kPortTextCapacity;  // the port list's text

// A WM_COMMAND's whole wParam: a command only when the notification code
// (the high word) is zero, as for a button click.
constexpr std::optional<Command> CommandOfControl(std::uintptr_t wParam) {
  switch (wParam) {
    case IDCANCEL:
      return Command::Quit;
    case IDC_READ_VERSION:
      return Command::ReadVersion;
    case IDC_READ_CONFIG:
      return Command::ReadConfig;
    case IDC_WRITE_CONFIG:
      return Command::WriteConfig;
    case IDC_SAVE:
      return Command::Save;
    case IDC_LOAD:
      return Command::Load;
    default:
      return std::nullopt;
  }
}

}  // namespace larkbeam::ui
