// The last resort of the command line: whatever a command fails to catch is
// told on stderr with a failing exit status, never an abort.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "cli/App.h"

namespace larkbeam::cli {
namespace {

// A stream buffer that takes nothing: with badbit among the stream's
// exceptions, every write throws.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(AppTest, AnExceptionFromACommandIsReportedNotThrown) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  out.exceptions(std::ios::badbit);
  std::ostringstream err;
  std::istringstream in;
  Console console{out, err, in};
  const char* argv[] = {"larkbeam", "defaults"};
  int status = -1;
  EXPECT_NO_THROW(status = RunLarkbeam(2, argv, console));
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("larkbeam: stopped by an unexpected error"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace larkbeam::cli
