// The window's hint for a port that would not open names the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui/PortOpenHint.h"

namespace larkbeam::ui {
namespace {

TEST(PortOpenHintTest, SaysWhichReason) {
  const std::string missing = "/nonexistent/ttyUSB7";
  const std::string file =
      (std::filesystem::temp_directory_path() / ("larkbeam_hint_" + std::to_string(getpid())))
          .string();
  std::ofstream(file) << "not a port";
  struct Case {
    OpenFailure failure;
    std::string port;
    std::string hint;
  };
  const Case cases[] = {
      {OpenFailure::Busy, missing, missing + " is in use by another program"},
      {OpenFailure::NotFound, missing,
       "There is no port " + missing +
           ": is the adapter plugged in? The port list shows the ports there are now"},
      {OpenFailure::PermissionDenied, missing,
       "Permission denied on " + missing +
           ": this user is probably not in the 'dialout' group (sudo usermod -aG dialout "
           "$USER, then log in again)"},
      // There, but no serial port: not "there is no port".
      {OpenFailure::NotFound, file, file + " exists but is not a serial port that can be opened"},
      {OpenFailure::Other, file, file + " exists but is not a serial port that can be opened"},
      // The status says all there is.
      {OpenFailure::Other, missing, ""},
      {OpenFailure::None, missing, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowPortOpenHint(c.failure, c.port), c.hint) << static_cast<int>(c.failure);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace larkbeam::ui
