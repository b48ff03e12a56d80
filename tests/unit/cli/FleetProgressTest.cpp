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

// A warning says what the final status will not: on a terminal it goes
// above the rows and the row's next status does not overwrite it; the
// stream keeps it for the summary.
TEST(FleetProgressTest, WarningsStayAboveTheRows) {
  std::ostringstream err;
  FleetProgress progress(err, true, 80);
  progress.Begin({"fox1", "fox2"});
  {
    ProgressStream row(progress, 1);
    row << "Reading Config\n";
    row << "larkbeam: warning: unlockCode: 1234 given; a generation 1 beacon has no such setting\n";
    row << "Writing Config : *" << std::flush;
    row << "*\nConfig Written Successfully!\n";
    EXPECT_EQ(row.Lasting(), std::vector<std::string>{"warning: unlockCode: 1234 given; a "
                                                      "generation 1 beacon has no such setting"});
  }
  const std::string drawn = err.str();
  // Drawn once, after clearing from the top row down, and never as a row.
  const std::string line = "fox2: warning: unlockCode: 1234 given;";
  const std::size_t at = drawn.find("\x1b[2A\r\x1b[J" + line);
  ASSERT_NE(at, std::string::npos) << drawn;
  EXPECT_EQ(drawn.find(line, at + 1 + line.size()), std::string::npos) << drawn;
  EXPECT_EQ(LastRow(drawn), "fox2: Config Written Successfully!");
}

}  // namespace
}  // namespace larkbeam::cli
