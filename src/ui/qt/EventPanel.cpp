// The window's Event area (see EventPanel.h). The table and its buttons live
// on the window's thread; a run takes the plan as the rows and the form gave
// it when Write All was pressed and runs on a thread of its own, so neither
// the window nor the shell's transfers wait for it. Rows hear of their
// beacons through queued calls.
#include "ui/qt/EventPanel.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "files/BackupStore.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetRun.h"
#include "fleet/PlanDigest.h"
#include "fleet/TurnsTaken.h"
#include "ui/EventBase.h"
#include "ui/FormTransfer.h"
#include "ui/qt/EventFrontEnd.h"
#include "ui/qt/PortComboBox.h"
#include "ui/qt/QueuedCall.h"
#include "ui/qt/TimelineWidget.h"

namespace larkbeam::ui {

namespace {

using Json = nlohmann::ordered_json;

// Column indices of the table; kColumns is their count (seven), which sizes the table and matches
// the seven header labels, the last one blank over the Remove buttons.
enum Column { kPort, kName, kText, kDelay, kStatus, kProgress, kRemove, kColumns };

// A row's result at the end, with the fleet's warnings for it.
QString RowText(const fleet::BeaconOutcome& outcome) {
  // Reads as the result's name, a colon and the beacon's status (Latin-1 bytes), e.g. "Verified:
  // <status>", with each warning added after "; ".
  QString text =
      QString::fromStdString(std::string(fleet::ResultName(outcome.result))) + ": " +
      QString::fromLatin1(outcome.status.data(), static_cast<qsizetype>(outcome.status.size()));
  for (const std::string& warning : outcome.warnings)
    text += "; " + QString::fromStdString(warning);
  return text;
}

// The line under the table after a run, e.g. "2 of 3 beacons verified; beacon 3: <warning>", with
// each warning prefixed by its beacon's name.
QString Summary(const std::vector<fleet::BeaconOutcome>& outcomes) {
  std::size_t verified = 0;
  QStringList parts;
  for (const fleet::BeaconOutcome& outcome : outcomes)
    verified += outcome.result == fleet::BeaconResult::Verified;
  parts << QString("%1 of %2 beacons verified").arg(verified).arg(outcomes.size());
  for (const fleet::BeaconOutcome& outcome : outcomes)
    for (const std::string& warning : outcome.warnings)
      parts << QString::fromStdString(outcome.name + ": " + warning);
  return parts.join("; ");
}

}  // namespace

// Builds the folded Event toggle, the body with the table, the buttons, the Slot line, the message
// line and the timeline, then enables the buttons for an empty table.
EventPanel::EventPanel(std::function<FormSnapshot()> form, FormShower showForm,
                       std::function<std::vector<PortInfo>()> listPorts, QWidget* parent)
    : QWidget(parent),
      form_(std::move(form)),
      showForm_(std::move(showForm)),
      listPorts_(std::move(listPorts)) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);

  // Folded away at start, so the dialog part looks as it always has.
  toggle_ = new QToolButton(this);
  toggle_->setText("Event");
  toggle_->setAccessibleName("Event");
  toggle_->setCheckable(true);
  toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle_->setArrowType(Qt::RightArrow);
  toggle_->setAutoRaise(true);
  root->addWidget(toggle_);

  body_ = new QWidget(this);
  // While the body is hidden RefreshTimeline does nothing, so opening the toggle refreshes the
  // timeline itself.
  body_->hide();
  root->addWidget(body_);
  connect(toggle_, &QToolButton::toggled, this, [this](bool open) {
    toggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(open);
    if (open) RefreshTimeline();
  });

  auto* layout = new QVBoxLayout(body_);
  auto* caption = new QLabel("Beacons", body_);
  layout->addWidget(caption);
  table_ = new QTableWidget(0, kColumns, body_);
  table_->setAccessibleName("Beacons");
  caption->setBuddy(table_);
  table_->setHorizontalHeaderLabels(
      {"Port", "Name", "Text", "Initial Delay", "Status", "Progress", ""});
  table_->horizontalHeader()->setSectionResizeMode(kStatus, QHeaderView::Stretch);
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The table always has room for about eight lines of text.
  table_->setMinimumHeight(table_->fontMetrics().height() * 8);
  layout->addWidget(table_);

  auto* buttons = new QHBoxLayout;
  // Each button gets the same text and accessible name, has auto-default off and joins the
  // buttons' row in order.
  auto button = [this, buttons](const QString& text, const QString& name) {
    auto* b = new QPushButton(text, body_);
    b->setAccessibleName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  add_ = button("Add row", "Add row");
  removeRow_ = button("Remove row", "Remove row");
  writeAll_ = button("Write All", "Write All");
  retry_ = button("Retry Failed", "Retry Failed");
  import_ = button("Import Plan", "Import Plan");
  export_ = button("Export Plan", "Export Plan");
  saveReport_ = button("Save Report", "Save Report");
  buttons->addStretch(1);
  layout->addLayout(buttons);

  noLimitNote_ = new QLabel(body_);
  noLimitNote_->setWordWrap(true);
  noLimitNote_->setAccessibleName("noLimit");
  noLimitNote_->hide();
  layout->addWidget(noLimitNote_);

  // The rows take turns on one frequency: a slot of whole minutes each.
  auto* turns = new QHBoxLayout;
  auto* slotLabel = new QLabel("Slot", body_);
  slot_ = new QLineEdit(body_);
  slot_->setAccessibleName("Slot");
  slot_->setAccessibleDescription("min");
  // Wide enough for seven digits.
  slot_->setMaximumWidth(slot_->fontMetrics().horizontalAdvance("0000000"));
  slotLabel->setBuddy(slot_);
  takeTurns_ = new QPushButton("Take Turns", body_);
  takeTurns_->setAccessibleName("Take Turns");
  takeTurns_->setAutoDefault(false);
  turns->addWidget(slotLabel);
  turns->addWidget(slot_);
  turns->addWidget(new QLabel("min", body_));
  turns->addWidget(takeTurns_);
  turns->addStretch(1);
  layout->addLayout(turns);
  connect(takeTurns_, &QPushButton::clicked, this, &EventPanel::TakeTurns);
  // Enter in the Slot field takes turns just as the button does.
  connect(slot_, &QLineEdit::returnPressed, this, &EventPanel::TakeTurns);
  connect(add_, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(removeRow_, &QPushButton::clicked, this, [this] {
    const int current = table_->currentRow();
    // Removes the selected row, or the last one when none is selected; with no rows the index is
    // -1 and RemoveRow refuses it.
    RemoveRow(current >= 0 ? current : static_cast<int>(rows_.size()) - 1);
  });
  connect(writeAll_, &QPushButton::clicked, this, [this] { WriteAll(false); });
  connect(retry_, &QPushButton::clicked, this, [this] { WriteAll(true); });
  connect(export_, &QPushButton::clicked, this, &EventPanel::ExportPlan);
  connect(import_, &QPushButton::clicked, this, &EventPanel::ImportPlan);
  connect(saveReport_, &QPushButton::clicked, this, &EventPanel::SaveReport);

  message_ = new QLabel(body_);
  message_->setWordWrap(true);
  message_->setAccessibleName("Event message");
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(message_);

  timeline_ = new TimelineWidget(body_);
  layout->addWidget(timeline_);
  // With no rows and no outcomes yet, this leaves only Add row, Import Plan, the Slot field and
  // Export's disabled state in effect.
  SetBusy(false);
}

EventPanel::~EventPanel() {
  // Nothing to stop when no run is under way; otherwise the run is told to stop and joined before
  // its thread is deleted.
  if (!thread_) return;
  stop_ = true;
  thread_->wait();
  delete thread_;
}

QString EventPanel::Message() const { return message_->text(); }
int EventPanel::Rows() const { return static_cast<int>(rows_.size()); }

void EventPanel::Say(const QString& text) {
  // The same text is not set twice, so a screen reader is not told it again.
  if (text == message_->text()) return;
  message_->setText(text);
  QAccessibleEvent event(message_, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void EventPanel::AddRow() { AddRow({}); }

void EventPanel::AddRow(const RowSettings& settings) {
  // Rows cannot be added while a run is under way, since the run keeps the plan it started with.
  if (Running()) return;
  const int at = static_cast<int>(rows_.size());
  table_->insertRow(at);
  Row row;
  row.port = new PortComboBox(table_);
  row.port->SetPorts(listPorts_(), false);
  row.port->setEditText(settings.port);
  // The port list is read again each time the box opens, so ports plugged in later appear.
  connect(row.port, &PortComboBox::aboutToOpen, row.port,
          [this, combo = row.port] { combo->SetPorts(listPorts_(), false); });
  // The name's cell also notes what the row writes beyond the columns.
  auto* nameCell = new QWidget(table_);
  auto* nameLayout = new QVBoxLayout(nameCell);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->setSpacing(0);
  row.name = new QLineEdit(
      settings.name.isEmpty() ? QString("beacon %1").arg(at + 1) : settings.name, nameCell);
  nameLayout->addWidget(row.name);
  row.extraJson = settings.extraJson;
  if (!settings.alsoSets.empty()) {
    const QString also = QString::fromStdString(settings.alsoSets);
    row.alsoSets = new QLabel(also, nameCell);
    row.alsoSets->setWordWrap(true);
    row.alsoSets->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameLayout->addWidget(row.alsoSets);
    // Told with the name, as the page describes its name field by the note.
    row.name->setAccessibleDescription(also);
  }
  row.text = new QLineEdit(settings.text, table_);
  row.delay = new QLineEdit(settings.delay, table_);
  // Typing is limited to digits (empty is allowed); text set by an import is not checked by this
  // validator.
  row.delay->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), row.delay));
  row.status = new QLabel(table_);
  row.status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row.progress = new QProgressBar(table_);
  // Progress is kept in thousandths: ShowRow turns 0.4 into 400.
  row.progress->setRange(0, 1000);
  row.progress->setValue(0);
  row.progress->setTextVisible(false);
  row.remove = new QPushButton("Remove", table_);
  row.remove->setAutoDefault(false);
  // The row is found by its button when pressed, because earlier removals shift the indices a
  // captured index would use.
  connect(row.remove, &QPushButton::clicked, this, [this, button = row.remove] {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].remove == button) RemoveRow(static_cast<int>(i));
  });
  for (QLineEdit* edit : {row.name, row.text, row.delay})
    connect(edit, &QLineEdit::textChanged, this, &EventPanel::RefreshTimeline);
  connect(row.port, &QComboBox::currentTextChanged, this, &EventPanel::RefreshTimeline);
  table_->setCellWidget(at, kPort, row.port);
  table_->setCellWidget(at, kName, nameCell);
  table_->setCellWidget(at, kText, row.text);
  table_->setCellWidget(at, kDelay, row.delay);
  table_->setCellWidget(at, kStatus, row.status);
  table_->setCellWidget(at, kProgress, row.progress);
  table_->setCellWidget(at, kRemove, row.remove);
  rows_.push_back(row);
  // A row with a note under its name needs more height than the default.
  if (row.alsoSets) table_->resizeRowToContents(at);
  Renumber();
  SetBusy(false);
  RefreshTimeline();
}

