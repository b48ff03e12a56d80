// Each operation crosses to the window's thread through GuiBridge. Reads wait
// for the window (it never waits for us, so this cannot deadlock); the file
// dialogs and the message box keep the worker's events, the transfer timer
// among them, running while the user decides.
#include "ui/qt/QtDialogHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/ControlIds.h"
#include "ui/qt/PortComboBox.h"

namespace larkbeam::ui {

void QtDialogHost::SetItemText(int id, const std::string& text) {
  MainWindow* w = &window_;
  bridge_.Post([w, id, text] { w->SetText(id, text); });
}

std::string QtDialogHost::GetItemText(int id, int capacity) {
  MainWindow* w = &window_;
  return bridge_.Call<std::string>([w, id, capacity] { return w->Text(id, capacity); }, {});
}

bool QtDialogHost::IsChecked(int id) {
  MainWindow* w = &window_;
  return bridge_.Call<bool>([w, id] { return w->Checked(id); }, false);
}

void QtDialogHost::SetCheck(int id, bool checked) {
  MainWindow* w = &window_;
  bridge_.Post([w, id, checked] { w->SetChecked(id, checked); });
}

void QtDialogHost::EnableItem(int id, bool enabled) {
  MainWindow* w = &window_;
  bridge_.Post([w, id, enabled] { w->SetItemEnabled(id, enabled); });
}

std::string QtDialogHost::GetPortListText(int capacity) {
  MainWindow* w = &window_;
  return bridge_.Call<std::string>([w, capacity] { return w->PortListText(capacity); }, {});
}

bool QtDialogHost::FillPortList() {
  // Listed here, on the worker, so that the window shows before the devices
  // have been looked at.
  MainWindow* w = &window_;
  bridge_.Post([w, ports = listPorts_()] { w->SetPorts(ports, true); });
  return true;
}

void QtDialogHost::AddPort(const std::string& name) {
  MainWindow* w = &window_;
  bridge_.Post([w, name] {
    std::vector<PortInfo> ports;
    for (int i = 0; i < w->PortList()->count(); ++i) {
      ports.emplace_back();
      ports.back().name = w->PortList()->itemData(i).toString().toStdString();
    }
    ports.emplace_back();
    ports.back().name = name;
    w->SetPorts(ports, false);
  });
}

void QtDialogHost::SelectPort(int index) {
  MainWindow* w = &window_;
  bridge_.Post([w, index] { w->PortList()->setCurrentIndex(index); });
}

void QtDialogHost::SetStatusLine(const std::string& text) {
  if (statusShown_ && text == shownStatus_) return;
  statusShown_ = true;
  shownStatus_ = text;
  MainWindow* w = &window_;
  bridge_.Post([w, text] { w->SetStatus(text); });
}

void QtDialogHost::SetHint(const std::string& text) {
  if (text == shownHint_) return;
  shownHint_ = text;
  MainWindow* w = &window_;
  bridge_.Post([w, text] { w->SetHint(text); });
}

Rect QtDialogHost::WindowRect() {
  MainWindow* w = &window_;
  return bridge_.Call<Rect>([w] { return w->FrameRect(); }, Rect{});
}

int QtDialogHost::ScreenWidth() {
  return bridge_.Call<int>(
      [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
      },
      0);
}

int QtDialogHost::ScreenHeight() {
  return bridge_.Call<int>(
      [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().height() : 0;
      },
      0);
}

void QtDialogHost::ShowAt(int x, int y) {
  MainWindow* w = &window_;
  bridge_.Post([w, x, y] { w->ShowAt(x, y); });
}

std::optional<std::string> QtDialogHost::AskSavePath(const std::string& defaultName) {
  using Answer = std::optional<std::string>;
  MainWindow* w = &window_;
  return bridge_.Await<Answer>(
      [w, defaultName](std::function<void(Answer)> done) { w->AskSavePath(defaultName, done); },
      std::nullopt);
}

// GCC 12 with optimisation takes the empty optional<string> answer for an
// uninitialised string (a known false alarm of -Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::optional<std::string> QtDialogHost::AskOpenPath() {
  using Answer = std::optional<std::string>;
  MainWindow* w = &window_;
  return bridge_.Await<Answer>([w](std::function<void(Answer)> done) { w->AskOpenPath(done); },
                               std::nullopt);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void QtDialogHost::ShowMessage(const std::string& caption, const std::string& text) {
  MainWindow* w = &window_;
  bridge_.Await<bool>(
      [w, caption, text](std::function<void(bool)> done) { w->ShowMessage(caption, text, done); },
      false);
}

void QtDialogHost::Quit() {
  MainWindow* w = &window_;
  bridge_.Post([w] { w->AllowQuit(); });
}

}  // namespace larkbeam::ui
