// The main dialog's shell logic over DialogHost and the one BeaconDevice.
#include "ui/MainShell.h"

#include <string>

#include "config/TruncationNotice.h"
#include "device/ConfigFileOnDevice.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {

Point CentredOrigin(const Rect& window, int screenWidth, int screenHeight) {
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
}

MainShell::MainShell(DialogHost& host, BeaconDevice& device) : host_(host), device_(device) {
  SetTruncationNotice([this](std::string_view caption, std::string_view text) {
    host_.ShowMessage(std::string(caption), std::string(text));
  });
}

MainShell::~MainShell() { SetTruncationNotice({}); }

bool MainShell::WriteUnderWay() const { return device_.WriteInProgress(); }

bool MainShell::Refused(std::uintptr_t command) const {
  if (WriteUnderWay()) return true;
  // While a write is still identifying, the other transfer commands restart
  // from identification, but a Save would re-encode the image queued to be sent.
  return command == IDC_SAVE && device_.state() == TransferState::IdentifyThenWrite;
}

bool MainShell::OnInitDialog() {
  const Rect window = host_.WindowRect();
  const int screenHeight = host_.ScreenHeight();
  const int screenWidth = host_.ScreenWidth();
  const Point origin = CentredOrigin(window, screenWidth, screenHeight);
  // Shown before probing, which can take a while with many ports.
  host_.ShowAt(origin.x, origin.y);

  if (!host_.FillPortList()) {
    bool found = false;
    for (int n = 1; n <= kProbedPorts; ++n) {
      const std::string name = "COM" + std::to_string(n);
      if (device_.port().Probe(name)) {
        host_.AddPort(name);
        found = true;
      }
    }
    if (!found) host_.AddPort(std::string(kNoPortsEntry));
    host_.SelectPort(0);
  }

  host_.StartTransferTimer();
  Refresh();
  return true;
}

bool MainShell::OnCommand(std::uintptr_t wParam) {
  // The whole wParam is compared, so notifications (a non-zero high word)
  // never match a command.
  switch (wParam) {
    case IDCANCEL:
      RequestQuit();
      return true;
    case IDC_READ_VERSION:
    case IDC_READ_CONFIG:
    case IDC_WRITE_CONFIG:
    case IDC_SAVE:
    case IDC_LOAD:
      break;
    default:
      return false;
  }

  // A command that arrives inside another one (through the message loop of
  // the truncation message box, which leaves the dialog enabled) could start
  // a transfer or re-encode the outgoing image half-way through that command.
  if (commandDepth_ > 0) return true;
  if (Refused(wParam)) {
    ShowNotice(kWriteBusyStatus);
    return true;
  }

  ++commandDepth_;
  switch (wParam) {
    case IDC_READ_VERSION:
      StartIdentify(TransferState::IdentifyOnly);
      break;
    case IDC_READ_CONFIG:
      StartIdentify(TransferState::IdentifyThenRead);
      break;
    case IDC_WRITE_CONFIG:
      WriteConfig();
      break;
    case IDC_SAVE:
      Save();
      break;
    case IDC_LOAD:
      Load();
      break;
  }
  --commandDepth_;
  return true;
}

bool MainShell::OnTimer(std::uintptr_t timerId) {
  const bool transferTimer = timerId == kTransferTimerId;
  if (transferTimer && device_.Tick()) Refresh();

  // A notice gives way at once to the outcome of a write that has ended.
  if (!WriteUnderWay() && device_.state() != TransferState::IdentifyThenWrite)
    noticeTimerMessages_ = 0;
  host_.SetStatusLine(noticeTimerMessages_ > 0 ? notice_ : device_.status());
  if (transferTimer && noticeTimerMessages_ > 0) --noticeTimerMessages_;

  if (quitHeld_ && !WriteUnderWay()) {
    quitHeld_ = false;
    host_.Quit();
  }
  return false;
}

bool MainShell::OnClose() {
  RequestQuit();
  return false;
}

void MainShell::RequestQuit() {
  if (WriteUnderWay()) {
    // Leaving now would leave the beacon with a partly written image.
    quitHeld_ = true;
    ShowNotice(kQuitHeldStatus);
    return;
  }
  host_.Quit();
}

void MainShell::ShowNotice(std::string_view text) {
  // The status text itself is left alone: the write goes on appending to it,
  // and it shows again once the notice has had its time.
  notice_ = std::string(text);
  noticeTimerMessages_ = kNoticeTimerMessages;
}

void MainShell::StartIdentify(TransferState goal) {
  device_.port().SetPortName(GetPortName(host_));
  device_.StartFreshIdentify(goal);
  EnableForGeneration(host_, device_);
}

void MainShell::WriteConfig() {
  ReadForm(host_, device_);
  device_.port().SetPortName(GetPortName(host_));
  if (device_.PrepareWrite()) FillForm(host_, device_);
  EnableForGeneration(host_, device_);
}

void MainShell::Save() {
  const auto path = host_.AskSavePath(kDefaultConfigFileName);
  if (!path) return;
  ReadForm(host_, device_);
  SaveConfigFile(device_, *path);
}

void MainShell::Load() {
  const auto path = host_.AskOpenPath();
  if (!path) return;
  LoadConfigFile(device_, *path);
  Refresh();
}

void MainShell::Refresh() {
  FillForm(host_, device_);
  EnableForGeneration(host_, device_);
}

}  // namespace larkbeam::ui
