// The page's application around the shell.
#include "ui/web/WebApp.h"

#include <emscripten.h>

#include "config/ImageCodec.h"
#include "record/ConfigJson.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"

namespace larkbeam::web {

namespace {

// Keeps the image in the browser's backup store; 1 when it is stored.
EM_ASYNC_JS(int, PageKeepBackup,
            (const std::uint8_t* image, int length, int generation, const char* text,
             int textLength),
            {
              return await Module.page.keepBackup(HEAPU8.slice(image, image + length), generation,
                                                  Module.latin1ToString(text, textLength));
            });

bool TransferCommand(int id) {
  switch (id) {
    case IDC_READ_VERSION:
    case IDC_READ_CONFIG:
    case IDC_WRITE_CONFIG:
    case IDC_SAVE:
    case IDC_LOAD:
      return true;
    default:
      return false;
  }
}

}  // namespace

WebApp::WebApp()
    : driver_(std::make_unique<VirtualBeaconDriver>(MakePlatformSerialDriver())),
      port_(*driver_),
      device_(port_) {}

void WebApp::Start() {
  shell_ = std::make_unique<ui::MainShell>(host_, device_);
  shell_->OnInitDialog();
}

bool WebApp::WriteUnderWay() const {
  return phase_ == Phase::BackupRead || shell_->WriteUnderWay() ||
         device_.state() == TransferState::IdentifyThenWrite;
}

void WebApp::Command(int id) {
  if (phase_ == Phase::BackupRead && TransferCommand(id)) {
    ShowNotice(std::string(ui::MainShell::kWriteBusyStatus));
    return;
  }
  const bool opens = id == IDC_READ_VERSION || id == IDC_READ_CONFIG || id == IDC_WRITE_CONFIG;
  if (opens && !shell_->WriteUnderWay()) host_.SetHint("");
  // A write starts with a backup of what the beacon holds, which needs its
  // generation; without one the shell answers "Read Version First" itself.
  if (id == IDC_WRITE_CONFIG && !WriteUnderWay() && device_.generation != DeviceGeneration::None) {
    StartBackupRead();
    return;
  }
  shell_->OnCommand(static_cast<std::uintptr_t>(id));
  transferring_ = device_.state() != TransferState::Idle;
}

void WebApp::StartBackupRead() {
  ui::ReadForm(host_, pending_);
  device_.port().SetPortName(ui::GetPortName(host_));
  if (!device_.StartFreshIdentify(TransferState::IdentifyThenRead)) return;
  phase_ = Phase::BackupRead;
  transferring_ = true;
  ui::EnableForGeneration(host_, device_);
}

void WebApp::Tick() {
  shell_->OnTimer(ui::MainShell::kTransferTimerId);
  CheckPortLost();
  if (phase_ == Phase::BackupRead && device_.state() == TransferState::Idle) FinishBackupRead();
  if (device_.state() == TransferState::Idle) transferring_ = false;
  if (noticeTicks_ > 0) {
    host_.SetStatusLine(notice_);
    --noticeTicks_;
  }
}

void WebApp::FinishBackupRead() {
  phase_ = Phase::None;
  const bool read = device_.outcome() == Outcome::ReadOk;
  const std::string text = device_.config.morseText;
  // The form shows the user's values again, not the beacon's.
  device_.config = pending_;
  ui::FillForm(host_, device_);
  if (!read) {
    host_.SetHint(
        "The beacon's configuration could not be read for a backup, so nothing was "
        "written.");
    return;
  }
  if (!PageKeepBackup(device_.rxImage.data(), static_cast<int>(device_.rxImage.size()),
                      static_cast<int>(device_.generation), text.data(),
                      static_cast<int>(text.size()))) {
    host_.SetHint(
        "The browser could not keep a backup of the beacon's configuration, so "
        "nothing was written.");
    return;
  }
  shell_->OnCommand(IDC_WRITE_CONFIG);
  transferring_ = device_.state() != TransferState::Idle;
}

void WebApp::CheckPortLost() {
  if (!transferring_ || !port_.Failed() || device_.outcome() == Outcome::PortOpenFailed) return;
  // As the command-line tool: a port that failed outright (an adapter pulled)
  // is reported as lost; the transfer then runs out on the closed port.
  transferring_ = false;
  const bool writeBegun = shell_->WriteUnderWay();
  std::string hint = "The port " + port_.name + " was lost (" + port_.lastError + ")";
  if (writeBegun) hint += "; the beacon may hold a partly written configuration";
  host_.SetHint(hint + ".");
  if (port_.IsOpen()) port_.Close();
}

void WebApp::ShowNotice(const std::string& text) {
  notice_ = text;
  noticeTicks_ = ui::MainShell::kNoticeTimerMessages;
  host_.SetStatusLine(notice_);
}

std::string WebApp::ExportJson() {
  BeaconConfig config;
  ui::ReadForm(host_, config);
  return record::ConfigToJson(config);
}

std::string WebApp::ImportJson(const std::string& text) {
  BeaconConfig config;
  ui::ReadForm(host_, config);
  std::string error;
  if (!record::ApplyConfigJson(text, config, error)) return error.empty() ? "invalid JSON" : error;
  ui::FillForm(host_, config);
  return {};
}

void WebApp::Restore(const Image& image, int generation) {
  BeaconConfig config;
  ui::ReadForm(host_, config);
  DecodeByGeneration(static_cast<DeviceGeneration>(generation), image,
                     static_cast<std::int32_t>(image.size()), config);
  ui::FillForm(host_, config);
}

}  // namespace larkbeam::web
