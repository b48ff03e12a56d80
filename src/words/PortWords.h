// A port's troubles in words for a person: what its failure messages mean
// (the fixed messages of SerialPort, "Write: Failed 2", name steps of the
// program, not what happened to the port), a lost port, a line that never
// falls silent, and why a port would not open. Each front end says these
// alike; what only one of them can add (the command that lists the ports, the
// window's port list) comes in as data.
#pragma once

#include <string>
#include <string_view>

#include "device/TickDriver.h"
#include "serial/SerialDriver.h"

namespace larkbeam::words {

// What is wrong with a port name as given, empty when nothing is: an empty
// name, or one with a control character (a NUL would cut it, and the
// system would open another port), which is shown escaped.
std::string PortNameProblem(const std::string& name);

// "writing to it failed" for "Write: Failed 1" and "Write: Failed 2",
// "reading from it failed" for "Read: Failed 1", "it could not be opened
// again" for "... ComPort Invalid" and a failed open; any other message as
// it is.
std::string PortFailureText(const std::string& lastError);

// "the port NAME was lost: " and the words for `lastError`.
std::string PortLostText(const std::string& portName, const std::string& lastError);
// A port whose line never falls silent.
std::string LineBusyText(const std::string& portName);

// Why a transfer stopped short (a stop request, a lost port, a busy line),
// for a front end that tells it after the port's name.
std::string TransferStopText(TransferStop stop, const std::string& portName,
                             const std::string& lastError);

// How one front end words the hint for a port that would not open.
struct OpenHintVoice {
  // A hint that opens with words (not the port's name) starts with a capital.
  bool sentenceCase = false;
  // Between a reason and what to do about it.
  std::string_view joiner = "; ";
  // Follows "NAME exists but is not a serial port that can be opened".
  std::string_view afterNotAPort;
  // Follows "there is no port NAME".
  std::string_view afterNoPort;
};

// A path that is there but no serial port (a plain file, a device without a
// driver) fails as missing or as not configurable; saying "there is no port"
// would send the user looking for the wrong thing.
bool ThereButNoPort(OpenFailure failure, const std::string& portName);

// Why `portName` would not open, as `voice` says it; empty when there is
// nothing more useful to say than the status text.
std::string OpenFailureHint(OpenFailure failure, const std::string& portName,
                            const OpenHintVoice& voice);

}  // namespace larkbeam::words
