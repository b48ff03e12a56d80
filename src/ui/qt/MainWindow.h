// The main window of larkbeam-config: the controls of the Windows dialog (same
// labels, units, grouping and tab order) laid out with Qt layouts, and the
// operations the shell needs of them. Everything here runs on the window's
// thread; the shell reaches it through QtDialogHost and GuiBridge, and button
// presses leave it as signals. The window answers its own questions (file
// names, confirmations) without ever waiting for the shell.
#pragma once

#include <QFileDialog>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "serial/PortList.h"
#include "ui/DialogHost.h"
#include "ui/ShellCommand.h"

class QPlainTextEdit;

namespace larkbeam::ui {

class EventPanel;
class PortComboBox;

// The status line: a label that screen readers know as a status bar, and
// that announces each new text. A text wider than the line (a long port
// path) is shown cut in the middle; the whole text is its tooltip and its
// accessible name, and it never widens the window.
class StatusLine : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  void Show(const QString& text);
  // What the line shows of its text at its present width.
  QString ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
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
  // The Event area below the form.
  EventPanel* Event() const { return event_; }

  // The form as one value, and showing parts of one. Text crosses as bytes
  // (Latin-1, one byte a character, as the beacon stores it); the tone
  // list's line breaks are "\r\n" on that side.
  FormSnapshot Snapshot() const;
  void ShowForm(const FormSnapshot& form, FormParts parts);
  // One control's text, at most capacity - 1 bytes, and the port to open.
  std::string Text(int id, int capacity) const;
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
  // Lists what the beacon will hold otherwise than typed; `done(true)` to write.
  void AskWriteConfirmation(const std::vector<std::string>& changes,
                            std::function<void(bool)> done);
  // Which generation a file without a record of it was made for, shown with
  // how it reads in each layout; `done` gets Gen1, Gen2 (the layout of
  // generations 2 and 3) or nothing when cancelled.
  void AskGeneration(const std::vector<std::string>& readings,
                     std::function<void(std::optional<DeviceGeneration>)> done);
  // A message with an OK button, shown without waiting for it.
  void ShowMessage(const std::string& caption, const std::string& text);

  // The shell has decided to quit: the window may close now.
  void AllowQuit();
  // As the close box: the shell decides whether to quit now or after a write.
  void RequestClose() { emit closeRequested(); }

 signals:
  // A command button, a mnemonic or Esc (Quit).
  void commandRequested(larkbeam::ui::Command command);
  void closeRequested();
  void quitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void RefillPorts();
  void SetText(int id, const std::string& text);
  // A file dialog of the program's file type that calls `done` once with the
  // chosen path (in the file system's encoding) or nothing; not yet open.
  QFileDialog* FileDialog(const QString& title, QFileDialog::AcceptMode mode,
                          std::function<void(std::optional<std::string>)> done);

  PortLister listPorts_;
  std::map<int, QWidget*> controls_;
  QPlainTextEdit* tones_ = nullptr;
  PortComboBox* portList_ = nullptr;
  StatusLine* status_ = nullptr;
  QLabel* hint_ = nullptr;
  EventPanel* event_ = nullptr;
  bool quitAllowed_ = false;
};

}  // namespace larkbeam::ui
