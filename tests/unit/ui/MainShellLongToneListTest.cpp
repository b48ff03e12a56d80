// A generation-1 beacon whose tone list, as the form shows it, is longer than
// the Windows dialog's 999-character buffer: text "A" and 200 three-digit
// tones take 1036 characters. Read Config, then Write Config with nothing
// edited. The Linux window (and the page, which runs the same shell) holds
// every value the layout carries and sends the image it read byte for byte;
// the Windows program reads the form through its buffer, as specified, and
// writes the 193 tones that the first 999 characters hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShellFixture.h"
#include "config/Gen1Image.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {
namespace {

// 200 three-digit values, 199 separators ", " and 19 line breaks "\r\n".
constexpr int kToneListLength = 1036;

template <class Manner>
class LongToneList : public Manner {
 protected:
  void SetUp() override {
    BeaconConfig held;
    held.morseText = "A";
    held.toneCount = kMaxTones;
    for (int i = 0; i < kMaxTones; ++i) held.tones[i] = static_cast<std::uint8_t>(200 + i % 50);
    ASSERT_FALSE(EncodeGen1Image(held, false, base_)) << "the layout holds it whole";
    stored_ = base_;
    this->BeaconKeepsWhatIsWritten(stored_);
    for (int n = 1; n <= MainShell::kProbedPorts; ++n)
      if (n != 3) this->driver.badPorts["COM" + std::to_string(n)] = OpenFailure::NotFound;
    this->driver.RespondTo(kIdentify, "Larkbeam v1.3\r\n");
    this->shell.OnInitDialog();
  }

  // Read Config, then Write Config with the form as it was filled; returns
  // the status line at the end.
  std::string ReadThenWrite() {
    this->Press(Command::ReadConfig);
    this->Timers(14);
    EXPECT_EQ(this->host.StatusLine(), "Read Config Successful");
    EXPECT_EQ(this->device.generation(), DeviceGeneration::Gen1);
    EXPECT_EQ(this->host.texts[IDC_TONES].size(), static_cast<std::size_t>(kToneListLength));
    this->Press(Command::WriteConfig);
    for (int i = 0;
         i < 300 && (this->shell.PlanUnderWay() || this->device.state() != TransferState::Idle);
         ++i)
      this->Timer();
    return this->Timer();
  }

  int WriteCommands() const {
    int n = 0;
    const auto& out = this->driver.written;
    for (auto at = out.begin();
         (at = std::search(at, out.end(), kWrite.begin(), kWrite.end())) != out.end(); ++at)
      ++n;
    return n;
  }

  Image base_{};    // what the beacon held when it was read
  Image stored_{};  // what it holds now
};

using WindowLongToneList = LongToneList<DesktopShellTest>;
using WindowsProgramLongToneList = LongToneList<ShellTest>;

TEST_F(WindowLongToneList, ReadThenWriteSendsTheReadImageByteForByte) {
  EXPECT_EQ(ReadThenWrite(), "Config Written Successfully!");
  EXPECT_TRUE(host.confirmations.empty()) << "nothing was edited, so nothing to ask";
  EXPECT_EQ(WriteCommands(), 1);
  for (std::size_t i = 0; i < base_.size(); ++i) EXPECT_EQ(stored_[i], base_[i]) << "byte " << i;
  EXPECT_EQ(device.config().toneCount, kMaxTones);
  EXPECT_EQ(host.texts[IDC_TONES].size(), static_cast<std::size_t>(kToneListLength));
}

TEST_F(WindowsProgramLongToneList, ReadThenWriteCutsTheToneListAt999Characters) {
  // The dialog's specified behaviour: the form is read through a buffer of
  // 1000 characters, and the write goes ahead without a word.
  EXPECT_EQ(ReadThenWrite(), "Config Written Successfully!");
  EXPECT_EQ(WriteCommands(), 1);
  EXPECT_NE(stored_, base_);
  // 19 full lines (190 tones), two more whole tones and the first digit of
  // the 193rd ("242"), as the record decoded from the read-back holds them.
  EXPECT_EQ(device.config().toneCount, 193);
  EXPECT_EQ(device.config().tones[191], 241);
  EXPECT_EQ(device.config().tones[192], 2);
  EXPECT_EQ(device.config().morseText, "A");
}

}  // namespace
}  // namespace larkbeam::ui
