// The page's application around the shell.
#include "ui/web/WebApp.h"

#include <emscripten.h>

#include <cstdlib>

#include "config/ImageCodec.h"
#include "record/ConfigJson.h"
#include "ui/EventBase.h"
#include "ui/FormTransfer.h"

namespace larkbeam::web {

namespace {

// Keeps the image, read from the port `port` from a beacon that identified
// itself as `identification`, in the browser's backup store: null when it is
// stored, otherwise why not (a malloc'd Latin-1 string).
EM_ASYNC_JS(char*, PageKeepBackup,
            (const std::uint8_t* image, int length, int generation, const char* text,
             int textLength, const char* port, int portLength, const char* identification,
             int identificationLength),
            {
              const why = await Module.page.keepBackup(
                  HEAPU8.slice(image, image + length), generation,
                  Module.latin1ToString(text, textLength), Module.latin1ToString(port, portLength),
                  Module.latin1ToString(identification, identificationLength));
              return why ? Module.stringToLatin1(why) : 0;
            });

// Why the browser would not open the last port asked for, in words (a
// malloc'd Latin-1 string).
EM_JS(char*, PageOpenFailureText, (),
      { return Module.stringToLatin1(Module.webSerial.lastOpenFailureText()); });

std::string Take(char* text) {
  std::string taken = text ? text : "";
  std::free(text);
  return taken;
}

// Where the plan's backup went, as the hint line names it.
constexpr std::string_view kBackupPlace = "kept in this browser (Backups below)";

}  // namespace

WebApp::WebApp()
    : driver_(std::make_unique<VirtualBeaconDriver>(MakePlatformSerialDriver())),
      port_(*driver_),
      device_(port_) {}

void WebApp::Start() {
  ui::ShellOptions options = ui::ShellOptions::Careful();
  // The write plan reads the beacon first and hands its image here; the
  // browser's store keeps it, and a store that fails stops the write before
  // anything is sent.
  // The port goes with it, as the backup's name carries it, and the
  // beacon's identification, which its download records.
  options.keepBackup = [this](const Image& image, const FileOrigin& origin,
                              const std::string& morseText,
                              std::string& error) -> std::optional<std::string> {
    const std::string& port = port_.name();
    char* why = PageKeepBackup(image.data(), static_cast<int>(image.size()),
                               static_cast<int>(origin.generation), morseText.data(),
                               static_cast<int>(morseText.size()), port.data(),
                               static_cast<int>(port.size()), origin.identification.data(),
                               static_cast<int>(origin.identification.size()));
    if (why) {
      error = Take(why);
      return std::nullopt;
    }
    return std::string(kBackupPlace);
  };
  // The device's status keeps its fixed text; the hint says which reason
  // the browser gave.
  options.openFailureHint = [](OpenFailure, const std::string&) {
    return Take(PageOpenFailureText());
  };
  shell_ = std::make_unique<ui::MainShell>(host_, device_, std::move(options));
  shell_->OnInitDialog();
}

bool WebApp::WriteUnderWay() const {
  return shell_->WriteUnderWay() || shell_->PlanUnderWay() ||
         device_.state() == TransferState::IdentifyThenWrite;
}

void WebApp::Command(ui::Command command, std::optional<std::string> path) {
  ui::CommandRequest request;
  request.command = command;
  request.form = host_.Snapshot();
  request.path = std::move(path);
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
    case ui::CommandReply::Next::AskGeneration:
      // Cancelled: the file is not loaded.
      request.generation = host_.AskGeneration(reply.changes);
      if (request.generation) Run(std::move(request));
      break;
    case ui::CommandReply::Next::AskOpenPath:  // the page asks before the command
    case ui::CommandReply::Next::Done:
      break;
  }
}

void WebApp::Tick() { shell_->OnTimer(ui::MainShell::kTransferTimerId); }

std::string WebApp::ExportJson() {
  ui::FormSnapshot form = host_.Snapshot();
  BeaconConfig config;
  ui::ReadForm(form, config, shell_->formCapacities());
  return record::ConfigToJson(config);
}

std::optional<std::string> WebApp::EventBaseJson(std::string& refusal) {
  return ui::EventBaseJson(host_.Snapshot(), shell_->formCapacities(), refusal);
}

bool WebApp::FormChangeRefused() {
  if (!shell_->TransferUnderWay()) return false;
  shell_->ShowBusyNotice();
  return true;
}

std::optional<std::string> WebApp::ImportJson(const char* text, double fileBytes) {
  if (FormChangeRefused()) return std::nullopt;
  if (!text || fileBytes > static_cast<double>(kMaxJsonBytes)) {
    shell_->Tell(kJsonTooLargeStatus);
    return std::nullopt;
  }
  ui::FormSnapshot form = host_.Snapshot();
  BeaconConfig config;
  ui::ReadForm(form, config, shell_->formCapacities());
  std::string error;
  if (!record::ApplyConfigJson(text, config, error))
    return error.empty() ? std::string("invalid JSON") : error;
  ui::FillForm(form, config);
  host_.ShowForm(form, ui::FormParts::Values);
  return std::string();
}

void WebApp::Restore(const Image& image, int generation) {
  shell_->Restore(image, static_cast<DeviceGeneration>(generation));
}

}  // namespace larkbeam::web
