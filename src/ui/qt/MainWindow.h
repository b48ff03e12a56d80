// The main window of larkbeam-config: the controls of the Windows dialog (same
// labels, units, grouping and tab order) laid out with Qt layouts, and the
// operations the shell needs of them. Everything here runs on the window's
// thread; the shell reaches it through QtDialogHost and GuiBridge, and button
// presses leave it as signals.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "serial/PortList.h"
#include "ui/DialogHost.h"

class QPlainTextEdit;

namespace larkbeam::ui {

class PortComboBox;

// The status line: a label that screen readers know as a status bar, and
// that announces each new text.
class StatusLine : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  void Show(const QString& text);
};

using PortLister = std::function<std::vector<PortInfo>()>;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(PortLister listPorts, QWidget* parent = nullptr);

  // The controls by their dialog identifiers (IDC_*, IDCANCEL), for the host
  // and for tests.
  QWidget* Control(int id) const;
  StatusLine* Status() const { return status_; }
  QLabel* Hint() const { return hint_; }
  PortComboBox* PortList() const { return portList_; }

  // The form operations. Text crosses as bytes (Latin-1, one byte a
  // character, as the beacon stores it); the tone list's line breaks are
  // "\r\n" on that side.
  void SetText(int id, const std::string& text);
  std::string Text(int id, int capacity) const;
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  void SetItemEnabled(int id, bool enabled);
  std::string PortListText(int capacity) const;
  void SetPorts(const std::vector<PortInfo>& ports, bool selectFirst);

  void SetStatus(const std::string& text);
  // A hint under the status line (why a port would not open); empty hides it.
  void SetHint(const std::string& text);

  Rect FrameRect();
  void ShowAt(int x, int y);

  // The questions; each calls `done` once with the answer, later, from the
  // window's event loop. Nothing here waits.
  void AskSavePath(const std::string& defaultName,
                   std::function<void(std::optional<std::string>)> done);
  void AskOpenPath(std::function<void(std::optional<std::string>)> done);
  void ShowMessage(const std::string& caption, const std::string& text,
                   std::function<void(bool)> done);

  // The shell has decided to quit: the window may close now.
  void AllowQuit();
  // As the close box: the shell decides whether to quit now or after a write.
  void RequestClose() { emit closeRequested(); }

 signals:
  void commandRequested(int id);
  void closeRequested();
  void quitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void RefillPorts();

  PortLister listPorts_;
  std::map<int, QWidget*> controls_;
  QPlainTextEdit* tones_ = nullptr;
  PortComboBox* portList_ = nullptr;
  StatusLine* status_ = nullptr;
  QLabel* hint_ = nullptr;
  bool quitAllowed_ = false;
};

}  // namespace larkbeam::ui
