// The Linux window's and the page's writes start from the image the form
// came from (read, loaded or restored): an edit replaces only its own
// field's bytes, nothing edited goes out byte for byte, a file made for the
// other generation is not loaded, and typed text that is not wholly what its
// field takes is refused before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "config/Gen1Image.h"
#include "config/ImageCodec.h"
#include "files/ConfigFile.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {
namespace {

// A beacon image written by something else: stale text past the end marker,
// a speed byte the encoder never makes, the unused flag bits set.
Image StaleImage() {
  BeaconConfig config;
  config.morseText = "OLD";
  Image image{};
  EncodeGen2Image(config, false, image);
  const char stale[] = "XYZXYZ";
  std::copy(stale, stale + 6, image.begin() + 26);
  image[19] = 2;      // speed byte: 120 wpm as the beacon reads it
  image[21] |= 0x60;  // bits no setting uses
  return image;
}

class BaseImageTest : public DesktopShellTest {
 protected:
  // A beacon that keeps what it is written and answers reads with it.
  void SetUp() override {
    BeaconKeepsWhatIsWritten(stored_);
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  }

  void ReadBeaconHolding(const Image& image) {
    stored_ = image;
    Press(Command::ReadConfig);
    Timers(15);
    ASSERT_EQ(host.StatusLine(), "Read Config Successful");
  }
  // Write Config to its end; what the beacon then holds.
  Image Write() {
    Press(Command::WriteConfig);
    for (int i = 0; i < 300 && (shell.PlanUnderWay() || device.state() != TransferState::Idle); ++i)
      Timer();
    Timer();
    EXPECT_EQ(host.StatusLine(), "Config Written Successfully!");
    return stored_;
  }

  Image stored_{};
  bool WriteCommandSent() const {
    for (std::size_t i = 0; i + 1 < driver.written.size(); ++i)
      if (driver.written[i] == 0x1B && driver.written[i + 1] == 'D') return true;
    return false;
  }
};

TEST_F(BaseImageTest, AnEditAfterReadConfigChangesOnlyItsOwnFieldsBytes) {
  const Image held = StaleImage();
  ASSERT_NO_FATAL_FAILURE(ReadBeaconHolding(held));
  host.texts[IDC_LOOP_TIME] = "300";
  Image expected = held;
  expected[4] = 0;  // 300 s: 0 s and 5 min
  expected[5] = 5;
  EXPECT_EQ(Write(), expected);
}

TEST_F(BaseImageTest, NothingEditedGoesOutByteForByteAfterReadAndAfterRestore) {
  const Image held = StaleImage();
  ASSERT_NO_FATAL_FAILURE(ReadBeaconHolding(held));
  EXPECT_EQ(Write(), held);

  // A backup restored into the form, then written as it is.
  Image backup = StaleImage();
  backup[30] = 'Q';
  shell.Restore(backup, DeviceGeneration::Gen2);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "OLD");
  EXPECT_EQ(Write(), backup);
}

// An emptied tone list is no tones, as a beacon may hold, not one tone.
TEST_F(BaseImageTest, AnEmptiedToneListWritesNoTones) {
  ASSERT_NO_FATAL_FAILURE(ReadBeaconHolding(StaleImage()));
  host.texts[IDC_TONES] = " \r\n";
  Write();
  BeaconConfig held;
  ASSERT_TRUE(DecodeGen2Image(stored_, 256, held));
  EXPECT_EQ(held.toneCount, 0);
}

