// Builds the main window and carries out the shell's form operations on it.
// The grouping follows the Windows dialog: the times and frequencies on the
// left, the status line and the tone list on the right with the unlock code
// and calibration below it, the Morse identification and the flags under
// them, and the port and command buttons at the bottom.
#include "ui/qt/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QValidator>

#include "files/ConfigFile.h"
#include "record/ConfigFields.h"
#include "ui/ControlIds.h"
#include "ui/DialogTexts.h"
#include "ui/FormControls.h"
#include "ui/qt/EventPanel.h"
#include "ui/qt/PortComboBox.h"

namespace larkbeam::ui {

namespace {

// The caption and unit of the record field a control fills, as the field
// table holds them (the Windows dialog's resource shows the same texts).
const record::Field& Captioned(int id) {
  // Both lookups are dereferenced unchecked, so only ids that map to a form field with a matching
  // record field may be passed in.
  return *record::FindField(RecordNameOf(*FormFieldOfControl(id)));
}

// Letters typed into the Morse text become capitals, as they go in.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // It always answers Acceptable and leaves the cursor as it is, so it never refuses input and
  // only rewrites it in place. For example, "ä" becomes "Ä" because U+00C4 fits in a byte.
  State validate(QString& input, int&) const override {
    // Only where the capital has a byte too: "ÿ" stays, as its capital
    // (U+0178) is a letter the beacon cannot hold.
    for (QChar& c : input) {
      const QChar upper = c.toUpper();
      if (upper.unicode() <= 0xFF) c = upper;
    }
    return Acceptable;
  }
};

// This reports the label's current text as both the name and the value, so assistive tools read
// the status message itself rather than a fixed caption.
class StatusLineAccessible : public QAccessibleWidget {
 public:
  explicit StatusLineAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name || t == QAccessible::Value)
      return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// Qt asks every installed factory about each widget. This one matches only by the meta-object
// class name and returns nullptr for everything else, so other widgets keep Qt's own
// accessibility.
QAccessibleInterface* StatusLineFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("larkbeam::ui::StatusLine") && object && object->isWidgetType())
    return new StatusLineAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

// Each byte becomes the character with the same code (Latin-1), so bytes 0x80 to 0xFF survive a
// round trip through ToBytes unchanged.
QString FromBytes(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The capacity counts a terminating byte, so at most capacity - 1 bytes are kept. With capacity 5,
// "ABCDEFG" becomes "ABCD"; a capacity of 1 or less gives an empty string.
std::string Cut(std::string text, int capacity) {
  if (capacity <= 1) return {};
  if (text.size() > static_cast<std::size_t>(capacity - 1))
    text.resize(static_cast<std::size_t>(capacity - 1));
  return text;
}

// Characters above U+00FF cannot be held in a byte and come out as '?', which is why Snapshot
// checks HasUnheld on the original QString first.
std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }

// True when `text` has a character no byte stands for (toLatin1 makes it '?').
bool HasUnheld(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0xFF) return true;
  return false;
}

