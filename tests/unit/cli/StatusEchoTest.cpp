// Status texts on stderr: each change once, a growing status on one line,
// notes on lines of their own, unreadable bytes escaped.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/StatusEcho.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
namespace {

TEST(StatusEchoTest, WriteProgressStaysOnOneLine) {
  std::ostringstream err;
  {
    StatusEcho echo(err);
    echo.Update("Reading Version");
    echo.Update("Reading Version");
    echo.Update("Writing Config : ");
    echo.Update("Writing Config : *");
    echo.Update("Writing Config : **");
    echo.Note("note");
    echo.Update("Writing Config : ***");
    echo.Update("Verifying Config");
    echo.Update("Config Written Successfully!");
  }
  EXPECT_EQ(err.str(),
            "Reading Version\n"
            "Writing Config : **\n"
            "note\n"
            "Writing Config : ***\n"
            "Verifying Config\n"
            "Config Written Successfully!\n");
}

TEST(StatusEchoTest, ControlBytesAreEscaped) {
  EXPECT_EQ(record::Printable("Version Read : \"Larkbeam2\r\n\x01\x7F\xE9\""),
            "Version Read : \"Larkbeam2\\r\\n\\x01\\x7F\xC3\xA9\"");
}

}  // namespace
}  // namespace larkbeam::cli