// A file is loaded in its own layout only: one made for the other layout is
// refused (said by its record, or by the one layout that makes sense of it),
// and one that makes sense in neither is the user's to name.
TEST_F(BaseImageTest, AFileIsLoadedOnlyInItsOwnLayoutAndTheEditsStayOtherwise) {
  const auto path = std::filesystem::temp_directory_path() / "larkbeam_load_layout.lb1";
  const auto write = [&](DeviceGeneration layout, const std::string& text,
                         std::optional<DeviceGeneration> recorded) {
    BeaconConfig config;
    config.morseText = text;
    Image image{};
    EncodeByGeneration(layout, config, false, image);
    const auto bytes = recorded ? ConfigFileBytes(image, FileOrigin{*recorded, "", false})
                                : ConfigFileBytes(image);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  const struct {
    const char* name;
    DeviceGeneration layout;
    const char* text;
    std::optional<DeviceGeneration> recorded;
    std::optional<DeviceGeneration> answer;  // to the question, when asked
    bool asked;
    const char* form;  // the text field afterwards
    const char* status;
  } cases[] = {
      {"gen 1 bytes", DeviceGeneration::Gen1, " CQ ONE ", std::nullopt, std::nullopt, false, "EDIT",
       "Not loaded: the file was made for a generation 1 beacon (it makes sense only in "
       "that layout)"},
      {"recorded gen 1", DeviceGeneration::Gen2, " CQ ", DeviceGeneration::Gen1, std::nullopt,
       false, "EDIT",
       "Not loaded: the file was made for a generation 1 beacon (its record says so)"},
      {"recorded gen 3", DeviceGeneration::Gen2, " CQ THREE ", DeviceGeneration::Gen3, std::nullopt,
       false, " CQ THREE ", "File Loaded"},
      {"neither, cancelled", DeviceGeneration::Gen2, "", std::nullopt, std::nullopt, true, "EDIT",
       ""},
      {"neither, named gen 2", DeviceGeneration::Gen2, "", std::nullopt, DeviceGeneration::Gen2,
       true, "", "File Loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.layout, c.text, c.recorded);
    host.texts[IDC_MORSE_TEXT] = "EDIT";
    host.generationQuestions.clear();
    if (c.answer) host.generationAnswers.push_back(*c.answer);
    const std::string before = Timer();
    host.openAnswers.push_back(path.string());
    Press(Command::Load);
    EXPECT_EQ(host.generationQuestions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      ASSERT_EQ(host.generationQuestions[0].size(), 1u);
      EXPECT_NE(host.generationQuestions[0][0].find("as generation 1, text"), std::string::npos);
    }
    EXPECT_EQ(host.texts[IDC_MORSE_TEXT], c.form);
    if (*c.status != '\0') {
      EXPECT_EQ(Timer(), c.status);
    }
  }
  std::filesystem::remove(path);

  // A refused file of any kind leaves the edits too.
  host.texts[IDC_MORSE_TEXT] = "EDIT";
  host.openAnswers.push_back("/nonexistent/larkbeam.lb1");
  Press(Command::Load);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "EDIT");
  EXPECT_EQ(Timer(), "Failed to open file");
}

TEST_F(BaseImageTest, TypedTextThatIsNotWhollyItsFieldsKindIsRefusedBeforeAnythingIsSent) {
  const struct {
    int control;
    std::string text;
    std::string status;
  } cases[] = {
      {IDC_TX_FREQUENCY, "146,565",
       "TX Frequency: \"146,565\" is not a number (the decimal point is \".\"); nothing was "
       "written"},
      {IDC_UNLOCK_CODE, "47 11",
       "Unlock Code: \"47 11\" is not a whole number; nothing was written"},
      {IDC_TONES, "10, 2O, 30", "Tones: entry 2 \"2O\" is not a whole number; nothing was written"},
      {IDC_TONES, "12.5, 7", "Tones: entry 1 \"12.5\" is not a whole number; nothing was written"},
      {IDC_TONES, "1;2;3", "Tones: entry 1 \"1;2;3\" is not a whole number; nothing was written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string before = host.texts[c.control];
    host.texts[c.control] = c.text;
    Press(Command::WriteConfig);
    EXPECT_EQ(Timer(), c.status);
    host.texts[c.control] = before;
  }
  EXPECT_FALSE(WriteCommandSent());
  EXPECT_FALSE(shell.PlanUnderWay());
}

}  // namespace
}  // namespace larkbeam::ui
