// The main window's shell logic over DialogHost and the one BeaconDevice.
#include "ui/MainShell.h"

#include <string>

#include "config/ImageCodec.h"
#include "device/ConfigFileOnDevice.h"
#include "device/FileLayout.h"
#include "files/ConfigFile.h"
#include "record/NumberGrammar.h"
#include "record/PrintableText.h"
#include "ui/FormTransfer.h"
#include "ui/FormWriteWords.h"
#include "ui/TruncationNotice.h"
#include "words/WindowStatus.h"

namespace larkbeam::ui {

Point CentredOrigin(const Rect& window, int screenWidth, int screenHeight) {
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
}

MainShell::MainShell(DialogHost& host, BeaconDevice& device, ShellOptions options)
    : host_(host), device_(device), options_(options) {}

bool MainShell::WriteUnderWay() const {
  return plan_ ? plan_->WriteUnderWay() : device_.WriteInProgress();
}

bool MainShell::TransferUnderWay() const {
  return plan_.has_value() || device_.state() != TransferState::Idle;
}

bool MainShell::Refused(Command command) const {
  // A plan reads the beacon for its backup before it writes; any other
  // transfer would take that read from it.
  if (WriteUnderWay() || plan_) return true;
  // While a write is still identifying, the other transfer commands restart
  // from identification, but a Save would re-encode the image queued to be sent.
  if (command == Command::Save && device_.state() == TransferState::IdentifyThenWrite) return true;
  // A file loaded during a read would be shown as the beacon's, or be
  // overwritten by what the beacon sends.
  return policy().loadWaitsForAnyTransfer && command == Command::Load && TransferUnderWay();
}

void MainShell::ShowBusyNotice() {
  const bool writing =
      WriteUnderWay() || plan_ || device_.state() == TransferState::IdentifyThenWrite;
  ShowNotice(writing || !policy().busyNoticeNamesRead ? kWriteBusyStatus : kReadBusyStatus);
}

void MainShell::OnInitDialog() {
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
}

CommandReply MainShell::OnCommand(const CommandRequest& request) {
  if (request.command == Command::Quit) {
    RequestQuit();
    return {};
  }
  // A command that arrives inside another one (through the message loop of
  // the Windows truncation box, which leaves the dialog enabled) could start
  // a transfer or re-encode the outgoing image half-way through that command.
  if (commandDepth_ > 0) return {};
  // A transfer started now would run on while the program winds down.
  if (quit_) return {};
  if (Refused(request.command)) {
    ShowBusyNotice();
    return {};
  }

  said_.clear();
  const Command c = request.command;
  if (policy().transferCommandClearsHint &&
      (c == Command::ReadVersion || c == Command::ReadConfig || c == Command::WriteConfig))
    host_.SetHint("");  // what it said was about the command before
  ++commandDepth_;
  CommandReply reply;
  switch (request.command) {
    case Command::ReadVersion:
      StartIdentify(request, TransferState::IdentifyOnly);
      break;
    case Command::ReadConfig:
      StartIdentify(request, TransferState::IdentifyThenRead);
      break;
    case Command::WriteConfig:
      reply = WriteConfig(request);
      break;
    case Command::Save:
      reply = Save(request);
      break;
    case Command::Load:
      reply = Load(request);
      break;
    case Command::Quit:
      break;
  }
  --commandDepth_;
  return reply;
}

void MainShell::OnTimer(std::uintptr_t timerId) {
  const bool transferTimer = timerId == kTransferTimerId;
  if (transferTimer && plan_) {
    PlanTick();
  } else if (transferTimer) {
    const TransferState before = device_.state();
    if (device_.Tick()) {
      said_.clear();
      if (device_.state() == TransferState::Idle && device_.outcome() == Outcome::ReadOk)
        KeepBase(device_.rxImage(), device_.generation());
      Refresh();
    }
    if (policy().endsTroubledTransfers && before != TransferState::Idle)
      EndTroubledTransfer(before);
  }

  // A notice gives way at once to the outcome of the transfer it waited for.
  const bool noticeWaits =
      policy().noticeLastsForAnyTransfer
          ? TransferUnderWay()
          : WriteUnderWay() || plan_ || device_.state() == TransferState::IdentifyThenWrite;
  if (!noticeWaits) noticeTimerMessages_ = 0;
  const std::string& status = noticeTimerMessages_ > 0 ? notice_
                              : !said_.empty()         ? said_
                                                       : device_.status();
  host_.SetStatusLine(status);
  if (transferTimer && noticeTimerMessages_ > 0) --noticeTimerMessages_;

  if (quitHeld_ && !WriteUnderWay()) {
    quitHeld_ = false;
    quit_ = policy().quitEndsEverything;
    host_.Quit();
  }
}

void MainShell::OnClose() { RequestQuit(); }

void MainShell::RequestQuit() {
  if (WriteUnderWay()) {
    // Leaving now would leave the beacon with a partly written image.
    quitHeld_ = true;
    ShowNotice(kQuitHeldStatus);
    return;
  }
  plan_.reset();  // nothing of it has been sent
  if (policy().quitEndsEverything) {
    // The Linux window's timer runs on until its thread stops: a transfer
    // left under way (a plan's second identification) would send the write
    // as the program ends. Ended here, with the port closed, nothing more
    // goes out and the beacon keeps what it holds.
    device_.Abandon();
    quit_ = true;
  }
  host_.Quit();
}

void MainShell::ShowNotice(std::string_view text) {
  // The status text itself is left alone: the write goes on appending to it,
  // and it shows again once the notice has had its time.
  notice_ = std::string(text);
  noticeTimerMessages_ = kNoticeTimerMessages;
}

void MainShell::ShowTruncationNotice() {
  host_.ShowMessage(std::string(kTruncatedCaption), std::string(policy().truncatedMessage));
}

void MainShell::Say(std::string_view text) { said_ = std::string(text); }

void MainShell::StartIdentify(const CommandRequest& request, TransferState goal) {
  device_.port().SetPortName(GetPortName(request.form));
  if (!device_.StartFreshIdentify(goal) && policy().explainsPortNotOpened) {
    // The failed open has closed the port of any transfer under way, which
    // would otherwise tick on as if its port had been lost.
    device_.Abandon();
    ShowOpenFailureHint();
  }
  ShowEnabling();
}

void MainShell::ReadFormIntoRecord(const CommandRequest& request) {
  FormSnapshot form = request.form;
  BeaconConfig record = device_.config();
  const bool corrected = ReadForm(form, record, options_.formCapacities);
  // An empty tone list is no tones (a beacon may hold none), not the one
  // tone the Windows program reads it as.
  if (policy().emptyToneListIsNoTones &&
      record::ToneListTokens(form.Text(FormField::Tones)).empty())
    record.toneCount = 0;
  device_.SetConfig(record);
  if (corrected) host_.ShowForm(form, FormParts::Checks);
}

CommandReply MainShell::WriteConfig(const CommandRequest& request) {
  // Without a generation nothing is written: the form, as typed, is left
  // alone (the Windows program reads it in and shows it again).
  if (policy().writeNeedsIdentifiedBeacon && device_.generation() == DeviceGeneration::None) {
    device_.Report(Outcome::ReadVersionFirst);
    return {};
  }
  const bool checked = policy().checksWriteFirst && device_.generation() != DeviceGeneration::None;
  // Text that is not wholly what its field takes would be written as a
  // different value; the Windows program reads it as it always has.
  if (checked) {
    if (auto refusal = TypedTextRefusal(request.form)) {
      Say(*refusal);
      return {};
    }
  }
  ReadFormIntoRecord(request);
  device_.port().SetPortName(GetPortName(request.form));

  if (checked) {
    if (auto refusal = ToneListRefusal(request.form, options_.formCapacities)) {
      Say(*refusal);
      return {};
    }
  }
  if (RefusedAsCut()) return {};
  if (checked && !request.confirmed) {
    std::vector<std::string> changes =
        ChangesOnWrite(request.form, device_.config(), device_.generation(), device_.noLimit(),
                       options_.formCapacities, BaseRecord());
    if (!changes.empty()) {
      CommandReply ask;
      ask.next = CommandReply::Next::ConfirmWrite;
      ask.changes = std::move(changes);
      return ask;
    }
  }
  if (checked && request.confirmed == false) {
    Say(kWriteCancelledStatus);
    return {};
  }
  if (checked) {
    StartPlan(device_.config());
    return {};
  }

  if (device_.PrepareWrite() == WriteStart::NothingToSend) {
    Refresh();
  } else {
    ShowEnabling();
  }
  return {};
}

bool MainShell::RefusedAsCut() {
  if (device_.generation() == DeviceGeneration::None) return false;
  // The cut is found on a copy, so the outgoing image stays that of any write
  // still identifying.
  BeaconConfig cut = device_.config();
  Image image{};
  if (EncodeByGeneration(device_.generation(), cut, device_.noLimit(), image) !=
      EncodeResult::Truncated)
    return false;
  ShowTruncationNotice();
  // Nothing is sent: the form shows what the image would have held.
  device_.AcceptImage(image);
  Refresh();
  if (policy().saysCutWroteNothing) Say(words::kNotWrittenCutStatus);
  return true;
}

CommandReply MainShell::Save(const CommandRequest& request) {
  if (!request.path) {
    CommandReply ask;
    ask.next = CommandReply::Next::AskSavePath;
    ask.defaultName = kDefaultConfigFileName;
    return ask;
  }
  if (policy().checksSavedText && device_.generation() != DeviceGeneration::None) {
    if (auto refusal = TypedTextRefusal(request.form)) {
      Say(refusal->substr(0, refusal->rfind("; nothing was written")) + "; nothing was saved");
      return {};
    }
  }
  ReadFormIntoRecord(request);
  if (device_.generation() != DeviceGeneration::None) {
    BeaconConfig cut = device_.config();
    Image image{};
    if (EncodeByGeneration(device_.generation(), cut, device_.noLimit(), image) ==
        EncodeResult::Truncated)
      ShowTruncationNotice();
  }
  // The cut image is what is saved, as the notice says.
  SaveConfigFile(device_, *request.path, policy().savesOrigin);
  return {};
}

CommandReply MainShell::Load(const CommandRequest& request) {
  if (!request.path) {
    CommandReply ask;
    ask.next = CommandReply::Next::AskOpenPath;
    return ask;
  }
  if (!policy().loadJudgesLayout) {
    LoadConfigFile(device_, *request.path);
    Refresh();
    return {};
  }
  // A file that is refused leaves the form, and any edits in it, as it was.
  if (device_.generation() == DeviceGeneration::None) {
    device_.Report(Outcome::ReadVersionFirst);
    return {};
  }
  ConfigFileContents file;
  Outcome failure = Outcome::None;
  if (!ReadConfigFile(*request.path, file, failure)) {
    device_.Report(failure);
    return {};
  }
  const FileGeneration judged =
      JudgeFileGeneration(file, request.generation.value_or(DeviceGeneration::None), "The file");
  if (judged.basis == FileGeneration::Basis::Unknown) {
    // Nothing is guessed: the user says which layout the file is in.
    CommandReply ask;
    ask.next = CommandReply::Next::AskGeneration;
    ask.changes = {"It " + record::Printable(UnknownGenerationText(judged)) + "."};
    return ask;
  }
  if (!SameLayout(judged.generation, device_.generation())) {
    Say(std::string(kNotLoadedStatus) + MadeForText(judged));
    return {};
  }
  device_.AcceptImage(file.image);
  device_.Report(Outcome::FileLoaded);
  std::string hint = judged.warning;
  if (judged.basis == FileGeneration::Basis::Judged)
    hint = "The file " + record::Printable(JudgedNote(judged)) + (hint.empty() ? "" : "; ") + hint;
  if (!hint.empty()) host_.SetHint(hint);
  KeepBase(file.image, device_.generation());
  Refresh();
  return {};
}

void MainShell::Restore(const Image& image, DeviceGeneration generation) {
  if (Refused(Command::Load)) {
    ShowBusyNotice();
    return;
  }
  BeaconConfig config = device_.config();
  if (DecodeByGeneration(generation, image, static_cast<std::int32_t>(image.size()), config) !=
      Outcome::ReadOk)
    return;
  device_.SetConfig(config);
  KeepBase(image, generation);
  FormSnapshot form;
  FillForm(form, config);
  host_.ShowForm(form, FormParts::Values);
}

std::optional<BeaconConfig> MainShell::BaseRecord() const {
  if (!baseImage_ || !SameLayout(baseGeneration_, device_.generation())) return std::nullopt;
  BeaconConfig base = device_.config();
  DecodeByGeneration(baseGeneration_, *baseImage_, static_cast<std::int32_t>(baseImage_->size()),
                     base);
  return base;
}

void MainShell::KeepBase(const Image& image, DeviceGeneration generation) {
  if (!policy().keepsBaseImage) return;
  baseImage_ = image;
  baseGeneration_ = generation;
}

void MainShell::StartPlan(const BeaconConfig& config) {
  WriteRequest request;
  request.portName = device_.port().name();
  request.backupFolder = options_.backupFolder;
  request.keepBackup = options_.keepBackup;
  request.noLimit = device_.noLimit();
  // The window has shown the findings and refused a cut already.
  // Only the fields the form changes replace bytes of the image it was
  // read, loaded or restored from (on a beacon of that layout).
  request.source = RecordSource(config);
  if (baseImage_) {
    request.source.baseImage = baseImage_;
    request.source.baseGeneration = baseGeneration_;
  }
  host_.SetHint("");
  plan_.emplace(device_, std::move(request));
  if (!plan_->Start()) EndPlan(plan_->Result());
  ShowEnabling();
}

TickHooks MainShell::PlanHooks() {
  TickHooks hooks;
  hooks.events = [this](const std::vector<WriteEvent>& events) {
    for (const WriteEvent& event : events)
      if (event.kind == WriteEvent::Kind::BackupKept)
        host_.SetHint(words::BackupKeptHint(event.path));
  };
  return hooks;
}

void MainShell::PlanTick() {
  // The host's timer paces the ticks; the step is the driver's.
  StepWrite(*plan_, PlanHooks());
  if (plan_->Done()) EndPlan(plan_->Result());
}

void MainShell::EndPlan(WriteResult result) {
  plan_.reset();
  // The form keeps what was typed unless the beacon now holds it.
  if (result.end == WriteEnd::Verified) {
    KeepBase(device_.rxImage(), device_.generation());
    Refresh();
    return;
  }
  ShowEnabling();
  const words::WindowWriteEnd end = words::WordWindowWriteEnd(result);
  if (!end.status.empty()) Say(end.status);
  if (end.hint) host_.SetHint(*end.hint);
  if (end.openFailureHint) ShowOpenFailureHint();
}

void MainShell::EndTroubledTransfer(TransferState before) {
  SerialPort& port = device_.port();
  const bool lost = port.Failed();
  const bool writing = before == TransferState::Writing || before == TransferState::Verifying;
  // A write under way runs on to its read-back, which tells how it went.
  const bool chattering = !lost && !writing && !device_.WriteInProgress() && port.LastDrainCut();
  if (!lost && !chattering) return;
  // The last tick may have ended it well all the same.
  if (device_.state() == TransferState::Idle && Succeeded(device_.outcome())) return;
  device_.Abandon();
  Say(words::TroubleStatus(before, chattering));
}

void MainShell::ShowOpenFailureHint() {
  if (options_.openFailureHint)
    host_.SetHint(
        options_.openFailureHint(device_.port().lastOpenFailure(), device_.port().name()));
}

void MainShell::Refresh() {
  FormSnapshot form;
  FillForm(form, device_.config());
  EnableForGeneration(form, device_.generation());
  host_.ShowForm(form, FormParts::All);
}

void MainShell::ShowEnabling() {
  FormSnapshot form;
  EnableForGeneration(form, device_.generation());
  host_.ShowForm(form, FormParts::Enabling);
}

}  // namespace larkbeam::ui
