// The window's Event area against several larkbeam-sim beacons on pseudo-
// terminals, in-process on Qt's offscreen platform: an event written all at
// once through the fleet's run (each beacon then holds its own text and
// delay, judged with the tests' own layout model), refusals that write
// nothing, the table and timeline as a screen reader finds them, and the
// plan it exports. Each
// function is its own ctest entry.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "GuiSupport.h"
#include "LayoutModel.h"
#include "ui/ControlIds.h"
#include "ui/qt/EventPanel.h"

using namespace larkbeam;
using namespace larkbeam::ui;
using namespace larkbeam::ui::test;
using larkbeam::test::SimConfig;
using larkbeam::test::SimHarness;

namespace {

// The window's control that assistive technology names `name`, as a screen
// reader finds it; null when there is none.
template <class T = QWidget>
T* Named(QWidget& root, const QString& name) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    if (accessible && accessible->text(QAccessible::Name) == name) return qobject_cast<T*>(w);
  }
  return nullptr;
}

QString AccessibleName(QWidget* w) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

bool StartSim(SimHarness& sim) {
  if (sim.Start()) return true;
  qWarning("larkbeam-sim: %s", sim.Error().c_str());
  return false;
}

// The write commands (ESC D) the sim received.
int WriteCommands(const SimHarness& sim) {
  const auto in = sim.Received();
  int writes = 0;
  for (std::size_t i = 0; i + 1 < in.size(); ++i) writes += in[i] == 0x1B && in[i + 1] == 'D';
  return writes;
}

struct RowSettings {
  QString port, name, text, delay;
};

// The event area as a user gets to it: unfolded, one row per entry filled in
// by typing (the port typed into its list, as any path may be).
class Event {
 public:
  explicit Event(Program& p) : p_(p), w_(p.Window()) {}

  bool Open() {
    auto* toggle = Named<QToolButton>(w_, "Event");
    if (!toggle) return false;
    QTest::mouseClick(toggle, Qt::LeftButton);
    return Named(w_, "Beacons") && Named(w_, "Beacons")->isVisible();
  }

  void Press(const QString& name) {
    auto* button = Named<QPushButton>(w_, name);
    QVERIFY2(button, qPrintable("no button named " + name));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  void Fill(int n, const RowSettings& row) {
    const QString r = QString::number(n);
    auto* port = Named<QComboBox>(w_, "Port, row " + r);
    QVERIFY2(port, qPrintable("no port for row " + r));
    port->setEditText(row.port);
    Type("Name, row " + r, row.name);
    Type("Text, row " + r, row.text);
    Type("Initial Delay, row " + r, row.delay);
  }

  void Type(const QString& name, const QString& text) {
    auto* edit = Named<QLineEdit>(w_, name);
    QVERIFY2(edit, qPrintable("no field named " + name));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  // A row's status as a screen reader tells it.
  QString Status(int n) {
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(Named(w_, "Status, row " + QString::number(n)));
    return status ? status->text(QAccessible::Description) : QString();
  }
  QString Message() { return w_.Event()->Message(); }

 private:
  Program& p_;
  MainWindow& w_;
};

}  // namespace

class EventWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void anEventIsWrittenToEveryBeaconAtOnce() {
    SimHarness sims[] = {SimHarness(SimConfig().Generation(2).WithEeprom()),
                         SimHarness(SimConfig().Generation(2).WithEeprom()),
                         SimHarness(SimConfig().Generation(2).WithEeprom())};
    for (SimHarness& sim : sims) QVERIFY(StartSim(sim));
    const RowSettings rows[] = {
        {QString::fromStdString(sims[0].DevicePath()), "fox1", " MOE ", "0"},
        {QString::fromStdString(sims[1].DevicePath()), "fox2", " MOI ", "7"},
        {QString::fromStdString(sims[2].DevicePath()), "fox3", " MOS ", "42"},
    };
    // Backups go to a folder of this test's own, to be counted.
    QTemporaryDir state;
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const auto restoreState = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    Program p;
    QVERIFY(p.Started());
    // A field every beacon shares comes from the form.
    p.Type(IDC_LOOP_TIME, "75");
    Event event(p);
    QVERIFY(event.Open());
    for (int n = 1; n <= 3; ++n) {
      event.Press("Add row");
      event.Fill(n, rows[n - 1]);
    }

