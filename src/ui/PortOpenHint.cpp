// The window's hint for a port that would not open.
#include "ui/PortOpenHint.h"

#include "words/PortWords.h"

namespace larkbeam::ui {

std::string WindowPortOpenHint(OpenFailure failure, const std::string& portName) {
  // The window's port list, not a command, shows the ports there are.
  static constexpr words::OpenHintVoice kWindow{
      true, ": ", "", "is the adapter plugged in? The port list shows the ports there are now"};
  return words::OpenFailureHint(failure, portName, kWindow);
}

}  // namespace larkbeam::ui
