// Each operation crosses to the window's thread through GuiBridge as a posted
// call. The placement at start waits for the window (it never waits for us,
// so this cannot deadlock).
#include "ui/qt/QtDialogHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/qt/PortComboBox.h"

namespace larkbeam::ui {

void QtDialogHost::ShowForm(const FormSnapshot& form, FormParts parts) {
  MainWindow* w = &window_;
  bridge_.Post([w, form, parts] { w->ShowForm(form, parts); });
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

void QtDialogHost::ShowMessage(const std::string& caption, const std::string& text) {
  MainWindow* w = &window_;
  bridge_.Post([w, caption, text] { w->ShowMessage(caption, text); });
}

void QtDialogHost::Quit() {
  MainWindow* w = &window_;
  bridge_.Post([w] { w->AllowQuit(); });
}

}  // namespace larkbeam::ui
