// Wiring of window and worker. Signals from the window reach the worker as
// queued calls; the worker reaches the window through the bridge.
#include "ui/qt/ConfigApp.h"

#include "ui/qt/EventPanel.h"
#include "ui/qt/QueuedCall.h"
#include "ui/qt/ShellWorker.h"

namespace larkbeam::ui {

ConfigApp::ConfigApp(PortLister listPorts, bool noLimit)
    : window_(std::make_unique<MainWindow>(listPorts)),
      bridge_(std::make_unique<GuiBridge>(window_.get())) {
  thread_.setObjectName("larkbeam-shell");
  worker_ = new ShellWorker(*window_, *bridge_, std::move(listPorts), noLimit);
  worker_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  QObject::connect(window_.get(), &MainWindow::commandRequested, window_.get(),
                   [this](Command command) { Send(command); });
  QObject::connect(window_.get(), &MainWindow::closeRequested, worker_, &ShellWorker::Close);
  // The event's Import Plan asks the shell, in turn with the commands, so a
  // read asked for before it refuses it.
  GuiBridge* bridge = bridge_.get();
  ShellWorker* worker = worker_;
  window_->Event()->SetFormGate([worker, bridge](std::function<void(bool)> done) {
    PostQueued(worker, [worker, bridge, done] {
      const bool refused = worker->FormChangeRefused();
      bridge->Post([done, refused] { done(refused); });
    });
  });
}

ConfigApp::~ConfigApp() {
  bridge_->Close();
  if (started_) {
    thread_.quit();
    thread_.wait();
  } else {
    delete worker_;
  }
  window_.reset();
}

void ConfigApp::Start() {
  started_ = true;
  thread_.start();
  ShellWorker* worker = worker_;
  PostQueued(worker, [worker] { worker->Start(); });
}

}  // namespace larkbeam::ui

namespace larkbeam::ui {

void ConfigApp::Send(Command command) {
  if (bridge_->Closed()) return;
  CommandRequest request;
  request.command = command;
  request.form = window_->Snapshot();
  ShellWorker* worker = worker_;
  PostQueued(worker, [worker, request] { worker->Run(request); });
}

}  // namespace larkbeam::ui
