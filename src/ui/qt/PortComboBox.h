// The port list: an editable drop-down whose entries show what each device is
// ("/dev/ttyUSB0 — FT232R USB UART (A50285BI)") while the program works with
// the device path. It asks to be filled again each time it is opened, so an
// adapter plugged in later shows up; any path may be typed instead.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

#include "serial/PortList.h"

namespace larkbeam::ui {

class PortComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PortComboBox(QWidget* parent = nullptr);

  // Replaces the entries. With `selectFirst` the first entry is chosen (at
  // start); otherwise whatever the field shows stays as it is.
  void SetPorts(const std::vector<PortInfo>& ports, bool selectFirst);
  // The port to open: the path behind a listed entry, or the text as typed.
  QString PortPath() const;

  void showPopup() override;

 signals:
  void aboutToOpen();
};

}  // namespace larkbeam::ui
