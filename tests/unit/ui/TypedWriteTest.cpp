// Random text typed into the Linux window's (and the page's) form, written
// through the shell to a scripted beacon that keeps what it is sent: commas,
// blanks, letters inside numbers, tone lists with odd separators, characters
// with no byte. The beacon is judged by its own image against an oracle that
// reads the typed text whole: a write that succeeds leaves every field as
// typed (or as the confirmation listed); text the oracle cannot take whole
// is refused with nothing sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <regex>

#include "ShellFixture.h"
#include "config/ImageCodec.h"
#include "device/ImageFit.h"
#include "record/ConfigFields.h"
#include "record/ConfigJson.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {
namespace {

const std::regex kInteger(R"(\s*[+-]?[0-9]+\s*)");
const std::regex kReal(R"(\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*)");

// A field typed by the test, with the record field it fills.
struct Typed {
  int control;
  bool real;
  std::int32_t BeaconConfig::*intMember = nullptr;
  float BeaconConfig::*floatMember = nullptr;
};
const Typed kNumbers[] = {
    {IDC_MORSE_SPEED, false, &BeaconConfig::speed},
    {IDC_LOOP_TIME, false, &BeaconConfig::loopTime},
    {IDC_UNLOCK_CODE, false, &BeaconConfig::unlockCode},
    {IDC_TX_FREQUENCY, true, nullptr, &BeaconConfig::txFrequency},
    {IDC_CALIBRATION, true, nullptr, &BeaconConfig::calibration},
};

class TypedWriteTest : public DesktopShellTest {
 protected:
  void SetUp() override {
    BeaconConfig defaults;
    EncodeGen2Image(defaults, false, stored_);
    BeaconKeepsWhatIsWritten(stored_);
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  }

  std::string Number(bool real) {
    static const char* const odd[] = {",", " ", "O", "x", ".", "e", "-", "1,5", ";", "\t"};
    std::string text = real ? std::to_string(Int(-500, 150000) / 1000.0).substr(0, 7)
                            : std::to_string(Int(-20, 20000));
    if (Int(0, 3) == 0)
      text.insert(static_cast<std::size_t>(Int(0, static_cast<int>(text.size()))), odd[Int(0, 9)]);
    if (Int(0, 9) == 0) text.clear();
    return text;
  }
  std::string Tones() {
    static const char* const separators[] = {", ", ",", " ", "\r\n", "\t", ",,", ";"};
    std::string text;
    for (int n = Int(0, 12); n > 0; --n) {
      text += std::to_string(Int(1, 255));
      if (Int(0, 15) == 0) text += "O";
      if (Int(0, 20) == 0) text += ".5";
      if (n > 1) text += separators[Int(0, 6)];
    }
    return text;
  }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::mt19937 rng_{20261213};
  Image stored_{};
};

TEST_F(TypedWriteTest, AWriteThatSucceedsHoldsTheTextAsTypedAndTheRestSendNothing) {
  int written = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    // A fresh form of a random record, then some fields typed over.
    BeaconConfig asked;
    asked.morseText = " R" + std::to_string(round) + " ";
    FormSnapshot form;
    FillForm(form, asked);
    host.ShowForm(form, FormParts::Values);
    bool whole = true;
    std::string what;
    for (const Typed& typed : kNumbers) {
      if (Int(0, 2) != 0) continue;
      const std::string text = Number(typed.real);
      host.texts[typed.control] = text;
      what += text + " | ";
      if (!std::regex_match(text, typed.real ? kReal : kInteger)) {
        whole = false;
      } else if (typed.real) {
        // As the form reads it: the nearest float, the largest finite one
        // beyond the range.
        const double value = std::strtod(text.c_str(), nullptr);
        asked.*typed.floatMember =
            std::isinf(value) || std::fabs(value) > std::numeric_limits<float>::max()
                ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(value))
                : static_cast<float>(value);
      } else {
        const long value = std::stol(text);
        asked.*typed.intMember = static_cast<std::int32_t>(value);
      }
    }
    if (Int(0, 1) == 0) {
      const std::string text = Tones();
      host.texts[IDC_TONES] = text;
      what += "tones " + text;
      std::vector<int> values;
      std::size_t at = 0;
      while ((at = text.find_first_not_of(" ,\r\t\n", at)) != std::string::npos) {
        const std::size_t end = std::min(text.find_first_of(" ,\r\t\n", at), text.size());
        const std::string token = text.substr(at, end - at);
        if (!std::regex_match(token, kInteger))
          whole = false;
        else
          values.push_back(std::stoi(token));
        at = end;
      }
      asked.toneCount = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), 200));
      for (int i = 0; i < asked.toneCount; ++i)
        asked.tones[i] = static_cast<std::uint8_t>(values[i]);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + what);
    const Image before = stored_;
    const std::size_t writesBefore = driver.written.size();
    host.writeAnswers.push_back(true);
    Press(Command::WriteConfig);
    host.writeAnswers.clear();
    for (int i = 0; i < 300 && (shell.PlanUnderWay() || device.state() != TransferState::Idle); ++i)
      Timer();
    const std::string status = Timer();
    const bool sent =
        std::search(driver.written.begin() + static_cast<std::ptrdiff_t>(writesBefore),
                    driver.written.end(), kWrite.begin(), kWrite.end()) != driver.written.end();
    if (!whole) {
      ++refused;
      EXPECT_FALSE(sent) << status;
      EXPECT_EQ(stored_, before);
      continue;
    }
    if (status != "Config Written Successfully!") {
      // Only a tone the beacon takes for the end of the list may stop it.
      EXPECT_FALSE(sent) << status;
      EXPECT_NE(status.find("Tones"), std::string::npos) << status;
      continue;
    }
    ++written;
    const Image held = stored_;
    BeaconConfig beacon;
    ASSERT_EQ(DecodeByGeneration(DeviceGeneration::Gen2, held, 256, beacon), Outcome::ReadOk);
    const ImageFit fit = FitImage(asked, DeviceGeneration::Gen2, false);
    for (const record::Field& field : record::ConfigFields()) {
      const std::string got = record::FieldToJson(field, beacon);
      bool fine = got == record::FieldToJson(field, asked);
      for (const FitFinding& finding : fit.findings)
        if (finding.field == field.name && finding.held == got) fine = true;
      EXPECT_TRUE(fine) << field.name << ": holds " << got << ", asked "
                        << record::FieldToJson(field, asked);
    }
  }
  EXPECT_GT(written, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace
}  // namespace larkbeam::ui
