// The window's "Event" area: a table of beacons, each with its port, name,
// Morse text and Initial Delay (every other field from the form), written
// all at once by the fleet's run on a thread of its own, with each row's
// status and progress shown live and a result per row at the end, as the
// page's Event section and `larkbeam fleet` do. Take Turns gives the rows
// slots of the Slot field's minutes; plans of `larkbeam fleet` are imported
// and exported, and the last run's report saved.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/FleetReport.h"
#include "serial/PortList.h"
#include "ui/FormSnapshot.h"
#include "ui/FormTransfer.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class QToolButton;

namespace larkbeam::fleet {
struct FleetPlan;
}

namespace larkbeam::ui {

class PortComboBox;
class TimelineWidget;

class EventPanel : public QWidget {
  Q_OBJECT

 public:
  using FormShower = std::function<void(const FormSnapshot&, FormParts)>;
  // Asks the shell whether the form may change now; `done` gets true, on the
  // window's thread, when a transfer under way refuses it (the shell then
  // shows its busy notice).
  using FormGate = std::function<void(std::function<void(bool refused)> done)>;

  // `form`: the form as it stands; `showForm`: shows parts of a snapshot in
  // the form (an imported plan's base, the turns' Loop Time); `listPorts`:
  // the ports the window lists.
  EventPanel(std::function<FormSnapshot()> form, FormShower showForm,
             std::function<std::vector<PortInfo>()> listPorts, QWidget* parent = nullptr);
  // A run under way is asked to stop: writes under way finish and are
  // verified first, and nothing new starts.
  ~EventPanel() override;

  bool Running() const { return thread_ != nullptr; }
  // The message line under the table.
  QString Message() const;
  int Rows() const;
  // The form changed: the timeline follows it.
  void FormChanged();
  // Import Plan asks `gate` before it changes the form: a read that ends
  // after an import would otherwise fill the form over the plan's base.
  void SetFormGate(FormGate gate) { formGate_ = std::move(gate); }

 signals:
  // A run has ended and its results are shown.
  void runEnded();

 private:
  struct Row {
    PortComboBox* port = nullptr;
    QLineEdit* name = nullptr;
    // What an imported plan's entry sets beyond the table's columns (a JSON
    // object, written with the row), and its note under the name.
    std::string extraJson = "{}";
    QLabel* alsoSets = nullptr;
    QLineEdit* text = nullptr;
    QLineEdit* delay = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* remove = nullptr;
  };

  // What a new row starts with (an imported plan's entry).
  struct RowSettings {
    QString port, name, text, delay;
    std::string extraJson = "{}";
    std::string alsoSets;
  };

  void AddRow();
  void AddRow(const RowSettings& settings);
  // Every row gone, nothing said (an imported plan replaces them).
  void ClearRows();
  void RemoveRow(int index);
  void Renumber();
  void Say(const QString& text);
  void SetBusy(bool busy);
  // The plan of the rows over `baseJson` (the form's record), in the
  // fleet's JSON; `error` names a row without a port.
  std::string PlanText(const std::string& baseJson, std::string& error) const;
  // The plan as the rows and the form give it now; nothing with `why`.
  std::optional<std::string> CurrentPlan(QString& why) const;
  void WriteAll(bool retry);
  // Gives each row its slot (fleet/TurnsTaken.h); true when taken.
  bool TakeTurns();
  // Saves the plan of `larkbeam fleet` the rows and the form make.
  void ExportPlan();
  // Asks for a plan file and reads it into the form and the rows.
  void ImportPlan();
  void ImportPlanFile(const QString& path);
  // The plan read, shown once the shell lets the form change.
  void ShowPlan(const std::string& fileName, const fleet::FleetPlan& plan,
                const BeaconConfig& base);
  // Saves the last run's report, as `larkbeam fleet --report` writes one.
  void SaveReport();
  // A save dialog for `title` proposing `name`; `text` is written to the
  // chosen file and `saved`/`failed` said (the error follows `failed`).
  void SaveText(const QString& title, const QString& name, const std::string& text,
                const QString& saved, const QString& failed);
  void ShowNoLimit(bool noLimit);
  void ShowRow(std::size_t beacon, const QString& status, double progress);
  void Finished(std::vector<fleet::BeaconOutcome> outcomes, std::string digest);
  void RefreshTimeline();

  std::function<FormSnapshot()> form_;
  FormShower showForm_;
  FormGate formGate_;
  std::function<std::vector<PortInfo>()> listPorts_;
  QToolButton* toggle_ = nullptr;
  QWidget* body_ = nullptr;
  QTableWidget* table_ = nullptr;
  std::vector<Row> rows_;
  QPushButton* add_ = nullptr;
  QPushButton* removeRow_ = nullptr;
  QPushButton* writeAll_ = nullptr;
  QPushButton* retry_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* saveReport_ = nullptr;
  QLineEdit* slot_ = nullptr;
  QPushButton* takeTurns_ = nullptr;
  QLabel* noLimitNote_ = nullptr;
  QLabel* message_ = nullptr;
  TimelineWidget* timeline_ = nullptr;
  QThread* thread_ = nullptr;
  std::atomic<bool> stop_{false};
  // An imported plan's "noLimit": written with every row, and shown.
  bool noLimit_ = false;
  // The last run's outcomes and its plan's fingerprint, for Retry Failed.
  std::vector<fleet::BeaconOutcome> lastOutcomes_;
  std::string lastDigest_;
};

}  // namespace larkbeam::ui