void EventPanel::ClearRows() {
  // Each control is hidden and unnamed before the table deletes it later, as RemoveRow does;
  // numbering, buttons and the message are left to the caller.
  for (const Row& row : rows_)
    for (QWidget* control :
         std::initializer_list<QWidget*>{row.port, row.name, row.alsoSets, row.text, row.delay,
                                         row.status, row.progress, row.remove})
      if (control) {
        control->hide();
        control->setAccessibleName(QString());
      }
  table_->setRowCount(0);
  rows_.clear();
}

void EventPanel::RemoveRow(int index) {
  // Out-of-range indices are ignored, and so is any removal during a run.
  if (Running() || index < 0 || index >= static_cast<int>(rows_.size())) return;
  const Row& gone = rows_[static_cast<std::size_t>(index)];
  // The name is copied now, because `gone` no longer refers to the row once it is erased.
  const QString name = gone.name->text();
  // The table deletes a row's controls later (the Remove pressed is one of
  // them); until then no screen reader may take them for a row still there.
  for (QWidget* control :
       std::initializer_list<QWidget*>{gone.port, gone.name, gone.alsoSets, gone.text, gone.delay,
                                       gone.status, gone.progress, gone.remove}) {
    if (!control) continue;
    control->hide();
    control->setAccessibleName(QString());
  }
  table_->removeRow(index);
  rows_.erase(rows_.begin() + index);
  Renumber();
  SetBusy(false);
  // The focus stays in the table: on the next row's Remove, or Add row.
  if (!rows_.empty())
    rows_[std::min<std::size_t>(static_cast<std::size_t>(index), rows_.size() - 1)]
        .remove->setFocus();
  else
    add_->setFocus();
  // One arg() for all three: a name holding "%3" stays as typed.
  Say(QString("Row %1%2 removed; %3 left")
          .arg(QString::number(index + 1), name.isEmpty() ? QString() : " (" + name + ")",
               QString::number(rows_.size())));
  RefreshTimeline();
}

