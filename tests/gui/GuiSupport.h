// Helpers for the larkbeam-config window tests: start the program in-process
// (window on this thread, shell on its worker), drive it with real key and
// mouse events, wait on what the window shows, and find the dialogs it opens.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "ui/qt/ConfigApp.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/PortComboBox.h"

namespace larkbeam::ui::test {

// Runs the event loop until `done` holds or `ms` pass; true if it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qSleep(5);
  }
  return true;
}

// The program as a user sees it.
class Program {
 public:
  explicit Program(
      PortLister listPorts = [] { return std::vector<PortInfo>{}; }, bool noLimit = false)
      : app_(std::make_unique<ConfigApp>(std::move(listPorts), noLimit)), window_(app_->Window()) {
    app_->Start();
  }

  MainWindow& Window() { return window_; }
  QString Status() const { return window_.Status()->text(); }

  // Shown, and the first timer message has replaced the template's text.
  bool Started() {
    return WaitUntil([&] { return window_.isVisible() && Status() != "Static"; }, 20000);
  }

  bool WaitStatus(const QString& text, int ms = 30000) {
    return WaitUntil([&] { return Status() == text; }, ms);
  }
  bool WaitStatusStartingWith(const QString& prefix, int ms = 30000) {
    return WaitUntil([&] { return Status().startsWith(prefix); }, ms);
  }
  // Text and checks reach the window a moment after the status does.
  void Settle(int ms = 300) {
    WaitUntil([] { return false; }, ms);
  }

  void Press(int id) {
    auto* button = qobject_cast<QPushButton*>(window_.Control(id));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void ChoosePort(const std::string& path) {
    window_.PortList()->setEditText(QString::fromStdString(path));
  }
  // Replaces a field's text by typing, as a user does.
  void Type(int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(window_.Control(id));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  QString Text(int id) { return QString::fromLatin1(window_.Text(id, 1000)); }
  bool Enabled(int id) { return window_.Control(id)->isEnabled(); }

  void Stop() { app_.reset(); }

 private:
  std::unique_ptr<ConfigApp> app_;
  MainWindow& window_;
};

// The visible top-level widget of type T other than the main window, if any.
template <class T>
T* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// The file that `larkbeam encode` writes for `settings`: the 264 bytes and
// the record of origin after them.
std::string EncodedFile(int generation, const std::map<std::string, std::string>& settings,
                        const std::string& dir, bool noLimit = false);
// Its image part.
Image EncodedImage(int generation, const std::map<std::string, std::string>& settings,
                   const std::string& dir, bool noLimit = false);
std::string ReadFile(const std::string& path);

}  // namespace larkbeam::ui::test
