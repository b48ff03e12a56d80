// A lost port is told in words, not by the port's step names; a port that
// would not open is told why, each front end adding what it can.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "words/PortWords.h"

namespace larkbeam::words {
namespace {

TEST(PortFailureTextTest, SaysWhatHappenedToThePort) {
  const struct {
    const char* message;
    const char* words;
  } cases[] = {
      {"Write: Failed 1", "writing to it failed"},
      {"Write: Failed 2", "writing to it failed"},
      {"Read: Failed 1", "reading from it failed"},
      {"Write: ComPort Invalid", "it could not be opened again"},
      {"Read: ComPort Invalid", "it could not be opened again"},
      {"Could not open Com Port /dev/ttyUSB0 (no such port)", "it could not be opened again"},
      {"something else", "something else"},
  };
  for (const auto& c : cases) {
    const std::string text = PortFailureText(c.message);
    EXPECT_TRUE(text.starts_with(c.words)) << c.message << " -> " << text;
    EXPECT_EQ(text.find("Failed"), std::string::npos) << text;
  }
}

// A name the system would read otherwise than given is refused before any
// port opens, shown so that it cannot act on the terminal.
TEST(PortWordsTest, APortNameIsRefusedEmptyOrWithAControlCharacter) {
  EXPECT_EQ(PortNameProblem("/dev/ttyUSB0"), "");
  EXPECT_EQ(PortNameProblem(""), "the port name is empty");
  EXPECT_EQ(PortNameProblem(std::string("/dev/tty\0x", 10)),
            "the port name /dev/tty\\x00x holds a control character");
  EXPECT_EQ(PortNameProblem("COM3\x1b[2J"), "the port name COM3\\x1B[2J holds a control character");
}

TEST(PortWordsTest, AnOpenFailureHintInEachVoice) {
  const std::string missing = "/nonexistent/ttyUSB7";
  const std::string file =
      (std::filesystem::temp_directory_path() / ("larkbeam_words_" + std::to_string(getpid())))
          .string();
  std::ofstream(file) << "not a port";
  const OpenHintVoice console{false, "; ", "'larkbeam ports' lists them",
                              "'larkbeam ports' lists them"};
  const OpenHintVoice plain{true, ": ", "", ""};
  const struct {
    OpenFailure failure;
    std::string port;
    std::string console, plain;
  } cases[] = {
      {OpenFailure::NotFound, missing,
       "there is no port " + missing + "; 'larkbeam ports' lists them",
       "There is no port " + missing},
      {OpenFailure::NotFound, file,
       file + " exists but is not a serial port that can be opened; 'larkbeam ports' lists them",
       file + " exists but is not a serial port that can be opened"},
      {OpenFailure::PermissionDenied, missing,
       "permission denied on " + missing +
           "; this user is probably not in the 'dialout' group (sudo usermod -aG dialout $USER, "
           "then log in again)",
       "Permission denied on " + missing +
           ": this user is probably not in the 'dialout' group (sudo usermod -aG dialout $USER, "
           "then log in again)"},
      // A port's own name is never given a capital.
      {OpenFailure::Busy, "com3", "com3 is in use by another program",
       "com3 is in use by another program"},
      {OpenFailure::Other, missing, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenFailureHint(c.failure, c.port, console), c.console);
    EXPECT_EQ(OpenFailureHint(c.failure, c.port, plain), c.plain);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace larkbeam::words
