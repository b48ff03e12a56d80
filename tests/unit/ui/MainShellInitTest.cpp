// Dialog initialisation: placement, the port list, the timer and the first
// fill of the form.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShellFixture.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {
namespace {

TEST(CentredOriginTest, HalvesTruncateSeparately) {
  const struct {
    Rect window;
    int screenWidth, screenHeight;
    int x, y;
  } cases[] = {
      {{0, 0, 601, 400}, 1366, 768, 383, 184},      // 683 - 300, not (1366 - 601) / 2
      {{0, 0, 600, 401}, 1366, 768, 383, 184},      // 384 - 200
      {{0, 0, 601, 401}, 1365, 767, 382, 183},      // 682 - 300, 383 - 200
      {{-50, 20, 551, 421}, 1366, 768, 383, 184},   // only the size counts
      {{0, 0, 2001, 1001}, 1366, 768, -317, -116},  // larger than the screen
      {{0, 0, 3, 3}, 1, 1, -1, -1},                 // 0 - 1: truncation toward zero
  };
  for (const auto& c : cases) {
    const Point p = CentredOrigin(c.window, c.screenWidth, c.screenHeight);
    EXPECT_EQ(p.x, c.x) << c.screenWidth;
    EXPECT_EQ(p.y, c.y) << c.screenHeight;
  }
}

TEST_F(ShellTest, AHostThatListsItsOwnPortsIsNotProbedFor) {
  host.ownPorts = std::vector<std::string>{"/dev/ttyUSB0"};
  shell.OnInitDialog();
  EXPECT_EQ(driver.openCalls, 0);
  EXPECT_EQ(host.ports, (std::vector<std::string>{"/dev/ttyUSB0"}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ScreenHeight", "ScreenWidth", "ShowAt",
                                                  "FillPortList", "StartTransferTimer"}));
}

TEST_F(ShellTest, InitialisationShowsProbesAndFills) {
  for (int n = 1; n <= MainShell::kProbedPorts; ++n)
    if (n != 3 && n != 12) driver.badPorts["COM" + std::to_string(n)] = OpenFailure::NotFound;
  int opensBeforeShow = -1;
  host.onShow = [&] { opensBeforeShow = driver.openCalls; };

  shell.OnInitDialog();

  ASSERT_TRUE(host.shownAt);
  EXPECT_EQ(*host.shownAt, std::make_pair(383, 184));
  EXPECT_EQ(opensBeforeShow, 0);  // visible before any port is probed
  EXPECT_EQ(driver.openedNames.size(), 20u);
  EXPECT_EQ(driver.openedNames.front(), "COM1");
  EXPECT_EQ(driver.openedNames.back(), "COM20");
  EXPECT_FALSE(driver.IsOpen());

  EXPECT_EQ(host.ports, (std::vector<std::string>{"COM3", "COM12"}));
  EXPECT_EQ(host.selectedPort, 0);
  EXPECT_EQ(host.portListText, "COM3");
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"ScreenHeight", "ScreenWidth", "ShowAt", "AddPort COM3",
                                      "AddPort COM12", "SelectPort 0", "StartTransferTimer"}));

  // The form shows the defaults, the generation-dependent controls disabled.
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], " LARKBEAM ");
  EXPECT_EQ(host.texts[IDC_TX_FREQUENCY], "146.565");
  for (int id : {IDC_UNLOCK_CODE, IDC_TX_FREQUENCY, IDC_RX_FREQUENCY, IDC_DISABLE_RX})
    EXPECT_FALSE(host.IsEnabled(id)) << id;
  EXPECT_TRUE(host.IsEnabled(IDC_MORSE_TEXT));
  EXPECT_TRUE(host.statusLines.empty());  // the template's text until the first timer
}

TEST_F(ShellTest, NoPortFound) {
  driver.openFail.always = true;
  shell.OnInitDialog();
  EXPECT_EQ(host.ports, std::vector<std::string>{"No COM Ports Found"});
  EXPECT_EQ(host.portListText, "No COM Ports Found");

  // A transfer command then tries that name and reports the failed open.
  driver.openFail.always = false;
  driver.badPorts["No COM Ports Found"] = OpenFailure::NotFound;
  Press(Command::ReadConfig);
  EXPECT_EQ(driver.openedNames.back(), "No COM Ports Found");
  EXPECT_EQ(Timer(), "Could not open Com Port No COM Ports Found");
  EXPECT_EQ(device.state(), TransferState::Idle);
}

}  // namespace
}  // namespace larkbeam::ui
