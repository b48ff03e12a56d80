// A port's troubles in words (see PortWords.h).
#include "words/PortWords.h"

#include <filesystem>
#include <system_error>

#include "record/PrintableText.h"
#include "words/Sentence.h"

namespace larkbeam::words {

std::string PortNameProblem(const std::string& name) {
  // The empty case is tested first, so it never reaches the control-character test.
  if (name.empty()) return "the port name is empty";
  if (record::HasControlCharacter(name))
    return "the port name " + record::PrintableUtf8(name) + " holds a control character";
  return {};
}

std::string PortFailureText(const std::string& lastError) {
  // These are prefix matches, so "Write: Failed 1" and "Write: Failed 2" get the same words.
  if (lastError.starts_with("Write: Failed"))
    return "writing to it failed (was it unplugged, or did the device go?)";
  if (lastError.starts_with("Read: Failed"))
    return "reading from it failed (was it unplugged, or did the device go?)";
  // A transfer reopens the port for each command: a closed port is one that
  // would not open again.
  if (lastError.ends_with("ComPort Invalid") || lastError.starts_with("Could not open Com Port"))
    return "it could not be opened again (was it unplugged?)";
  // Any message not recognised is shown unchanged rather than being lost.
  return lastError;
}

std::string PortLostText(const std::string& portName, const std::string& lastError) {
  return "the port " + portName + " was lost: " + PortFailureText(lastError);
}

std::string LineBusyText(const std::string& portName) {
  return "the line on " + portName +
         " does not fall silent: another program or device is talking on it";
}

std::string TransferStopText(TransferStop stop, const std::string& portName,
                             const std::string& lastError) {
  // A stop request is worded without the port. Any stop other than Stopped or PortLost is worded
  // as a busy line.
  if (stop == TransferStop::Stopped) return "interrupted";
  return stop == TransferStop::PortLost ? PortLostText(portName, lastError)
                                        : LineBusyText(portName);
}

bool ThereButNoPort(OpenFailure failure, const std::string& portName) {
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  std::error_code error;
  // Only NotFound and Other are rechecked against the file system; PermissionDenied and Busy keep
  // their own words even when the path exists.
  return (failure == OpenFailure::NotFound || failure == OpenFailure::Other) &&
         std::filesystem::exists(portName, error);
}

std::string OpenFailureHint(OpenFailure failure, const std::string& portName,
                            const OpenHintVoice& voice) {
  // A reason, and what to do about it when the voice has something to say.
  const auto with = [&](std::string reason, std::string_view advice) {
    // The joiner appears only when there is advice: a voice with an empty afterNoPort gives just
    // "there is no port COM9".
    return advice.empty() ? reason : reason + std::string(voice.joiner) + std::string(advice);
  };
  const auto opening = [&](std::string_view words) {
    // Only the hints that start with words are capitalised; those that start with the port name
    // keep the name exactly as given.
    return voice.sentenceCase ? SentenceCase(words) : std::string(words);
  };
  if (ThereButNoPort(failure, portName))
    return with(portName + " exists but is not a serial port that can be opened",
                voice.afterNotAPort);
  switch (failure) {
    case OpenFailure::PermissionDenied:
      // This advice is the same for every voice and does not come from OpenHintVoice.
      return with(opening("permission denied on ") + portName,
                  "this user is probably not in the 'dialout' group (sudo usermod -aG dialout "
                  "$USER, then log in again)");
    case OpenFailure::Busy:
      return portName + " is in use by another program";
    case OpenFailure::NotFound:
      return with(opening("there is no port ") + portName, voice.afterNoPort);
    default:
      // Every other failure gives an empty hint, and the front end shows its status text alone.
      return {};
  }
}

}  // namespace larkbeam::words
