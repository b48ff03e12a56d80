// The Event area's files (see EventPanel.h): plans of `larkbeam fleet`
// imported into the form and the rows and exported from them, and the last
// run's report saved, each through the window's own file dialogs.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <nlohmann/json.hpp>

#include "fleet/EventImport.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"
#include "ui/EventBase.h"
#include "ui/qt/EventPanel.h"

namespace larkbeam::ui {

namespace {

using Json = nlohmann::ordered_json;

// Why a plan is not imported while a transfer is under way, as the page says.
constexpr std::string_view kFormBusy = "the form is busy";

// An entry's set as a row takes it: its Morse text and Initial Delay into
// their columns, the rest kept as the row's own.
void SplitSet(const std::string& setJson, QString& text, QString& delay, std::string& extra) {
  Json set = Json::parse(setJson, nullptr, false);
  if (set.is_discarded() || !set.is_object()) set = Json::object();
  if (set.contains("morseText") && set["morseText"].is_string())
    text = QString::fromStdString(set["morseText"].get<std::string>());
  if (set.contains("initialDelay")) delay = QString::fromStdString(set["initialDelay"].dump());
  set.erase("morseText");
  set.erase("initialDelay");
  extra = set.dump();
}

}  // namespace

void EventPanel::ExportPlan() {
  std::string refusal;
  const std::optional<std::string> base = EventBaseJson(form_(), FormCapacities::Window(), refusal);
  if (!base) {
    QString why = QString::fromLatin1(refusal.data(), static_cast<qsizetype>(refusal.size()));
    why.replace(QRegularExpression("nothing was written$"), "the plan was not exported");
    Say(why);
    return;
  }
  // A row still without a port is exported without one, as the page does.
  std::string unused;
  SaveText("Export Plan", "plan.json", PlanText(*base, unused) + "\n", "Plan exported to ",
           "The plan was not exported: ");
}

void EventPanel::ImportPlan() {
  if (Running()) return;
  auto* dialog = new QFileDialog(this, "Import Plan");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({"Plans (*.json)", "All files (*)"});
  connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) ImportPlanFile(files.first());
  });
  dialog->open();
}

void EventPanel::ImportPlanFile(const QString& path) {
  if (Running()) return;
  const std::string name = QFileInfo(path).fileName().toStdString();
  const auto refuse = [&](const std::string& why) {
    Say(QString::fromStdString(fleet::PlanNotImportedText(name, why)));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(file.errorString().toStdString());
    return;
  }
  // A file far larger than any plan is not read at all.
  if (const std::string tooLarge = fleet::PlanSizeRefusal(static_cast<std::uint64_t>(file.size()));
      !tooLarge.empty()) {
    refuse(tooLarge);
    return;
  }
  const QByteArray bytes = file.readAll();
  // Read by the fleet's own rules, as `larkbeam fleet` reads it: a "from"
  // file is taken from beside the plan.
  fleet::FleetPlan plan;
  std::string error;
  BeaconConfig base;
  fleet::FleetEntry none;
  none.setJson = "{}";
  if (!fleet::ReadFleetPlan(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())),
                            QFile::encodeName(path).toStdString(), false, plan, error) ||
      !fleet::BuildEntryConfig(plan, none, plan.fromGeneration, base, error)) {
    refuse(error);
    return;
  }
  if (!formGate_) {
    ShowPlan(name, plan, base);
    return;
  }
  // The plan is shown only when no transfer is under way, as the shell
  // decides on its own thread; a run started meanwhile refuses it too.
  formGate_([this, name, plan = std::move(plan), base](bool refused) {
    if (refused || Running())
      Say(QString::fromStdString(fleet::PlanNotImportedText(name, kFormBusy)));
    else
      ShowPlan(name, plan, base);
  });
}

void EventPanel::ShowPlan(const std::string& name, const fleet::FleetPlan& plan,
                          const BeaconConfig& base) {
  FormSnapshot form = form_();
  FillForm(form, base);
  showForm_(form, FormParts::Values);
  ShowNoLimit(plan.noLimit);
  lastOutcomes_.clear();
  lastDigest_.clear();
  ClearRows();
  for (const fleet::FleetEntry& entry : plan.beacons) {
    RowSettings row;
    row.port = QString::fromStdString(entry.port);
    row.name = QString::fromStdString(entry.name);
    SplitSet(entry.setJson, row.text, row.delay, row.extraJson);
    row.alsoSets = fleet::AlsoSetsText(entry.setJson);
    AddRow(row);
  }
  SetBusy(false);
  Say(QString::fromStdString(fleet::PlanImportedText(name, plan.beacons.size())));
  // The plan's turns become the form's Loop Time and each row's delay.
  if (plan.slotMinutes != 0) {
    slot_->setText(QString::number(plan.slotMinutes));
    TakeTurns();
  }
}

void EventPanel::ShowNoLimit(bool noLimit) {
  noLimit_ = noLimit;
  noLimitNote_->setText(QString::fromStdString(fleet::NoLimitNote()));
  noLimitNote_->setVisible(noLimit);
}

void EventPanel::SaveReport() {
  if (Running() || lastOutcomes_.empty()) return;
  SaveText("Save Report", "report.json", fleet::FleetReportJson(lastOutcomes_, lastDigest_) + "\n",
           "Report saved to ", "The report was not saved: ");
}

void EventPanel::SaveText(const QString& title, const QString& name, const std::string& text,
                          const QString& saved, const QString& failed) {
  auto* dialog = new QFileDialog(this, title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilter("JSON files (*.json)");
  dialog->setDefaultSuffix("json");
  dialog->selectFile(name);
  connect(dialog, &QFileDialog::finished, this, [this, dialog, text, saved, failed](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty()) return;
    QSaveFile file(files.first());
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
            static_cast<qint64>(text.size()) &&
        file.commit())
      Say(saved + files.first());
    else
      Say(failed + file.errorString());
  });
  dialog->open();
}

}  // namespace larkbeam::ui
