// The shell on its worker thread: commands and the transfer timer arrive here
// as queued calls and go to MainShell exactly as the Windows dialog procedure
// hands it its messages.
#include "ui/qt/ShellWorker.h"

#include "serial/OpenFailureHint.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {

ShellWorker::ShellWorker(MainWindow& window, GuiBridge& bridge, PortLister listPorts, bool noLimit)
    : window_(window), bridge_(bridge), listPorts_(std::move(listPorts)), noLimit_(noLimit) {}

ShellWorker::~ShellWorker() {
  // The shell first: it takes its truncation notice with it.
  shell_.reset();
  host_.reset();
}

void ShellWorker::Start() {
  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &ShellWorker::Tick);

  driver_ = MakePlatformSerialDriver();
  port_ = std::make_unique<SerialPort>(*driver_);
  device_ = std::make_unique<BeaconDevice>(*port_);
  device_->noLimit = noLimit_;
  host_ = std::make_unique<QtDialogHost>(window_, bridge_, listPorts_, [this] { timer_->start(); });
  shell_ = std::make_unique<MainShell>(*host_, *device_);
  shell_->OnInitDialog();
}

void ShellWorker::Command(int id) {
  if (!shell_) return;
  const bool opens = id == IDC_READ_VERSION || id == IDC_READ_CONFIG || id == IDC_WRITE_CONFIG;
  shell_->OnCommand(static_cast<std::uintptr_t>(id));
  if (opens) UpdateHint();
}

void ShellWorker::Close() {
  if (shell_) shell_->OnClose();
}

void ShellWorker::Tick() { shell_->OnTimer(MainShell::kTransferTimerId); }

void ShellWorker::UpdateHint() {
  if (shell_->WriteUnderWay()) return;  // the command was refused
  std::string hint;
  // PermissionDenied and Busy say something the status text does not; a
  // missing port is already plain from it.
  const OpenFailure why = port_->lastOpenFailure;
  if (device_->outcome() == Outcome::PortOpenFailed &&
      (why == OpenFailure::PermissionDenied || why == OpenFailure::Busy))
    hint = OpenFailureHint(why, port_->name);
  host_->SetHint(hint);
}

}  // namespace larkbeam::ui