// Each control is named for a screen reader by its row's number, as the
// page names them.
void EventPanel::Renumber() {
  // Run after every add and remove so the names follow the rows' new positions.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const QString n = QString::number(i + 1);
    const Row& row = rows_[i];
    row.port->setAccessibleName("Port, row " + n);
    row.name->setAccessibleName("Name, row " + n);
    row.text->setAccessibleName("Text, row " + n);
    row.delay->setAccessibleName("Initial Delay, row " + n);
    row.status->setAccessibleName("Status, row " + n);
    row.progress->setAccessibleName("Progress, row " + n);
    row.remove->setAccessibleName("Remove row " + n);
  }
}

void EventPanel::SetBusy(bool busy) {
  const bool none = rows_.empty();
  add_->setEnabled(!busy);
  removeRow_->setEnabled(!busy && !none);
  writeAll_->setEnabled(!busy && !none);
  retry_->setEnabled(!busy && !lastOutcomes_.empty());
  // Export stays usable during a run, as it only reads the rows.
  export_->setEnabled(!none);
  import_->setEnabled(!busy);
  saveReport_->setEnabled(!busy && !lastOutcomes_.empty());
  slot_->setEnabled(!busy);
  takeTurns_->setEnabled(!busy && !none);
  // Status and progress are left enabled so a run's updates stay readable.
  for (const Row& row : rows_)
    for (QWidget* control :
         std::initializer_list<QWidget*>{row.port, row.name, row.text, row.delay, row.remove})
      control->setEnabled(!busy);
}

