// The dialog's texts are written in three places that cannot share code: the
// field table (which the Linux window builds its labels from), the Windows
// resource file and the page's HTML (its template). These tests hold the copies together.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "record/ConfigFields.h"
#include "ui/ControlIds.h"
#include "ui/DialogTexts.h"

namespace larkbeam::ui {
namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(LARKBEAM_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page as the build writes it: index.html.in with each @IDC_...@ replaced
// by its number from ControlIds.h (src/ui/web/page-ids.cmake).
std::string PageAsBuilt() {
  std::string page = ReadSource("src/ui/web/index.html.in");
  const std::string ids = ReadSource("src/ui/ControlIds.h");
  const std::regex define(R"(#define (IDC_[A-Z0-9_]+) ([0-9]+)\n)");
  for (auto it = std::sregex_iterator(ids.begin(), ids.end(), define); it != std::sregex_iterator();
       ++it) {
    const std::string name = "@" + (*it)[1].str() + "@";
    for (std::size_t at = page.find(name); at != std::string::npos; at = page.find(name, at))
      page.replace(at, name.size(), (*it)[2].str());
  }
  return page;
}

struct Labelled {
  const char* field;  // the record's field name
  int control;        // the dialog's control
  bool check;         // a check box, captioned by its own text
};

constexpr Labelled kLabelled[] = {
    {"morseText", IDC_MORSE_TEXT, false},
    {"speed", IDC_MORSE_SPEED, false},
    {"tone", IDC_MORSE_TONE, false},
    {"toneSpeed", IDC_TONE_SPEED, false},
    {"tonesDuration", IDC_TONES_DURATION, false},
    {"preTonesDelay", IDC_PRE_TONES_DELAY, false},
    {"loopTime", IDC_LOOP_TIME, false},
    {"txFrequency", IDC_TX_FREQUENCY, false},
    {"rxFrequency", IDC_RX_FREQUENCY, false},
    {"calibration", IDC_CALIBRATION, false},
    {"tones", IDC_TONES, false},
    {"unlockCode", IDC_UNLOCK_CODE, false},
    {"initialDelay", IDC_INITIAL_DELAY, false},
    {"totalRuntime", IDC_TOTAL_RUNTIME, false},
    {"ledEnabled", IDC_ENABLE_LED, true},
    {"randomTones", IDC_RANDOM_TONES, true},
    {"randomSpeed", IDC_RANDOM_SPEED, true},
    {"randomMorse", IDC_RANDOM_MORSE, true},
    {"autoStart", IDC_AUTO_START, true},
    {"disableRx", IDC_DISABLE_RX, true},
};

TEST(DialogTextsTest, TheWindowTitleIsTheResourceCaptionAndThePageTitle) {
  const std::string title(kWindowTitle);
  EXPECT_NE(ReadSource("src/ui/win32/LarkbeamConfig.rc").find("CAPTION \"" + title + "\"\n"),
            std::string::npos);
  const std::string page = PageAsBuilt();
  EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>" + title + "</h1>"), std::string::npos);
}

TEST(DialogTextsTest, EveryFieldIsCaptionedAsTheTableSaysInTheResourceAndThePage) {
  const std::string rc = ReadSource("src/ui/win32/LarkbeamConfig.rc");
  const std::string page = PageAsBuilt();
  ASSERT_FALSE(rc.empty());
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.find("@IDC_"), std::string::npos) << "a name ControlIds.h does not have";
  for (const Labelled& l : kLabelled) {
    SCOPED_TRACE(l.field);
    const record::Field* field = record::FindField(l.field);
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->label.empty());
    const std::string label(field->label);
    const std::string id = std::to_string(l.control);
    if (l.check) {
      EXPECT_NE(rc.find("CONTROL \"" + label + "\", "), std::string::npos);
      // The check box inside its label, captioned by the text after it.
      EXPECT_NE(page.find("<input type=\"checkbox\" id=\"f" + id + "\"> " + label + "</label>"),
                std::string::npos);
    } else {
      EXPECT_NE(rc.find("CONTROL \"" + label + "\", IDC_STATIC"), std::string::npos);
      EXPECT_NE(page.find("<label for=\"f" + id + "\">" + label + "</label>"), std::string::npos);
    }
    if (!field->unit.empty()) {
      const std::string unit(field->unit);
      EXPECT_NE(rc.find("CONTROL \"" + unit + "\", IDC_STATIC"), std::string::npos);
      EXPECT_NE(page.find("<span id=\"u" + id + "\">" + unit + "</span>"), std::string::npos);
    }
  }
}

TEST(DialogTextsTest, TheFileTypeFilterNamesTheExtension) {
  EXPECT_EQ(FileTypeFilter(), "Larkbeam Files (*.lb1)");
}

}  // namespace
}  // namespace larkbeam::ui
