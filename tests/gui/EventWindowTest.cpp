// The window's Event area against several larkbeam-sim beacons on pseudo-
// terminals, in-process on Qt's offscreen platform: an event written all at
// once through the fleet's run (each beacon then holds its own text and
// delay, judged with the tests' own layout model), refusals that write
// nothing, the table and timeline as a screen reader finds them, the plan
// it exports and imports, the report it saves, and the rows taking turns.
// Each function is its own ctest entry.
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

// The window's control of type T that assistive technology names `name`,
// as a screen reader finds it (a label is named as the field it labels);
// null when there is none.
template <class T = QWidget>
T* Named(QWidget& root, const QString& name) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    auto* control = qobject_cast<T*>(w);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    if (control && accessible && accessible->text(QAccessible::Name) == name) return control;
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
  QString Text(const QString& name) {
    auto* edit = Named<QLineEdit>(w_, name);
    return edit ? edit->text() : QString("(no field named %1)").arg(name);
  }

  // Presses `button` and answers the file dialog it opens with `path`.
  void ChooseFile(const QString& button, const QString& path) {
    Press(button);
    QFileDialog* dialog = nullptr;
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    auto* fileName = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(fileName);
    fileName->setText(path);
    static_cast<QDialog*>(dialog)->accept();
  }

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

  // A fox hunt of three takes turns of a minute each: the form's Loop Time
  // and each row's Initial Delay are given, no lane shares the air, and each
  // beacon then holds its slot; the saved report is the command line's.
  void takingTurnsGivesEachBeaconItsSlot() {
    SimHarness sims[] = {SimHarness(SimConfig().Generation(2).WithEeprom()),
                         SimHarness(SimConfig().Generation(2).WithEeprom()),
                         SimHarness(SimConfig().Generation(2).WithEeprom())};
    for (SimHarness& sim : sims) QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    MainWindow& w = p.Window();
    // A short transmission: no pre-tones delay, five seconds of tones.
    p.Type(IDC_PRE_TONES_DELAY, "0");
    p.Type(IDC_TONES_DURATION, "5");
    p.Type(IDC_LOOP_TIME, "75");
    Event event(p);
    QVERIFY(event.Open());
    const QString texts[] = {" MOE ", " MOI ", " MOS "};
    for (int n = 1; n <= 3; ++n) {
      event.Press("Add row");
      // Equal delays put all three on air together until the turns part them.
      event.Fill(n, {QString::fromStdString(sims[n - 1].DevicePath()), QString("fox%1").arg(n),
                     texts[n - 1], "4"});
    }
    auto* warnings = Named<QLabel>(w, "On-air warnings");
    QVERIFY(warnings);
    QVERIFY2(WaitUntil([&] { return warnings->text().contains("on air together"); }, 5000),
             qPrintable(warnings->text()));

    event.Type("Slot", "1");
    event.Press("Take Turns");
    QVERIFY2(event.Message().startsWith(
                 QString::fromUtf8("Turns taken: a loop of 3 \u00d7 1 min (Loop Time 180 s); "
                                   "row 1 starts at 0 min, row 3 at 2 min")),
             qPrintable(event.Message()));
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("180"));
    for (int n = 1; n <= 3; ++n)
      QCOMPARE(event.Text("Initial Delay, row " + QString::number(n)), QString::number(n - 1));
    QVERIFY2(WaitUntil([&] { return warnings->text().isEmpty(); }, 5000),
             qPrintable(warnings->text()));
    for (int n = 1; n <= 3; ++n) {
      QAccessibleInterface* lane =
          QAccessible::queryAccessibleInterface(Named(w, QString("Lane %1, fox%1").arg(n)));
      QVERIFY(lane);
      const QString words = lane->text(QAccessible::Description);
      QVERIFY2(words.contains(QString("tones 0:0%1:00 to").arg(n - 1)), qPrintable(words));
      QVERIFY2(!words.contains("together"), qPrintable(words));
    }

    QSignalSpy ended(w.Event(), &EventPanel::runEnded);
    event.Press("Write All");
    QVERIFY2(WaitUntil([&] { return ended.count() == 1; }, 150000), qPrintable(event.Message()));
    QVERIFY2(event.Message().startsWith("3 of 3 beacons verified"), qPrintable(event.Message()));
    for (int i = 0; i < 3; ++i) {
      const auto stored = sims[i].ReadEeprom();
      QVERIFY(stored.has_value());
      const BeaconConfig held = larkbeam::test::model::Decode(2, *stored);
      QCOMPARE(held.loopTime, 180);
      QCOMPARE(held.initialDelay, i);
      QCOMPARE(QString::fromLatin1(held.morseText.c_str()), texts[i]);
    }

    // The report names each beacon's port and result, as `larkbeam fleet
    // --report` writes it, with the plan's fingerprint.
    QTemporaryDir tmp;
    const QString reportPath = tmp.filePath("report.json");
    event.ChooseFile("Save Report", reportPath);
    QVERIFY2(WaitUntil([&] { return QFile::exists(reportPath); }, 10000), "no report saved");
    const QJsonObject report =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(reportPath.toStdString())))
            .object();
    QVERIFY2(report["plan"].toString().startsWith("sha256:"),
             qPrintable(report["plan"].toString()));
    const QJsonArray beacons = report["beacons"].toArray();
    QCOMPARE(beacons.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(beacons[i].toObject()["port"].toString(),
               QString::fromStdString(sims[i].DevicePath()));
      QCOMPARE(beacons[i].toObject()["result"].toString(), QString("verified"));
    }
  }

  // Turns that cannot be taken say why and change neither the form's Loop
  // Time nor any row's Initial Delay; a row too long for its slot is named.
  void takeTurnsRefusesAndChangesNothing_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("said");
    QTest::newRow("a row's transmission longer than its slot")
        << "1"
        << "Nothing was changed: beacons[1] (\"fox2\"): its transmission takes ";
    QTest::newRow("no slot") << ""
                             << "Slot: give the length of each beacon's turn";
    QTest::newRow("a slot that is no whole number") << "1.5"
                                                    << "Slot: give the length";
    QTest::newRow("a loop longer than a beacon holds")
        << "200"
        << "make a Loop Time of 400 minutes, and a beacon holds at most";
  }
  void takeTurnsRefusesAndChangesNothing() {
    QFETCH(QString, slot);
    QFETCH(QString, said);
    Program p;
    QVERIFY(p.Started());
    p.Type(IDC_PRE_TONES_DELAY, "0");
    p.Type(IDC_TONES_DURATION, "5");
    p.Type(IDC_MORSE_SPEED, "5");
    p.Type(IDC_LOOP_TIME, "75");
    Event event(p);
    QVERIFY(event.Open());
    event.Press("Add row");
    event.Press("Add row");
    event.Fill(1, {"/dev/ttyFOX1", "fox1", " MOE ", "3"});
    // Some thirty characters at 5 WPM: well over a minute.
    event.Fill(2, {"/dev/ttyFOX2", "fox2", " MOE MOE MOE MOE MOE MOE MOE ", "4"});
    event.Type("Slot", slot);
    event.Press("Take Turns");
    QVERIFY2(event.Message().contains(said), qPrintable(event.Message()));
    QVERIFY2(event.Message().contains("othing was changed"), qPrintable(event.Message()));
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("75"));
    QCOMPARE(event.Text("Initial Delay, row 1"), QString("3"));
    QCOMPARE(event.Text("Initial Delay, row 2"), QString("4"));
  }

  // Import Plan reads a plan of `larkbeam fleet`: its base into the form, a
  // row per beacon (what a row sets beyond the columns noted with its name,
  // and written with it), its noLimit shown; a plan's turns give the slots;
  // a plan the fleet refuses changes nothing.
  void importPlanMakesItsRows() {
    QTemporaryDir tmp;
    const auto write = [&](const QString& name, const QByteArray& text) {
      QFile file(tmp.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    write("plan.json", R"({"base": {"loopTime": 240, "speed": 12}, "noLimit": true,
      "beacons": [
        {"name": "fast", "port": "/dev/ttyFAST", "set": {"morseText": " F ", "initialDelay": 3,
                                                          "speed": 18, "tones": [5, 6]}},
        {"name": "plain", "port": "/dev/ttyPLAIN", "set": {"morseText": " P "}}]})");
    write("turns.json", R"({"base": {"preTonesDelay": 0, "tonesDuration": 5},
      "turns": {"slotMinutes": 2},
      "beacons": [{"name": "a", "port": "/dev/ttyA", "set": {"morseText": " A "}},
                  {"name": "b", "port": "/dev/ttyB", "set": {"morseText": " B "}},
                  {"name": "c", "port": "/dev/ttyC", "set": {"morseText": " C "}}]})");
    write("bad.json", R"({"base": {}, "beacons": [{"name": "x", "port": "/dev/ttyX"},)");
    Program p;
    QVERIFY(p.Started());
    MainWindow& w = p.Window();
    Event event(p);
    QVERIFY(event.Open());
    auto* note = Named<QLabel>(w, "noLimit");
    QVERIFY(note);
    QVERIFY(!note->isVisible());

    event.ChooseFile("Import Plan", tmp.filePath("plan.json"));
    QVERIFY2(WaitUntil([&] { return event.Message() == "plan.json: 2 beacons"; }, 10000),
             qPrintable(event.Message()));
    QCOMPARE(w.Event()->Rows(), 2);
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("240"));
    QCOMPARE(p.Text(IDC_MORSE_SPEED), QString("12"));
    QCOMPARE(event.Text("Name, row 1"), QString("fast"));
    QCOMPARE(event.Text("Text, row 1"), QString(" F "));
    QCOMPARE(event.Text("Initial Delay, row 1"), QString("3"));
    // Qt tells an editable list by its text once it has one: found by the
    // name it was given.
    QComboBox* port = nullptr;
    for (QComboBox* combo : w.findChildren<QComboBox*>())
      if (combo->accessibleName() == "Port, row 2") port = combo;
    QVERIFY(port);
    QCOMPARE(port->currentText(), QString("/dev/ttyPLAIN"));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains("as given (noLimit)"), qPrintable(note->text()));
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(Named(w, "Name, row 1"));
    QVERIFY(name);
    QCOMPARE(name->text(QAccessible::Description), QString("Also sets speed 18; tones 5, 6"));
    name = QAccessible::queryAccessibleInterface(Named(w, "Name, row 2"));
    QVERIFY(name);
    QCOMPARE(name->text(QAccessible::Description), QString());

    // Exported again, the rows keep what they set beyond the columns, and the
    // plan its noLimit.
    const QString exported = tmp.filePath("again.json");
    event.ChooseFile("Export Plan", exported);
    QVERIFY2(WaitUntil([&] { return QFile::exists(exported); }, 10000), "no plan saved");
    const QJsonObject plan =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(exported.toStdString())))
            .object();
    QCOMPARE(plan["noLimit"].toBool(), true);
    const QJsonObject set = plan["beacons"].toArray()[0].toObject()["set"].toObject();
    QCOMPARE(set["speed"].toInt(), 18);
    QCOMPARE(set["tones"].toArray().size(), 2);
    QCOMPARE(set["initialDelay"].toInt(), 3);

    // A plan whose beacons take turns: its slots become the Loop Time and
    // each row's delay.
    event.ChooseFile("Import Plan", tmp.filePath("turns.json"));
    QVERIFY2(WaitUntil([&] { return event.Message().startsWith("Turns taken"); }, 10000),
             qPrintable(event.Message()));
    QCOMPARE(w.Event()->Rows(), 3);
    QCOMPARE(event.Text("Slot"), QString("2"));
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("360"));
    for (int n = 1; n <= 3; ++n)
      QCOMPARE(event.Text("Initial Delay, row " + QString::number(n)),
               QString::number((n - 1) * 2));
    QVERIFY(!note->isVisible());

    event.ChooseFile("Import Plan", tmp.filePath("bad.json"));
    QVERIFY2(WaitUntil([&] { return event.Message().startsWith("bad.json: "); }, 10000),
             qPrintable(event.Message()));
    QVERIFY2(event.Message().endsWith("; nothing was changed"), qPrintable(event.Message()));
    QCOMPARE(w.Event()->Rows(), 3);
    QCOMPARE(event.Text("Name, row 1"), QString("a"));
  }

  // While Read Config is under way, Import Plan changes nothing (the read's
  // end would fill the form over the plan's base) and says why, as the page
  // does; once the transfer is over, the same plan is imported.
  void importPlanWaitsForATransfer() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("plan.json");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(R"({"base": {"loopTime": 240},
        "beacons": [{"name": "fox1", "port": "/dev/ttyFOX1", "set": {"morseText": " F "}}]})");
    }
    // A silent beacon: the read looks for it for several seconds.
    SimHarness sim(SimConfig().Generation(2).Fault("silent"));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    Event event(p);
    QVERIFY(event.Open());
    p.Type(IDC_LOOP_TIME, "30");
    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_CONFIG);
    QVERIFY2(p.WaitStatus("Reading Version", 5000), qPrintable(p.Status()));

    event.ChooseFile("Import Plan", path);
    const QString busy = "plan.json: the form is busy; nothing was changed";
    QVERIFY2(WaitUntil([&] { return event.Message() == busy; }, 10000),
             qPrintable(event.Message()));
    QVERIFY2(p.WaitStatus("Read in progress - please wait", 5000), qPrintable(p.Status()));
    QCOMPARE(p.Window().Event()->Rows(), 0);
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("30"));

    QVERIFY2(p.WaitStatusStartingWith("Larkbeam not found", 40000), qPrintable(p.Status()));
    event.ChooseFile("Import Plan", path);
    QVERIFY2(WaitUntil([&] { return event.Message() == "plan.json: 1 beacon"; }, 10000),
             qPrintable(event.Message()));
    QCOMPARE(p.Window().Event()->Rows(), 1);
    QCOMPARE(p.Text(IDC_LOOP_TIME), QString("240"));
  }
};

QTEST_MAIN(EventWindowTest)
#include "EventWindowTest.moc"