// Each entry's "set" starts from the row's extra JSON, then the Text and Initial Delay columns
// override its Morse text and delay when not empty; only the first row without a port is named in
// `error`, and that row's entry has no "port".
std::string EventPanel::PlanText(const std::string& baseJson, std::string& error) const {
  Json plan;
  plan["base"] = Json::parse(baseJson);
  if (noLimit_) plan["noLimit"] = true;
  Json beacons = Json::array();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    Json entry;
    entry["name"] = row.name->text().toStdString();
    const QString port = row.port->PortPath();
    if (port.isEmpty() && error.empty())
      error = "row " + std::to_string(i + 1) + ": choose the port it is written on";
    if (!port.isEmpty()) entry["port"] = port.toStdString();
    Json set = Json::parse(row.extraJson);
    if (!row.text->text().isEmpty()) set["morseText"] = row.text->text().toStdString();
    const QString delay = row.delay->text();
    bool number = false;
    // A delay of "30" is stored as the number 30; "99999999999" overflows toInt and is stored as
    // the text typed.
    const int value = delay.toInt(&number);
    // Text the fleet does not take as a number is handed on as typed, for
    // its refusal to name.
    if (!delay.isEmpty()) {
      if (number)
        set["initialDelay"] = value;
      else
        set["initialDelay"] = delay.toStdString();
    }
    entry["set"] = set;
    beacons.push_back(entry);
  }
  plan["beacons"] = beacons;
  // Indented by two spaces; bytes that are not valid UTF-8 are replaced rather than thrown on.
  return plan.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The form is checked first, so a form refusal is given even when rows also lack ports.