    // The window's own thread keeps turning while the beacons are written:
    // a timer on it ticks while the run is under way.
    EventPanel* panel = p.Window().Event();
    int ticksDuringRun = 0;
    bool statusSeen = false;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (!panel->Running()) return;
      ++ticksDuringRun;
      statusSeen = statusSeen || !event.Status(1).isEmpty();
    });
    probe.start();
    QSignalSpy ended(panel, &EventPanel::runEnded);
    event.Press("Write All");
    QVERIFY2(WaitUntil([&] { return ended.count() == 1; }, 150000), qPrintable(event.Message()));
    probe.stop();
    QVERIFY2(ticksDuringRun > 0, "the window's thread did not turn during the run");
    QVERIFY2(statusSeen, "no live status in a row during the run");

    QVERIFY2(event.Message().startsWith("3 of 3 beacons verified"), qPrintable(event.Message()));
    for (int n = 1; n <= 3; ++n) {
      QVERIFY2(event.Status(n).startsWith("verified: "), qPrintable(event.Status(n)));
      auto* progress = Named<QProgressBar>(p.Window(), "Progress, row " + QString::number(n));
      QVERIFY(progress);
      QCOMPARE(progress->value(), progress->maximum());
    }
    for (int i = 0; i < 3; ++i) {
      const auto stored = sims[i].ReadEeprom();
      QVERIFY(stored.has_value());
      const BeaconConfig held = larkbeam::test::model::Decode(2, *stored);
      QCOMPARE(QString::fromLatin1(held.morseText.c_str()), rows[i].text);
      QCOMPARE(held.initialDelay, rows[i].delay.toInt());
      QCOMPARE(held.loopTime, 75);
      QCOMPARE(WriteCommands(sims[i]), 1);
    }
    // Each beacon's configuration was kept before it was written, where the
    // command-line tool keeps its backups.
    const QDir backups(state.filePath("larkbeam/backups"));
    QCOMPARE(backups.entryList({"*.lb1"}, QDir::Files).size(), 3);

    // Retry Failed reads back the beacons verified last time and leaves
    // those that still hold the plan alone.
    event.Press("Retry Failed");
    QVERIFY2(WaitUntil([&] { return ended.count() == 2; }, 150000), qPrintable(event.Message()));
    QVERIFY2(event.Message().startsWith("3 of 3 beacons verified"), qPrintable(event.Message()));
    for (int n = 1; n <= 3; ++n)
      QVERIFY2(event.Status(n).contains("already holds this plan's configuration"),
               qPrintable(event.Status(n)));
    for (const SimHarness& sim : sims) QCOMPARE(WriteCommands(sim), 1);
  }

  // Closing the program while the beacons are written lets every write under
  // way finish and be verified: none is left half written.
  void closingDuringAnEventLetsTheWritesFinish() {
    SimHarness first(SimConfig().Generation(2).WithEeprom());
    SimHarness second(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(first));
    QVERIFY(StartSim(second));
    Program p;
    QVERIFY(p.Started());
    Event event(p);
    QVERIFY(event.Open());
    event.Press("Add row");
    event.Press("Add row");
    event.Fill(1, {QString::fromStdString(first.DevicePath()), "fox1", " MOE ", "3"});
    event.Fill(2, {QString::fromStdString(second.DevicePath()), "fox2", " MOI ", "4"});
    event.Press("Write All");
    QVERIFY2(WaitUntil(
                 [&] {
                   return event.Status(1).startsWith("Writing Config : *") &&
                          event.Status(2).startsWith("Writing Config : *");
                 },
                 60000),
             qPrintable(event.Status(1) + " / " + event.Status(2)));
    p.Stop();
    const std::pair<SimHarness*, const char*> held[] = {{&first, " MOE "}, {&second, " MOI "}};
    for (const auto& [sim, text] : held) {
      const auto stored = sim->ReadEeprom();
      QVERIFY(stored.has_value());
      QCOMPARE(larkbeam::test::model::Decode(2, *stored).morseText, std::string(text));
    }
  }

  // A plan the fleet refuses, or a form whose typed text Write Config
  // refuses, writes nothing to any beacon and says why under the table.
  void aRefusedEventWritesNothing_data() {
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<bool>("samePort");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<bool>("secondPort");
    QTest::addColumn<QString>("said");
    QTest::newRow("two rows on one port")
        << "" << true << " MOI " << true << "is already used by beacons[0] (\"fox1\")";
    QTest::newRow("one text twice, in another case and spacing")
        << "" << false << "moe" << true << "would write the same Morse text";
    QTest::newRow("a row without a port")
        << "" << false << " MOI " << false << "row 2: choose the port it is written on";
    QTest::newRow("the form's typed text")
        << "-1.5x" << false << " MOI " << true << "Calibration: \"-1.5x\" is not a number";
  }
  void aRefusedEventWritesNothing() {
    QFETCH(QString, calibration);
    QFETCH(bool, samePort);
    QFETCH(QString, secondText);
    QFETCH(bool, secondPort);
    QFETCH(QString, said);
    SimHarness first(SimConfig().Generation(2).WithEeprom());
    SimHarness second(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(first));
    QVERIFY(StartSim(second));
    Program p;
    QVERIFY(p.Started());
    if (!calibration.isEmpty()) p.Type(IDC_CALIBRATION, calibration);
    Event event(p);
    QVERIFY(event.Open());
    event.Press("Add row");
    event.Press("Add row");
    const QString port1 = QString::fromStdString(first.DevicePath());
    const QString port2 = QString::fromStdString(second.DevicePath());
    event.Fill(1, {port1, "fox1", " MOE ", "0"});
    event.Fill(2, {secondPort ? (samePort ? port1 : port2) : QString(), "fox2", secondText, "1"});
    event.Press("Write All");
    QVERIFY2(WaitUntil([&] { return !event.Message().isEmpty(); }, 10000), "no message");
    QVERIFY2(event.Message().contains(said), qPrintable(event.Message()));
    QVERIFY2(event.Message().contains("othing was written"), qPrintable(event.Message()));
    QVERIFY(!p.Window().Event()->Running());
    p.Settle(500);
    QCOMPARE(WriteCommands(first), 0);
    QCOMPARE(WriteCommands(second), 0);
    QVERIFY(first.Received().empty());
  }

  // Every control of the table is named by its row for a screen reader;
  // removing a row renames those after it. The timeline names its lanes
  // and lists two beacons on air together in the command line's words, and
  // the rows and form export as a plan the command-line tool takes.
  void theTableAndTimelineAreNamedForAScreenReader() {
    Program p;
    QVERIFY(p.Started());
    MainWindow& w = p.Window();
    Event event(p);
    QVERIFY(event.Open());
    for (int i = 0; i < 3; ++i) event.Press("Add row");
    const QStringList kinds = {"Port, row ",          "Name, row ",   "Text, row ",
                               "Initial Delay, row ", "Status, row ", "Progress, row ",
                               "Remove row "};
    for (int n = 1; n <= 3; ++n)
      for (const QString& kind : kinds)
        QVERIFY2(Named(w, kind + QString::number(n)), qPrintable(kind + QString::number(n)));
    for (int n = 1; n <= 3; ++n) {
      event.Fill(n, {QString("/dev/ttyFOX%1").arg(n), QString("fox%1").arg(n),
                     QString(" MO%1 ").arg(n), "0"});
    }

    // All three start at once on one frequency: on air together.
    QVERIFY2(WaitUntil([&] { return Named(w, "Lane 3, fox3") != nullptr; }, 5000), "no lanes");
    auto* warnings = Named<QLabel>(w, "On-air warnings");
    QVERIFY(warnings);
    QVERIFY2(warnings->text().contains(
                 "beacons[0] (\"fox1\") and beacons[1] (\"fox2\") are on air together on"),
             qPrintable(warnings->text()));
    QAccessibleInterface* lane = QAccessible::queryAccessibleInterface(Named(w, "Lane 1, fox1"));
    QVERIFY(lane);
    QVERIFY2(lane->text(QAccessible::Description).contains("on air together"),
             qPrintable(lane->text(QAccessible::Description)));

    // Taking turns (a loop of three minutes, a minute each): no warning, and
    // no lane on air with another.
    p.Type(IDC_LOOP_TIME, "180");
    event.Type("Initial Delay, row 2", "1");
    event.Type("Initial Delay, row 3", "2");
    QVERIFY2(WaitUntil([&] { return warnings->text().isEmpty(); }, 5000),
             qPrintable(warnings->text()));
    lane = QAccessible::queryAccessibleInterface(Named(w, "Lane 2, fox2"));
    QVERIFY(lane);
    QVERIFY2(!lane->text(QAccessible::Description).contains("together"),
             qPrintable(lane->text(QAccessible::Description)));

    // Export Plan saves the plan of `larkbeam fleet`: the form as its base,
    // each row as a beacon; the command-line tool takes it.
    QTemporaryDir tmp;
    const QString planPath = tmp.filePath("event.json");
    event.Press("Export Plan");
    QFileDialog* dialog = nullptr;
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    auto* fileName = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(fileName);
    fileName->setText(planPath);
    static_cast<QDialog*>(dialog)->accept();
    QVERIFY2(WaitUntil([&] { return QFile::exists(planPath); }, 10000), "no plan saved");
    const QJsonObject plan =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(planPath.toStdString())))
            .object();
    QCOMPARE(plan["base"].toObject()["loopTime"].toInt(), 180);
    const QJsonArray beacons = plan["beacons"].toArray();
    QCOMPARE(beacons.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QJsonObject beacon = beacons[i].toObject();
      QCOMPARE(beacon["name"].toString(), QString("fox%1").arg(i + 1));
      QCOMPARE(beacon["port"].toString(), QString("/dev/ttyFOX%1").arg(i + 1));
      QCOMPARE(beacon["set"].toObject()["morseText"].toString(), QString(" MO%1 ").arg(i + 1));
      QCOMPARE(beacon["set"].toObject()["initialDelay"].toInt(), i);
    }
    const auto checked = larkbeam::test::RunProcess(
        {larkbeam::test::kLarkbeamBin, "fleet", "--check", planPath.toStdString()});
    QVERIFY2(checked.exitCode == 0, checked.err.c_str());

    // Removing row 1 renumbers the rest; the focus stays in the table.
    event.Press("Remove row 1");
    QCOMPARE(w.Event()->Rows(), 2);
    QVERIFY(!Named(w, "Name, row 3"));
    auto* name = Named<QLineEdit>(w, "Name, row 1");
    QVERIFY(name);
    QCOMPARE(name->text(), QString("fox2"));
    QCOMPARE(AccessibleName(QApplication::focusWidget()), QString("Remove row 1"));
    QVERIFY2(event.Message().startsWith("Row 1 (fox1) removed"), qPrintable(event.Message()));
  }
};

QTEST_MAIN(EventWindowTest)
#include "EventWindowTest.moc"
