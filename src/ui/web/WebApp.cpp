// The page's application around the shell.
#include "ui/web/WebApp.h"

#include <emscripten.h>

#include "config/ImageCodec.h"
#include "record/ConfigJson.h"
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

}  // namespace

WebApp::WebApp()
    : driver_(std::make_unique<VirtualBeaconDriver>(MakePlatformSerialDriver())),
      port_(*driver_),
      device_(port_) {}

void WebApp::Start() {
  shell_ = std::make_unique<ui::MainShell>(host_, device_, ui::ShellOptions::Desktop());
  shell_->OnInitDialog();
}

bool WebApp::WriteUnderWay() const {
  return phase_ == Phase::BackupRead || shell_->WriteUnderWay() ||
         device_.state() == TransferState::IdentifyThenWrite;
}

void WebApp::Command(ui::Command command, std::optional<std::string> path) {
  if (phase_ == Phase::BackupRead && command != ui::Command::Quit) {
    ShowNotice(std::string(ui::MainShell::kWriteBusyStatus));
    return;
  }
  ui::CommandRequest request;
  request.command = command;
  request.form = host_.Snapshot();
  request.path = std::move(path);
  if (command != ui::Command::Save && command != ui::Command::Load && !shell_->WriteUnderWay())
    host_.SetHint("");
  // A write starts with a backup of what the beacon holds, which needs its
  // generation; without one the shell answers "Read Version First" itself.
  if (command == ui::Command::WriteConfig && !WriteUnderWay() &&
      device_.generation != DeviceGeneration::None) {
    StartBackupRead(request.form);
    return;
  }
  Run(std::move(request));
}

void WebApp::Run(ui::CommandRequest request) {
  const ui::CommandReply reply = shell_->OnCommand(request);
  switch (reply.next) {
    case ui::CommandReply::Next::AskSavePath:
      // The browser saves by downloading: the file goes to the in-memory file
      // system under its default name and the page offers it.
      request.path = "/tmp/" + reply.defaultName;
      host_.OfferDownload(*request.path);
      Run(std::move(request));
      break;
    case ui::CommandReply::Next::ConfirmWrite:
      request.confirmed = host_.ConfirmWrite(reply.changes);
      Run(std::move(request));
      break;
    case ui::CommandReply::Next::AskOpenPath:  // the page asks before the command
    case ui::CommandReply::Next::Done:
      break;
  }
}

void WebApp::StartBackupRead(const ui::FormSnapshot& form) {
  pending_ = form;
  device_.port().SetPortName(ui::GetPortName(form));
  if (!device_.StartFreshIdentify(TransferState::IdentifyThenRead)) return;
  phase_ = Phase::BackupRead;
}

void WebApp::Tick() {
  shell_->OnTimer(ui::MainShell::kTransferTimerId);
  if (phase_ == Phase::BackupRead && device_.state() == TransferState::Idle) FinishBackupRead();
  if (noticeTicks_ > 0) {
    host_.SetStatusLine(notice_);
    --noticeTicks_;
  }
}

void WebApp::FinishBackupRead() {
  phase_ = Phase::None;
  // The form shows the user's values again, not the beacon's.
  host_.ShowForm(pending_, ui::FormParts::Values);
  if (device_.outcome() != Outcome::ReadOk) {
    host_.SetHint(
        "The beacon's configuration could not be read for a backup, so nothing was written.");
    return;
  }
  const std::string text = device_.config.morseText;
  if (!PageKeepBackup(device_.rxImage.data(), static_cast<int>(device_.rxImage.size()),
                      static_cast<int>(device_.generation), text.data(),
                      static_cast<int>(text.size()))) {
    host_.SetHint(
        "The browser could not keep a backup of the beacon's configuration, so nothing was "
        "written.");
    return;
  }
  ui::CommandRequest request;
  request.command = ui::Command::WriteConfig;
  request.form = pending_;
  Run(std::move(request));
}

void WebApp::ShowNotice(const std::string& text) {
  notice_ = text;
  noticeTicks_ = ui::MainShell::kNoticeTimerMessages;
  host_.SetStatusLine(notice_);
}

std::string WebApp::ExportJson() {
  ui::FormSnapshot form = host_.Snapshot();
  BeaconConfig config;
  ui::ReadForm(form, config);
  return record::ConfigToJson(config);
}

std::string WebApp::ImportJson(const std::string& text) {
  ui::FormSnapshot form = host_.Snapshot();
  BeaconConfig config;
  ui::ReadForm(form, config);
  std::string error;
  if (!record::ApplyConfigJson(text, config, error)) return error.empty() ? "invalid JSON" : error;
  ui::FillForm(form, config);
  host_.ShowForm(form, ui::FormParts::Values);
  return {};
}

void WebApp::Restore(const Image& image, int generation) {
  ui::FormSnapshot form = host_.Snapshot();
  BeaconConfig config;
  ui::ReadForm(form, config);
  DecodeByGeneration(static_cast<DeviceGeneration>(generation), image,
                     static_cast<std::int32_t>(image.size()), config);
  ui::FillForm(form, config);
  host_.ShowForm(form, ui::FormParts::Values);
}

}  // namespace larkbeam::web