std::optional<std::string> EventPanel::CurrentPlan(QString& why) const {
  std::string refusal;
  const std::optional<std::string> base = EventBaseJson(form_(), FormCapacities::Window(), refusal);
  if (!base) {
    // Write Config's own sentence, which says that nothing was written.
    why = QString::fromLatin1(refusal.data(), static_cast<qsizetype>(refusal.size()));
    return std::nullopt;
  }
  std::string error;
  std::string text = PlanText(*base, error);
  if (!error.empty()) {
    why = QString::fromStdString("Nothing was written: " + error);
    return std::nullopt;
  }
  return text;
}

// Ports play no part in turns, so a port error is dropped; when the form is refused, an empty base
// is used and the refusal is passed on for the turns' message to carry.
bool EventPanel::TakeTurns() {
  if (Running()) return false;
  std::string refusal;
  const std::optional<std::string> base = EventBaseJson(form_(), FormCapacities::Window(), refusal);
  std::string unused;
  const fleet::TurnsTaken turns = fleet::TakeTurnsOnRows(
      slot_->text().toStdString(), PlanText(base ? *base : "{}", unused), base ? "" : refusal);
  if (turns.taken) {
    // The form's Loop Time becomes the turns' loop length, and each row (up to the shorter of the
    // two counts) gets its delay.
    FormSnapshot form = form_();
    form.Text(FormField::LoopTime) = std::to_string(turns.loopSeconds);
    showForm_(form, FormParts::Texts);
    for (std::size_t i = 0; i < rows_.size() && i < turns.delays.size(); ++i)
      rows_[i].delay->setText(QString::number(turns.delays[i]));
  }
  // The form's refusal is Latin-1, as the form's own text; the rest UTF-8.
  Say(base ? QString::fromStdString(turns.message)
           : QString::fromLatin1(turns.message.data(),
                                 static_cast<qsizetype>(turns.message.size())));
  return turns.taken;
}

