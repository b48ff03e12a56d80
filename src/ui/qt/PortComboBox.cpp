// The port list's entries and the path behind each.
#include "ui/qt/PortComboBox.h"

#include <QLineEdit>

namespace larkbeam::ui {

// Editable with NoInsert, so a typed path stays in the field without ever being added as an entry;
// the width comes from a minimum of 14 characters rather than from the longest label.
PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(14);
  lineEdit()->setPlaceholderText(tr("Type a port, e.g. /dev/ttyUSB0"));
}

// Signals stay blocked during the refill, so clearing and re-adding emit no selection changes, and
// the earlier blocked state is restored at the end. Without selectFirst, findText picks the entry
// matching the old text, or index -1, and setEditText then puts the typed text back.
void PortComboBox::SetPorts(const std::vector<PortInfo>& ports, bool selectFirst) {
  const QString typed = currentText();
  const bool wasBlocked = blockSignals(true);
  clear();
  for (const PortInfo& port : ports) {
    // The label is only for display; the item data holds the path, decoded from the local 8-bit
    // encoding, and PortPath returns that.
    addItem(QString::fromStdString(PortLabel(port)), QString::fromLocal8Bit(port.name.c_str()));
    QString tip = QString::fromStdString(port.description);
    if (!port.maker.empty())
      tip += (tip.isEmpty() ? "" : ", ") + tr("made by %1").arg(QString::fromStdString(port.maker));
    if (!port.byId.empty())
      tip += (tip.isEmpty() ? "" : "\n") + QString::fromLocal8Bit(port.byId.c_str());
    setItemData(count() - 1, tip, Qt::ToolTipRole);
  }
  if (selectFirst && count() > 0) {
    setCurrentIndex(0);
  } else {
    setCurrentIndex(findText(typed, Qt::MatchExactly));
    setEditText(typed);
  }
  blockSignals(wasBlocked);
}

// For "/dev/ttyUSB0 — FT232R" with no matching entry, the dash is at 12 and the result is
// "/dev/ttyUSB0". Text with no dash, or starting with one, is returned whole.
QString PortComboBox::PortPath() const {
  const QString text = currentText();
  const int index = findText(text, Qt::MatchExactly);
  if (index >= 0) return itemData(index).toString();
  // An entry whose device has gone since it was chosen still names its path.
  const qsizetype dash = text.indexOf(QString::fromUtf8(" \u2014 "));
  return dash > 0 ? text.left(dash) : text;
}

// aboutToOpen is emitted before the popup opens, so a listener can refill the entries first.
void PortComboBox::showPopup() {
  emit aboutToOpen();
  QComboBox::showPopup();
}

}  // namespace larkbeam::ui