// What a number field of the Windows dialog accepts from the keyboard.
bool IsDigitField(int id) {
  // The frequencies, the calibration, the unlock code and the Morse text are not listed here, so
  // eventFilter lets any key through for them.
  switch (id) {
    case IDC_PRE_TONES_DELAY:
    case IDC_TONES_DURATION:
    case IDC_LOOP_TIME:
    case IDC_TONE_SPEED:
    case IDC_INITIAL_DELAY:
    case IDC_TOTAL_RUNTIME:
    case IDC_MORSE_SPEED:
    case IDC_MORSE_TONE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// An unchanged text returns early, so screen readers are not sent a repeated NameChanged event.
// The tooltip carries the whole text because the painted text may be shortened.
void StatusLine::Show(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  setToolTip(text);
  QAccessibleEvent event(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

QString StatusLine::ShownText() const {
  // The middle of a long text is replaced by an ellipsis so that both its start and its end stay
  // visible within the current content width.
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// The text's own width is left out, so a long text cannot stretch the window.
QSize StatusLine::sizeHint() const { return {minimumWidth(), QLabel::sizeHint().height()}; }
// Like sizeHint, this uses the fixed minimum width, so the layout never widens to fit a long
// status text.
QSize StatusLine::minimumSizeHint() const {
  return {minimumWidth(), QLabel::minimumSizeHint().height()};
}

// QLabel's own painting is replaced so the shortened ShownText is drawn in the label's foreground
// colour and alignment.
void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

// A function-local static runs the comma expression once per process, so the factory is installed
// only once even if several windows are built.
MainWindow::MainWindow(PortLister listPorts, QWidget* parent)
    : QWidget(parent), listPorts_(std::move(listPorts)) {
  static const bool factoryInstalled = (QAccessible::installFactory(StatusLineFactory), true);
  (void)factoryInstalled;
  setWindowTitle(FromBytes(kWindowTitle));
  setWindowIcon(QIcon::fromTheme("larkbeam-config"));
  Build();
}

// Every control is registered in controls_ under its dialog id. Control, Text, Snapshot, ShowForm
// and the tab order below all find widgets only through that map.
void MainWindow::Build() {
  auto* root = new QVBoxLayout(this);

  // A number or text field with its label (and unit) placed in a grid row.
  auto field = [this](QGridLayout* grid, int row, int col, int id, Qt::Alignment align) {
    const record::Field& captioned = Captioned(id);
    const QString label = FromBytes(captioned.label);
    const QString unit = FromBytes(captioned.unit);
    auto* edit = new QLineEdit(this);
    edit->setAlignment(align | Qt::AlignVCenter);
    // Room for ten digits, as the Windows dialog's number fields; the Morse
    // text alone grows with the window.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
    if (id == IDC_MORSE_TEXT)
      edit->setMinimumWidth(width);
    else
      edit->setFixedWidth(width);
    edit->setAccessibleName(label);
    if (!unit.isEmpty()) edit->setAccessibleDescription(unit);
    // The window filters this field's key presses, and eventFilter drops any plain printable key
    // that is not a digit.
    if (IsDigitField(id)) edit->installEventFilter(this);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, row, col);
    grid->addWidget(edit, row, col + 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, col + 2);
    controls_[id] = edit;
    return edit;
  };
  auto check = [this](int id) {
    const QString text = FromBytes(Captioned(id).label);
    auto* box = new QCheckBox(text, this);
    box->setAccessibleName(text);
    controls_[id] = box;
    return box;
  };
  auto button = [this](int id, const char* text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setAccessibleName(name);
    b->setAutoDefault(false);
    // The result is dereferenced unchecked, so every button id must map to a command. A click only
    // emits the command and leaves it to whoever is connected to carry it out.
    const Command command = *CommandOfControl(static_cast<std::uintptr_t>(id));
    connect(b, &QPushButton::clicked, this, [this, command] { emit commandRequested(command); });
    controls_[id] = b;
    return b;
  };

  // Times and frequencies on the left; status, tones, unlock code and
  // calibration on the right.
  auto* top = new QGridLayout;
  root->addLayout(top);
  field(top, 0, 0, IDC_PRE_TONES_DELAY, Qt::AlignRight);
  field(top, 1, 0, IDC_TONES_DURATION, Qt::AlignRight);
  field(top, 2, 0, IDC_LOOP_TIME, Qt::AlignRight);
  field(top, 3, 0, IDC_TONE_SPEED, Qt::AlignRight);
  field(top, 4, 0, IDC_INITIAL_DELAY, Qt::AlignRight);
  field(top, 5, 0, IDC_TOTAL_RUNTIME, Qt::AlignRight);
  field(top, 6, 0, IDC_TX_FREQUENCY, Qt::AlignRight);
  field(top, 7, 0, IDC_RX_FREQUENCY, Qt::AlignRight);
  // Column 3 stays empty. Giving it the width of three digits keeps a gap between the left fields'
  // units in column 2 and the right-hand block that starts at column 4.
  top->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance(QStringLiteral("000")));

  // The minimum width fits the sample text. Because sizeHint returns only that width, a longer
  // message is shortened rather than widening the window.
  status_ = new StatusLine(QStringLiteral("Static"), this);
  status_->setObjectName("status");
  status_->setAccessibleName("Status");
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setMinimumWidth(
      fontMetrics().horizontalAdvance(QStringLiteral("Writing Config : ********  ")));
  top->addWidget(status_, 0, 4, 1, 3);

  const QString tonesCaption = FromBytes(Captioned(IDC_TONES).label);
  auto* tonesLabel = new QLabel(tonesCaption, this);
  top->addWidget(tonesLabel, 1, 4, 1, 3);
  // The tone list keeps its lines unwrapped and keeps its scroll bar. Tab moves focus instead of
  // inserting a tab, and the event filter stops plain Enter.
  tones_ = new QPlainTextEdit(this);
  tones_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tones_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tones_->setTabChangesFocus(true);
  tones_->setAccessibleName(tonesCaption);
  tones_->installEventFilter(this);
  tones_->setMinimumWidth(
      fontMetrics().horizontalAdvance(QStringLiteral("1, 20, 1, 20, 1, 11, 11, 11, 1, 20, ")) + 40);
  tonesLabel->setBuddy(tones_);
  controls_[IDC_TONES] = tones_;
  top->addWidget(tones_, 2, 4, 4, 3);
  field(top, 6, 4, IDC_UNLOCK_CODE, Qt::AlignRight);
  field(top, 7, 4, IDC_CALIBRATION, Qt::AlignRight);
  top->setColumnStretch(4, 1);

  // The Morse identification and the flags.
  auto* middle = new QHBoxLayout;
  root->addLayout(middle);
  auto* morse = new QGroupBox("Morse Code ID", this);
  auto* morseGrid = new QGridLayout(morse);
  // field places the edit in column 1, one cell wide. It is moved to span columns 1 to 4, reaching
  // over the speed edit (column 1) and the tone caption and edit (columns 3 and 4) in the row
  // below.
  auto* text = field(morseGrid, 0, 0, IDC_MORSE_TEXT, Qt::AlignLeft);
  morseGrid->removeWidget(text);
  morseGrid->addWidget(text, 0, 1, 1, 4);
  // The validator is parented to the edit, so it is deleted together with it.
  text->setValidator(new UpperCaseValidator(text));
  field(morseGrid, 1, 0, IDC_MORSE_SPEED, Qt::AlignLeft);
  field(morseGrid, 1, 3, IDC_MORSE_TONE, Qt::AlignLeft);
  morseGrid->setColumnStretch(5, 1);

  auto* flags = new QVBoxLayout;
  flags->addWidget(check(IDC_ENABLE_LED));
  flags->addWidget(check(IDC_RANDOM_TONES));
  flags->addWidget(check(IDC_RANDOM_SPEED));
  flags->addWidget(check(IDC_RANDOM_MORSE));
  flags->addWidget(check(IDC_AUTO_START));
  flags->addWidget(check(IDC_DISABLE_RX));
  flags->addStretch(1);

  // The port and the transfer commands, the files, and Quit.
  auto* configure = new QGroupBox("Configure", this);
  auto* configureGrid = new QGridLayout(configure);
  // The port list is refilled just before it opens, so newly attached ports appear without another
  // command.
  portList_ = new PortComboBox(this);
  portList_->setAccessibleName("Port");
  controls_[IDC_PORT_LIST] = portList_;
  connect(portList_, &PortComboBox::aboutToOpen, this, &MainWindow::RefillPorts);
  configureGrid->addWidget(portList_, 0, 0);
  configureGrid->addWidget(button(IDC_READ_CONFIG, "&Read Config", "Read Config"), 0, 1);
  configureGrid->addWidget(button(IDC_READ_VERSION, "Read &Version", "Read Version"), 1, 0);
  configureGrid->addWidget(button(IDC_WRITE_CONFIG, "&Write Config", "Write Config"), 1, 1);

  auto* files = new QVBoxLayout;
  files->addStretch(1);
  files->addWidget(button(IDC_SAVE, "&Save", "Save"));
  files->addWidget(button(IDC_LOAD, "&Load", "Load"));

  auto* left = new QVBoxLayout;
  left->addWidget(morse);
  auto* commands = new QHBoxLayout;
  commands->addWidget(configure, 1);
  commands->addLayout(files);
  left->addLayout(commands);
  middle->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  right->addLayout(flags, 1);
  right->addWidget(button(IDCANCEL, "&Quit", "Quit"), 0, Qt::AlignRight);
  middle->addLayout(right);

  hint_ = new QLabel(this);
  hint_->setWordWrap(true);
  // A long port path cannot be wrapped: it must not widen the window either
  // (the whole text is the tooltip).
  hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hint_->setAccessibleName("Hint");
  hint_->hide();
  root->addWidget(hint_);

  // Several beacons at once, each with its own text and delay; every other
  // field comes from the form, so the timeline follows the form's edits.
  event_ =
      new EventPanel([this] { return Snapshot(); },
                     [this](const FormSnapshot& form, FormParts parts) { ShowForm(form, parts); },
                     listPorts_, this);
  root->addWidget(event_);
  // Only line edits and check boxes match here. The tone list is a QPlainTextEdit, so it is
  // connected on its own below; buttons and the port list send no form change.
  for (const auto& [id, control] : controls_) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
      connect(edit, &QLineEdit::textChanged, event_, &EventPanel::FormChanged);
    else if (auto* box = qobject_cast<QCheckBox*>(control))
      connect(box, &QCheckBox::toggled, event_, &EventPanel::FormChanged);
  }
  connect(tones_, &QPlainTextEdit::textChanged, event_, &EventPanel::FormChanged);

  // Esc quits, as in the Windows dialog.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, [this] { emit commandRequested(Command::Quit); });

  // The keyboard order of the Windows dialog.
  const int order[] = {IDC_PRE_TONES_DELAY, IDC_TONES_DURATION, IDC_LOOP_TIME,    IDC_TONE_SPEED,
                       IDC_TX_FREQUENCY,    IDC_RX_FREQUENCY,   IDC_CALIBRATION,  IDC_TONES,
                       IDC_UNLOCK_CODE,     IDC_MORSE_TEXT,     IDC_MORSE_SPEED,  IDC_MORSE_TONE,
                       IDC_ENABLE_LED,      IDC_PORT_LIST,      IDC_READ_VERSION, IDC_READ_CONFIG,
                       IDC_WRITE_CONFIG,    IDC_SAVE,           IDC_LOAD,         IDCANCEL,
                       IDC_RANDOM_TONES,    IDC_RANDOM_SPEED,   IDC_RANDOM_MORSE, IDC_AUTO_START,
                       IDC_INITIAL_DELAY,   IDC_TOTAL_RUNTIME,  IDC_DISABLE_RX};
  // Each control is chained to the next in the array. controls_.at throws for an id that is not
  // registered, so every id listed must have been built above.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(controls_.at(order[i - 1]), controls_.at(order[i]));
}

QWidget* MainWindow::Control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// The tone text is held with CRLF line breaks and shown with LF breaks. Text converts back, so "1,
// 20\r\n3" is shown as two lines. Ids without a line edit are ignored.
void MainWindow::SetText(int id, const std::string& text) {
  if (id == IDC_TONES) {
    QString shown = FromBytes(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tones_->setPlainText(shown);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setText(FromBytes(text));
}

// Check boxes and unknown ids give an empty string. For example, the tone lines "1, 20" and "3"
// come back as "1, 20\r\n3", cut to the capacity.
std::string MainWindow::Text(int id, int capacity) const {
  if (id == IDC_TONES) {
    QString text = tones_->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Cut(ToBytes(text), capacity);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
    return Cut(ToBytes(edit->text()), capacity);
  return {};
}

// Unheld characters are checked on the QString, because after the Latin-1 conversion they would
// look like a typed '?'. Control(id) is dereferenced for the enabled state, so every form field
// must have a control.
FormSnapshot MainWindow::Snapshot() const {
  FormSnapshot form;
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<FormField>(i);
    const int id = ControlOf(field);
    if (auto* box = qobject_cast<QCheckBox*>(Control(id)))
      form.Checked(field) = box->isChecked();
    else
      // As the shell's Desktop options read the form: long texts whole.
      form.Text(field) = Text(id, FormCapacities::Window().Of(field));
    if (id == IDC_TONES)
      form.unheld[i] = HasUnheld(tones_->toPlainText());
    else if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
      form.unheld[i] = HasUnheld(edit->text());
    form.Enabled(field) = Control(id)->isEnabled();
  }
  form.portName = PortListText(kPortNameCapacity);
  return form;
}

// parts chooses which groups are written: check states, texts, and enabling. Enabling is applied
// only to the generation fields, and every other control keeps its state.
void MainWindow::ShowForm(const FormSnapshot& form, FormParts parts) {
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<FormField>(i);
    const int id = ControlOf(field);
    if (IsCheckField(field)) {
      if (Has(parts, FormParts::Checks))
        if (auto* box = qobject_cast<QCheckBox*>(Control(id))) box->setChecked(form.Checked(field));
    } else if (Has(parts, FormParts::Texts)) {
      SetText(id, form.Text(field));
    }
  }
  if (Has(parts, FormParts::Enabling))
    for (FormField field : kGenerationFields)
      Control(ControlOf(field))->setEnabled(form.Enabled(field));
}

// The port path is converted with the local 8-bit encoding, unlike the Latin-1 field texts, and
// then cut to the capacity.
std::string MainWindow::PortListText(int capacity) const {
  return Cut(portList_->PortPath().toLocal8Bit().toStdString(), capacity);
}

void MainWindow::SetPorts(const std::vector<PortInfo>& ports, bool selectFirst) {
  portList_->SetPorts(ports, selectFirst);
}

void MainWindow::RefillPorts() { portList_->SetPorts(listPorts_(), false); }

void MainWindow::SetStatus(const std::string& text) { status_->Show(FromBytes(text)); }

// An empty hint is hidden so it takes no room below the form. The tooltip repeats the text because
// a long port path may not fit.
void MainWindow::SetHint(const std::string& text) {
  hint_->setText(QString::fromStdString(text));
  hint_->setToolTip(hint_->text());
  hint_->setVisible(!text.empty());
}

// Before the window is first shown, adjustSize lays it out so the frame has its real size. Right
// and bottom are left + width and top + height: a frame at x 100 that is 400 wide gives 500.
Rect MainWindow::FrameRect() {
  if (!isVisible()) adjustSize();
  const QRect r = frameGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void MainWindow::ShowAt(int x, int y) {
  move(x, y);
  show();
  raise();
  activateWindow();
}

// This returns at once. done is called later, when the dialog finishes, with the chosen path or
// with nullopt if it was cancelled.
void MainWindow::AskSavePath(const std::string& defaultName,
                             std::function<void(std::optional<std::string>)> done) {
  QFileDialog* dialog = FileDialog(tr("Save As"), QFileDialog::AcceptSave, std::move(done));
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->selectFile(QString::fromStdString(defaultName));
  dialog->open();
}

void MainWindow::AskOpenPath(std::function<void(std::optional<std::string>)> done) {
  QFileDialog* dialog = FileDialog(tr("Open"), QFileDialog::AcceptOpen, std::move(done));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->open();
}

// The dialog deletes itself when closed, and done is called once each time it finishes. The chosen
// name goes through encodeName, so the shell receives the file system's byte encoding of the path.
QFileDialog* MainWindow::FileDialog(const QString& title, QFileDialog::AcceptMode mode,
                                    std::function<void(std::optional<std::string>)> done) {
  auto* dialog = new QFileDialog(this, title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(mode);
  dialog->setNameFilter(QString::fromStdString(FileTypeFilter()));
  dialog->setDefaultSuffix(kConfigFileExtension);
  connect(dialog, &QFileDialog::finished, this, [dialog, done](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
      done(QFile::encodeName(files.first()).toStdString());
    else
      done(std::nullopt);
  });
  return dialog;
}

// Cancel is the default button, so Enter does not write. done receives true only when Write was
// clicked; Esc or closing the box gives false.
void MainWindow::AskWriteConfirmation(const std::vector<std::string>& changes,
                                      std::function<void(bool)> done) {
  QString text = tr("The beacon will hold these values otherwise than typed:");
  for (const std::string& line : changes) text += "\n" + FromBytes(line);
  auto* box =
      new QMessageBox(QMessageBox::Question, tr("Write Config"), text, QMessageBox::NoButton, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* write = box->addButton(tr("&Write"), QMessageBox::AcceptRole);
  box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Cancel);
  connect(box, &QMessageBox::finished, this,
          [box, write, done](int) { done(box->clickedButton() == write); });
  box->open();
}

// The second button covers generations 2 and 3 and answers Gen2. Cancel, the default, or closing
// the box answers nullopt.
void MainWindow::AskGeneration(const std::vector<std::string>& readings,
                               std::function<void(std::optional<DeviceGeneration>)> done) {
  QStringList lines;
  for (const std::string& line : readings) lines << FromBytes(line);
  auto* box = new QMessageBox(QMessageBox::Question, tr("Load"),
                              tr("Which beacon generation was this file made for?"),
                              QMessageBox::NoButton, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setInformativeText(lines.join('\n'));
  // Named without their mnemonics, as a screen reader says them.
  auto answer = [box](const QString& text, const QString& name) {
    QPushButton* button = box->addButton(text, QMessageBox::AcceptRole);
    button->setAccessibleName(name);
    return button;
  };
  QPushButton* gen1 = answer(tr("Generation &1"), tr("Generation 1"));
  QPushButton* gen2 = answer(tr("Generation &2 or 3"), tr("Generation 2 or 3"));
  box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(QMessageBox::Cancel);
  connect(box, &QMessageBox::finished, this, [box, gen1, gen2, done](int) {
    if (box->clickedButton() == gen1)
      done(DeviceGeneration::Gen1);
    else if (box->clickedButton() == gen2)
      done(DeviceGeneration::Gen2);
    else
      done(std::nullopt);
  });
  box->open();
}

void MainWindow::ShowMessage(const std::string& caption, const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, FromBytes(caption), FromBytes(text),
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// The flag is set before close so closeEvent accepts this close instead of passing it on to the
// shell as a request.
void MainWindow::AllowQuit() {
  quitAllowed_ = true;
  close();
  emit quitRequested();
}

// Without the flag the close is refused and only reported to the shell, which calls AllowQuit when
// the window may really close.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (quitAllowed_) {
    event->accept();
    return;
  }
  // The shell decides: a write under way holds the window open until the
  // read-back has been verified.
  event->ignore();
  emit closeRequested();
}

// plain means no Ctrl, Alt or Meta modifier; Shift still counts as plain. Returning true swallows
// the key. In a digit field "7" passes, "a" is dropped, and Backspace or the arrow keys pass
// because their text is empty or not printable.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == tones_) {
      // Enter belongs to the window, not to the tone list; Ctrl+Enter still
      // breaks a line.
      if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    } else if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
      // Whole-number fields take only digits from the keyboard.
      for (QChar c : key->text())
        if (c < u'0' || c > u'9') return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace larkbeam::ui