// Checks in order: the plan from rows and form, the fleet's reading of it, a usable backup folder,
// then for Retry that the plan is unchanged; the first failure is said and nothing is written.
void EventPanel::WriteAll(bool retry) {
  if (Running() || rows_.empty()) return;
  QString why;
  const std::optional<std::string> text = CurrentPlan(why);
  if (!text) {
    Say(why);
    return;
  }
  // The plan is checked by the fleet's own rules, as `larkbeam fleet` checks
  // one; its words name the row's entry.
  auto plan = std::make_shared<fleet::FleetPlan>();
  std::string error;
  fleet::FleetRunOptions options;
  options.backup = true;
  if (!fleet::ReadFleetPlan(*text, "", false, *plan, error)) {
    why = QString::fromStdString(error);
  } else {
    // As the command-line fleet: a folder that can never hold the backups
    // is found before any beacon is touched.
    const UsableFolder backups = UsableBackupFolder();
    options.backupFolder = backups.folder;
    if (backups.folder.empty())
      why = QString::fromStdString("cannot keep a backup: " + backups.error);
  }
  // The fingerprint is only taken of a plan that was read, and is empty otherwise.
  const std::string digest = why.isEmpty() ? fleet::PlanDigest(*plan) : std::string();
  if (why.isEmpty() && retry && digest != lastDigest_)
    why = "the rows or the form have changed since the last run: Write All writes them";
  if (!why.isEmpty()) {
    Say("Nothing was written: " + why);
    return;
  }
  // The message and every row's status and progress are cleared before the run starts.
  Say(QString());
  for (const Row& row : rows_) {
    row.status->clear();
    row.progress->setValue(0);
  }
  stop_ = false;
  // A fresh Write All passes no earlier outcomes to the run.
  std::vector<fleet::BeaconOutcome> earlier = retry ? lastOutcomes_ : decltype(lastOutcomes_){};
  SetBusy(true);
  // The run keeps the plan it was started with: rows edited meanwhile wait
  // (they are disabled) and are not part of it.
  thread_ = QThread::create([this, plan, options = std::move(options), earlier = std::move(earlier),
                             digest]() mutable {
    WindowEventFrontEnd frontEnd(
        [this](std::size_t beacon, const std::string& status, double progress) {
          const QString shown =
              QString::fromLatin1(status.data(), static_cast<qsizetype>(status.size()));
          PostQueued(this, [this, beacon, shown, progress] { ShowRow(beacon, shown, progress); });
        },
        stop_);
    fleet::FleetRun run(*plan, std::move(options));
    run.CarryOver(earlier);
    run.Run(frontEnd);
    // The outcomes and the fingerprint go back to the window's thread for Finished.
    PostQueued(this, [this, outcomes = run.Outcomes(), digest]() mutable {
      Finished(std::move(outcomes), digest);
    });
  });
  thread_->setObjectName("larkbeam-event");
  thread_->start();
}

void EventPanel::ShowRow(std::size_t beacon, const QString& status, double progress) {
  // An index without a row is ignored.
  if (beacon >= rows_.size()) return;
  const Row& row = rows_[beacon];
  // The description is changed, and a screen reader told, only when the status text changes, not
  // on every progress step.
  if (row.status->text() != status) {
    row.status->setText(status);
    row.status->setToolTip(status);
    // The name says which row; the status itself is told as its description.
    row.status->setAccessibleDescription(status);
    QAccessibleEvent event(row.status, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
  row.progress->setValue(static_cast<int>(progress * 1000));
}

void EventPanel::Finished(std::vector<fleet::BeaconOutcome> outcomes, std::string digest) {
  // The queued call may arrive before the thread has fully returned, so it is joined before it is
  // deleted.
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  // A verified row's bar is filled; any other keeps the progress it had reached.
  for (std::size_t i = 0; i < outcomes.size() && i < rows_.size(); ++i) {
    ShowRow(i, RowText(outcomes[i]),
            outcomes[i].result == fleet::BeaconResult::Verified
                ? 1.0
                : rows_[i].progress->value() / 1000.0);
  }
  Say(Summary(outcomes));
  // Stored only now, which is what enables Retry Failed and Save Report in SetBusy.
  lastOutcomes_ = std::move(outcomes);
  lastDigest_ = std::move(digest);
  SetBusy(false);
  emit runEnded();
}

void EventPanel::FormChanged() { RefreshTimeline(); }

void EventPanel::RefreshTimeline() {
  // Nothing is drawn while the Event area is folded.
  if (!body_->isVisible()) return;
  fleet::FleetPlan plan;
  std::string error;
  // The on-air model needs no ports: a row still without one is drawn too.
  std::optional<std::string> text;
  {
    std::string refusal;
    const std::optional<std::string> base =
        EventBaseJson(form_(), FormCapacities::Window(), refusal);
    // The port error from PlanText is not used here; a plan the fleet cannot read, or a refused
    // form, clears the timeline.
    if (base) text = PlanText(*base, error);
  }
  if (text && fleet::ReadFleetPlan(*text, "", true, plan, error))
    timeline_->Show(plan);
  else
    timeline_->Clear();
}

}  // namespace larkbeam::ui
