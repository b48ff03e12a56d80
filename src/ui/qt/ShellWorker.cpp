// The shell on its worker thread: commands and the transfer timer arrive here
// as queued calls and go to MainShell as the Windows dialog procedure hands it
// its messages. A question of the shell goes to the window as a posted call,
// and its answer comes back as one more queued command: nothing here waits.
#include "ui/qt/ShellWorker.h"

#include "serial/ProtocolConstants.h"
#include "ui/PortOpenHint.h"
#include "ui/qt/QueuedCall.h"

namespace larkbeam::ui {

ShellWorker::ShellWorker(MainWindow& window, GuiBridge& bridge, PortLister listPorts, bool noLimit)
    : window_(window), bridge_(bridge), listPorts_(std::move(listPorts)), noLimit_(noLimit) {}

ShellWorker::~ShellWorker() {
  shell_.reset();
  host_.reset();
}

void ShellWorker::Start() {
  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(static_cast<int>(protocol::kTickMs));
  connect(timer_, &QTimer::timeout, this, &ShellWorker::Tick);

  driver_ = MakePlatformSerialDriver();
  port_ = std::make_unique<SerialPort>(*driver_);
  device_ = std::make_unique<BeaconDevice>(*port_);
  device_->SetNoLimit(noLimit_);
  host_ = std::make_unique<QtDialogHost>(window_, bridge_, listPorts_, [this] { timer_->start(); });
  ShellOptions options = ShellOptions::Careful();
  options.openFailureHint = WindowPortOpenHint;
  shell_ = std::make_unique<MainShell>(*host_, *device_, std::move(options));
  shell_->OnInitDialog();
}

void ShellWorker::Run(const CommandRequest& request) {
  if (!shell_) return;
  const CommandReply reply = shell_->OnCommand(request);
  if (reply.next != CommandReply::Next::Done) Ask(reply, request);
}

void ShellWorker::Ask(const CommandReply& reply, CommandRequest request) {
  MainWindow* w = &window_;
  GuiBridge* bridge = &bridge_;
  // Runs on the window's thread; the worker is gone once the bridge is closed.
  auto send = [this, bridge](CommandRequest answered) {
    if (bridge->Closed()) return;
    PostQueued(this, [this, answered] { Run(answered); });
  };
  bridge_.Post([w, reply, request, send] {
    using Next = CommandReply::Next;
    switch (reply.next) {
      case Next::AskSavePath:
        w->AskSavePath(reply.defaultName, [w, request, send](std::optional<std::string> path) {
          if (!path) return;
          CommandRequest answered = request;
          answered.form = w->Snapshot();  // the form as it stands once the name is chosen
          answered.path = std::move(path);
          send(answered);
        });
        break;
      case Next::AskOpenPath:
        w->AskOpenPath([request, send](std::optional<std::string> path) {
          if (!path) return;
          CommandRequest answered = request;
          answered.path = std::move(path);
          send(answered);
        });
        break;
      case Next::ConfirmWrite:
        w->AskWriteConfirmation(reply.changes, [request, send](bool write) {
          CommandRequest answered = request;
          answered.confirmed = write;
          send(answered);
        });
        break;
      case Next::AskGeneration:
        w->AskGeneration(reply.changes,
                         [request, send](std::optional<DeviceGeneration> generation) {
                           if (!generation) return;  // cancelled: the file is not loaded
                           CommandRequest answered = request;
                           answered.generation = generation;
                           send(answered);
                         });
        break;
      case Next::Done:
        break;
    }
  });
}

void ShellWorker::Close() {
  if (shell_) shell_->OnClose();
}

bool ShellWorker::FormChangeRefused() {
  if (!shell_ || !shell_->TransferUnderWay()) return false;
  shell_->ShowBusyNotice();
  return true;
}

void ShellWorker::Tick() { shell_->OnTimer(MainShell::kTransferTimerId); }

}  // namespace larkbeam::ui
