// Fleet progress rows on a terminal: as wide as the terminal, cut one column
// short so that no row wraps, never inside a character, and with names shown
// escaped so that none can act on the terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/FleetProgress.h"

namespace larkbeam::cli {
namespace {

// The last row drawn: the text after the last "erase line" sequence.
std::string LastRow(const std::string& drawn) {
  const std::string erase = "\r\x1b[2K";
  std::string row = drawn.substr(drawn.rfind(erase) + erase.size());
  return row.substr(0, row.find_first_of("\n\x1b"));
}

TEST(FleetProgressTest, RowsUseTheTerminalsWidth) {
  const std::string status = std::string(200, '*');
  for (const std::size_t columns : {40u, 80u, 132u, 250u}) {
    std::ostringstream err;
    FleetProgress progress(err, true, columns);
    progress.Begin({"fox1"});
    progress.Update(0, "Writing Config : " + status, false);
    const std::string row = LastRow(err.str());
    EXPECT_EQ(row, ("fox1: Writing Config : " + status).substr(0, columns - 1)) << columns;
  }
}

TEST(FleetProgressTest, ACutNeverSplitsACharacter) {
  std::ostringstream err;
  FleetProgress progress(err, true, 30);
  progress.Begin({"f\xc3\xb6x"});  // "föx": 3 characters, 4 bytes
  progress.Update(0, std::string(20, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                  false);
  // 29 characters of 31: "föx: " (5) + 20 'a' + 4 of the 6 'é'.
  EXPECT_EQ(LastRow(err.str()),
            "f\xc3\xb6x: " + std::string(20, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
}

TEST(FleetProgressTest, NamesAreShownEscaped) {
  for (const bool terminal : {true, false}) {
    std::ostringstream err;
    FleetProgress progress(err, terminal, 80);
    progress.Begin({"\x1b[2Jfox"});
    progress.Update(0, "verified", true);
    EXPECT_EQ(err.str().find("\x1b[2J"), std::string::npos) << terminal;
    EXPECT_NE(err.str().find("\\x1B[2Jfox: verified"), std::string::npos) << terminal;
  }
}

}  // namespace
}  // namespace larkbeam::cli
