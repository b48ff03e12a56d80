// larkbeam-config's window against the virtual beacon on a pseudo-terminal,
// in-process on Qt's offscreen platform: the commands, the form, the file
// dialogs and message box, the guards around a write, the port list and the
// keyboard and accessibility of every control. Each function is its own ctest
// entry, so they run in parallel and fail one by one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "GuiSupport.h"
#include "files/ConfigFile.h"
#include "serial/PortListPosix.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"
#include "ui/qt/QuitSignals.h"

using namespace larkbeam;
using namespace larkbeam::ui;
using namespace larkbeam::ui::test;
using larkbeam::test::SimConfig;
using larkbeam::test::SimHarness;

namespace {

const QString kReadOk = "Read Config Successful";
const QString kWriteOk = "Config Written Successfully!";
const QString kWriteBusy = "Write in progress - please wait";
const QString kQuitHeld = "Write in progress - closing when done";
const QString kNotWrittenCut = "Nothing was written: the Morse text or tones were cut to fit";
const QString kWriteCancelled = "Write cancelled: nothing was written";
const QString kPortLostWrite =
    "Port lost during the write: the beacon may hold a partly written configuration";
const QString kPortLostRead = "Port lost during Read Config: nothing was read";
const QString kReadBusy = "Read in progress - please wait";
const QString kLineBusyRead =
    "The line never falls silent: the device on the port keeps sending; nothing was read";
const QString kBackupHint = "Backup of the beacon's configuration: ";

// The controls whose enabling follows the generation, and the generations
// that enable each.
const std::map<int, std::set<int>> kByGeneration = {
    {IDC_UNLOCK_CODE, {2, 3}},   {IDC_RX_FREQUENCY, {2}},    {IDC_TX_FREQUENCY, {1, 2}},
    {IDC_RANDOM_TONES, {2, 3}},  {IDC_RANDOM_SPEED, {2, 3}}, {IDC_RANDOM_MORSE, {2, 3}},
    {IDC_AUTO_START, {2, 3}},    {IDC_DISABLE_RX, {2, 3}},   {IDC_TOTAL_RUNTIME, {2, 3}},
    {IDC_INITIAL_DELAY, {2, 3}},
};

// Every control in keyboard order, with the name a screen reader gives it.
const std::vector<std::pair<int, QString>> kTabOrder = {
    {IDC_PRE_TONES_DELAY, "Pre Tones Delay"},
    {IDC_TONES_DURATION, "Tones Duration"},
    {IDC_LOOP_TIME, "Loop Time"},
    {IDC_TONE_SPEED, "Tone Speed"},
    {IDC_TX_FREQUENCY, "TX Frequency"},
    {IDC_RX_FREQUENCY, "RX Frequency"},
    {IDC_CALIBRATION, "Calibration"},
    {IDC_TONES, "Tones"},
    {IDC_UNLOCK_CODE, "Unlock Code"},
    {IDC_MORSE_TEXT, "Text"},
    {IDC_MORSE_SPEED, "Speed"},
    {IDC_MORSE_TONE, "Tone"},
    {IDC_ENABLE_LED, "Enable LED"},
    {IDC_PORT_LIST, "Port"},
    {IDC_READ_VERSION, "Read Version"},
    {IDC_READ_CONFIG, "Read Config"},
    {IDC_WRITE_CONFIG, "Write Config"},
    {IDC_SAVE, "Save"},
    {IDC_LOAD, "Load"},
    {IDCANCEL, "Quit"},
    {IDC_RANDOM_TONES, "Random Tones"},
    {IDC_RANDOM_SPEED, "Random Speed"},
    {IDC_RANDOM_MORSE, "Random Morse"},
    {IDC_AUTO_START, "Auto Start"},
    {IDC_INITIAL_DELAY, "Initial Delay"},
    {IDC_TOTAL_RUNTIME, "Total Runtime"},
    {IDC_DISABLE_RX, "Disable RX"},
};

// Types a name into a file dialog's name field, as a user does.
void TypeFileName(QFileDialog* dialog, const std::string& path) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(edit);
  edit->setText(QString::fromStdString(path));
}

// The window's question titled `title` (before a write, or which generation
// a file was made for), once it shows.
QMessageBox* WaitForQuestion(const QString& title = "Write Config") {
  QMessageBox* box = nullptr;
  WaitUntil(
      [&] {
        box = OpenDialog<QMessageBox>();
        return box && box->windowTitle() == title;
      },
      10000);
  return box && box->windowTitle() == title ? box : nullptr;
}

// Clicks the box's button that assistive technology names `name`.
void AnswerNamed(QMessageBox* box, const QString& name) {
  for (QAbstractButton* button : box->buttons()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    if (accessible && accessible->text(QAccessible::Name) == name) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  QFAIL(qPrintable("no button named " + name));
}

// Presses Load and chooses `path` in its file dialog.
void ChooseFileToLoad(Program& p, const std::string& path) {
  p.Press(IDC_LOAD);
  QFileDialog* dialog = nullptr;
  QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
  TypeFileName(dialog, path);
  static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
}

// Clicks the box's button of `role`.
void Answer(QMessageBox* box, QMessageBox::ButtonRole role) {
  for (QAbstractButton* button : box->buttons())
    if (box->buttonRole(button) == role) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  QFAIL("no such button");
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

// Points the window at the sim and identifies the beacon, as a user starts.
bool Identified(Program& p, SimHarness& sim) {
  p.ChoosePort(sim.DevicePath());
  p.Press(IDC_READ_VERSION);
  if (!p.WaitStatusStartingWith("Version Read : \"")) {
    qWarning("not identified: %s", qPrintable(p.Status()));
    return false;
  }
  p.Settle();
  return true;
}

// Read Config on the simulator's port, to its end.
bool ConfigRead(Program& p, SimHarness& sim) {
  p.ChoosePort(sim.DevicePath());
  p.Press(IDC_READ_CONFIG);
  if (!p.WaitStatus(kReadOk)) {
    qWarning("not read: %s", qPrintable(p.Status()));
    return false;
  }
  p.Settle();
  return true;
}

// The longest time the window's event loop went without a turn while it ran.
class LoopGapProbe {
 public:
  LoopGapProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      if (last_ >= 0) longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  qint64 LongestMs() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1, longest_ = 0;
};

}  // namespace

class ConfigWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void readVersionEnablesByGeneration_data() {
    QTest::addColumn<int>("generation");
    QTest::newRow("generation 1") << 1;
    QTest::newRow("generation 2") << 2;
    QTest::newRow("generation 3") << 3;
  }
  void readVersionEnablesByGeneration() {
    QFETCH(int, generation);
    SimHarness sim(SimConfig().Generation(generation));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    for (const auto& [id, gens] : kByGeneration) QVERIFY2(!p.Enabled(id), "disabled at start");

    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_VERSION);
    QVERIFY(p.WaitStatus("Reading Version", 5000));
    QVERIFY2(p.WaitStatusStartingWith("Version Read : \""), qPrintable(p.Status()));
    p.Settle();
    for (const auto& [id, gens] : kByGeneration)
      QCOMPARE(p.Enabled(id), gens.count(generation) == 1);
    for (int id : {IDC_MORSE_TEXT, IDC_CALIBRATION, IDC_TONES, IDC_ENABLE_LED, IDC_PORT_LIST,
                   IDC_READ_CONFIG, IDC_WRITE_CONFIG, IDC_SAVE, IDC_LOAD, IDCANCEL})
      QVERIFY(p.Enabled(id));
  }

  void readConfigFillsTheForm() {
    const std::map<std::string, std::string> settings = {
        {"morseText", " TEST 42 "}, {"speed", "17"},      {"txFrequency", "145.5"},
        {"rxFrequency", "144.8"},   {"unlockCode", "42"}, {"randomTones", "1"},
        {"ledEnabled", "0"},        {"tones", "5,6,7"},   {"totalRuntime", "90"}};
    QTemporaryDir tmp;
    SimHarness sim(
        SimConfig().Generation(2).WithEeprom(EncodedImage(2, settings, tmp.path().toStdString())));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(ConfigRead(p, sim));
    const std::pair<int, QString> shown[] = {
        {IDC_MORSE_TEXT, " TEST 42 "}, {IDC_MORSE_SPEED, "17"},   {IDC_TX_FREQUENCY, "145.500"},
        {IDC_RX_FREQUENCY, "144.800"}, {IDC_UNLOCK_CODE, "0042"}, {IDC_TONES, "5, 6, 7"},
        {IDC_TOTAL_RUNTIME, "90"},
    };
    for (const auto& [id, text] : shown) QCOMPARE(p.Text(id), text);
    auto checked = [&](int id) {
      return qobject_cast<QCheckBox*>(p.Window().Control(id))->isChecked();
    };
    QVERIFY(checked(IDC_RANDOM_TONES));
    QVERIFY(!checked(IDC_ENABLE_LED));
  }

  void anEditIsWrittenAsTheToolEncodesIt() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(ConfigRead(p, sim));

    p.Type(IDC_MORSE_TEXT, " de g4xyz ");  // capitals as typed
    p.Type(IDC_MORSE_SPEED, "2x2");        // the letter is refused
    p.Type(IDC_TX_FREQUENCY, "145.125");
    p.Type(IDC_UNLOCK_CODE, "1234");
    p.Type(IDC_LOOP_TIME, "75");
    QTest::mouseClick(p.Window().Control(IDC_RANDOM_SPEED), Qt::LeftButton, {},
                      QPoint(4, p.Window().Control(IDC_RANDOM_SPEED)->height() / 2));
    auto* tones = qobject_cast<QPlainTextEdit*>(p.Window().Control(IDC_TONES));
    tones->setPlainText("3, 4,\n5");
    QCOMPARE(p.Text(IDC_MORSE_TEXT), QString(" DE G4XYZ "));
    QCOMPARE(p.Text(IDC_MORSE_SPEED), QString("22"));

    p.Press(IDC_WRITE_CONFIG);
    // The layout's speed steps hold 22 WPM as 24; the window says so first.
    QMessageBox* box = WaitForQuestion();
    QVERIFY(box);
    QCOMPARE(box->text().count('\n'), 1);
    QVERIFY2(box->text().contains("Speed: 22 typed; the beacon will hold 24 WPM"),
             qPrintable(box->text()));
    Answer(box, QMessageBox::AcceptRole);
    QVERIFY2(p.WaitStatus(kWriteOk), qPrintable(p.Status()));
    const Image expected = EncodedImage(2,
                                        {{"morseText", " DE G4XYZ "},
                                         {"speed", "22"},
                                         {"txFrequency", "145.125"},
                                         {"unlockCode", "1234"},
                                         {"loopTime", "75"},
                                         {"randomSpeed", "1"},
                                         {"tones", "3,4,5"}},
                                        sim.Dir().string());
    const auto stored = sim.ReadEeprom();
    QVERIFY(stored.has_value());
    QVERIFY(*stored == expected);
    p.Settle();
    QCOMPARE(p.Text(IDC_TONES), QString("3, 4, 5"));
  }

  void anOutOfBandFrequencyIsLimitedUnlessAskedNotTo_data() {
    QTest::addColumn<bool>("noLimit");
    QTest::newRow("limited") << false;
    QTest::newRow("--no-limit") << true;
  }
  void anOutOfBandFrequencyIsLimitedUnlessAskedNotTo() {
    QFETCH(bool, noLimit);
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p([] { return std::vector<PortInfo>{}; }, noLimit);
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    p.Type(IDC_TX_FREQUENCY, "150.25");
    p.Press(IDC_WRITE_CONFIG);
    // The window says what the beacon will hold instead, and writes when
    // asked to.
    QMessageBox* box = WaitForQuestion();
    QVERIFY(box);
    const QString line = QString("TX Frequency: 150.25 typed; the beacon will hold ") +
                         (noLimit ? "140.250 MHz" : "146.565 MHz");
    QVERIFY2(box->text().contains(line), qPrintable(box->text()));
    Answer(box, QMessageBox::AcceptRole);
    QVERIFY2(p.WaitStatus(kWriteOk), qPrintable(p.Status()));
    const auto stored = sim.ReadEeprom();
    QVERIFY(stored.has_value());
    QVERIFY(*stored == EncodedImage(2, {{"txFrequency", "150.25"}}, sim.Dir().string(), noLimit));
    QVERIFY(*stored != EncodedImage(2, {{"txFrequency", "150.25"}}, sim.Dir().string(), !noLimit));
  }

  void valuesTheBeaconCannotHoldAreShownBeforeWriting() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TONE, "300");
    p.Type(IDC_UNLOCK_CODE, "99999");
    p.Type(IDC_RX_FREQUENCY, "-1");
    auto* tones = qobject_cast<QPlainTextEdit*>(p.Window().Control(IDC_TONES));

    // A 0 inside the tone list is refused, naming the entry; nothing is asked.
    tones->setPlainText("1, 0, 2");
    p.Press(IDC_WRITE_CONFIG);
    QVERIFY2(p.WaitStatusStartingWith("Tones: entry 2 is 0", 10000), qPrintable(p.Status()));
    QVERIFY(p.Status().endsWith("nothing was written"));
    QVERIFY(OpenDialog<QMessageBox>() == nullptr);

    // Each value held otherwise than typed gets a line; Cancel writes nothing.
    tones->setPlainText("1, 300, 2");
    p.Press(IDC_WRITE_CONFIG);
    QMessageBox* box = WaitForQuestion();
    QVERIFY(box);
    for (const char* line : {"Tone: 300 typed; the beacon will hold 255",
                             "Unlock Code: 99999 typed; the beacon will hold 9999",
                             "RX Frequency: -1 typed; the beacon will hold 140.000 MHz",
                             "Tones: entry 2 is 300; the beacon will hold 44"})
      QVERIFY2(box->text().contains(line), qPrintable(box->text()));
    Answer(box, QMessageBox::RejectRole);
    QVERIFY2(p.WaitStatus(kWriteCancelled, 10000), qPrintable(p.Status()));

    // Write goes ahead with what the beacon can hold.
    p.Press(IDC_WRITE_CONFIG);
    QVERIFY((box = WaitForQuestion()) != nullptr);
    Answer(box, QMessageBox::AcceptRole);
    QVERIFY2(p.WaitStatus(kWriteOk), qPrintable(p.Status()));
    const auto in = sim.Received();
    int writes = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) writes += in[i] == 0x1B && in[i + 1] == 'D';
    QCOMPARE(writes, 1);
    p.Settle();
    QCOMPARE(p.Text(IDC_MORSE_TONE), QString("255"));
  }

  void aWriteKeepsABackupFirst() {
    QTemporaryDir tmp;
    const Image before = EncodedImage(2, {{"morseText", " BEFORE "}}, tmp.path().toStdString());
    SimHarness sim(SimConfig().Generation(2).WithEeprom(before));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TEXT, " BACKED UP ");
    p.Press(IDC_WRITE_CONFIG);
    QVERIFY2(p.WaitStatus(kWriteOk, 60000), qPrintable(p.Status()));

    // The hint names the backup, which holds the image as it was with the
    // beacon's generation on record, and which `larkbeam backups` lists.
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->isVisible(); }, 5000));
    const QString hint = p.Window().Hint()->text();
    const QString prefix = "Backup of the beacon's configuration: ";
    QVERIFY2(hint.startsWith(prefix), qPrintable(hint));
    const std::string backup = hint.mid(prefix.size()).toStdString();
    ConfigFileContents kept;
    Outcome failure = Outcome::None;
    QVERIFY(ReadConfigFile(backup, kept, failure));
    QVERIFY(kept.image == before);
    QVERIFY(kept.origin.state == OriginReading::State::Recorded);
    QVERIFY(kept.origin.origin->generation == DeviceGeneration::Gen2);
    const auto listed = larkbeam::test::RunProcess({larkbeam::test::kLarkbeamBin, "backups"});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(
        listed.out.find(std::filesystem::path(backup).filename().string()) != std::string::npos,
        listed.out.c_str());

    // Read commands: the backup's and the read-back.
    const auto in = sim.Received();
    int reads = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) reads += in[i] == 0x1B && in[i + 1] == 'U';
    QCOMPARE(reads, 2);
  }

  void readThenWriteSendsALongToneListWhole() {
    // Text "A" and 200 three-digit tones: 1036 characters in the tone list,
    // more than the Windows dialog's buffer of 999. With nothing edited the
    // image goes out as it was read, and nothing is asked.
    QTemporaryDir tmp;
    std::string tones;
    for (int i = 0; i < 200; ++i) tones += (i > 0 ? "," : "") + std::to_string(200 + i % 50);
    const Image before =
        EncodedImage(1, {{"morseText", "A"}, {"tones", tones}}, tmp.path().toStdString());
    QVERIFY(before != Image{});
    SimHarness sim(SimConfig().Generation(1).WithEeprom(before));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(ConfigRead(p, sim));
    QCOMPARE(p.Window().Text(IDC_TONES, kWholeTextCapacity).size(), std::size_t{1036});

    p.Press(IDC_WRITE_CONFIG);
    QVERIFY(WaitUntil([&] { return p.Status() == kWriteOk || OpenDialog<QMessageBox>(); }, 60000));
    QVERIFY2(OpenDialog<QMessageBox>() == nullptr, "nothing was edited, so nothing to ask");
    QCOMPARE(p.Status(), kWriteOk);
    QCOMPARE(WriteCommands(sim), 1);
    const auto stored = sim.ReadEeprom();
    QVERIFY(stored.has_value());
    for (std::size_t i = 0; i < before.size(); ++i)
      QVERIFY2((*stored)[i] == before[i], qPrintable(QString("byte %1").arg(i)));
  }

  void aCutTextIsNotWrittenAndTheStatusSaysSo() {
    SimHarness sim(SimConfig().Generation(2));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    const QString longText = QString(" ") + QString(300, 'A');
    p.Type(IDC_MORSE_TEXT, longText);

    p.Press(IDC_WRITE_CONFIG);
    QMessageBox* box = nullptr;
    QVERIFY(WaitUntil([&] { return (box = OpenDialog<QMessageBox>()) != nullptr; }, 10000));
    QCOMPARE(box->windowTitle(), QString("Text/Tones Truncated"));
    QCOMPARE(box->text(), QString("The Morse Text or Tones are too long and have been truncated."));
    // The shell does not wait for the box: the status and the cut form come
    // while it is still open.
    QVERIFY2(p.WaitStatus(kNotWrittenCut, 10000), qPrintable(p.Status()));
    QVERIFY(box->isVisible());
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    p.Settle();
    QCOMPARE(p.Status(), kNotWrittenCut);
    const QString cut = p.Text(IDC_MORSE_TEXT);
    QVERIFY(cut.size() < longText.size());
    QVERIFY(longText.startsWith(cut));
    // Only the identify command went out: no write, no read.
    QCOMPARE(sim.Received(), (larkbeam::test::Bytes{0x1B, 'V'}));
  }

  void saveDuringAReadLetsTheReadFinishThenLoadRestores() {
    SimHarness sim(SimConfig().Generation(2));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_CONFIG);
    QVERIFY(p.WaitStatus("Reading Version", 5000));
    p.Press(IDC_SAVE);
    QFileDialog* dialog = nullptr;
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    QCOMPARE(dialog->nameFilters(), QStringList{"Larkbeam Files (*.lb1)"});
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(dialog->selectedFiles().value(0).endsWith("/config1.lb1"));
    // The transfer goes on while the user chooses a name.
    QVERIFY2(p.WaitStatus(kReadOk), qPrintable(p.Status()));
    QVERIFY(dialog->isVisible());

    const std::string path = (sim.Dir() / "saved").string();  // no extension typed
    TypeFileName(dialog, path);
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    QVERIFY2(WaitUntil([&] { return std::filesystem::exists(path + ".lb1"); }, 10000),
             qPrintable(p.Status()));
    p.Settle();
    // The image as the tool encodes it; what follows it is the record of
    // origin (checked where a file without one is loaded).
    QVERIFY(ReadFile(path + ".lb1").substr(0, kConfigFileSize) ==
            EncodedFile(2, {}, sim.Dir().string()).substr(0, kConfigFileSize));

    // Load puts the saved settings back over an edit; a cancelled Load
    // changes nothing.
    p.Type(IDC_MORSE_TEXT, " EDITED ");
    p.Press(IDC_LOAD);
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    dialog->reject();
    p.Settle();
    QCOMPARE(p.Text(IDC_MORSE_TEXT), QString(" EDITED "));

    p.Press(IDC_LOAD);
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    TypeFileName(dialog, path + ".lb1");
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    QVERIFY(WaitUntil([&] { return p.Text(IDC_MORSE_TEXT) == " LARKBEAM "; }, 10000));
  }

  // A file that records no generation and makes sense in neither layout:
  // the window asks which generation it was made for and loads it only in
  // the beacon's layout. What the window saves records the beacon's own
  // generation, and loads back without a question.
  void aFileWithoutItsGenerationIsLoadedAsTheUserSays() {
    SimHarness sim(SimConfig().Generation(3).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(ConfigRead(p, sim));
    // A second-generation image with no Morse text, as the plain 264 bytes.
    const std::string encoded =
        EncodedFile(2, {{"morseText", ""}, {"speed", "17"}}, sim.Dir().string());
    QVERIFY2(encoded.size() > kConfigFileSize, encoded.c_str());
    const std::string plain = (sim.Dir() / "plain.lb1").string();
    std::ofstream(plain, std::ios::binary)
        .write(encoded.data(), static_cast<std::streamsize>(kConfigFileSize));

    p.Type(IDC_MORSE_TEXT, " EDITED ");
    const struct {
      const char* answer;
      QString status;
      QString text;  // the Morse text afterwards
    } answers[] = {
        {"Cancel", kReadOk, " EDITED "},
        {"Generation 1", "Not loaded: the file was made for a generation 1 beacon (as stated)",
         " EDITED "},
        {"Generation 2 or 3", "File Loaded", ""},
    };
    for (const auto& a : answers) {
      ChooseFileToLoad(p, plain);
      QMessageBox* box = WaitForQuestion("Load");
      QVERIFY2(box, a.answer);
      QCOMPARE(box->text(), QString("Which beacon generation was this file made for?"));
      const QString readings = box->informativeText();
      QVERIFY2(readings.startsWith("It records no beacon generation and makes sense in neither") &&
                   readings.contains("; as generation 2 or 3, "),
               qPrintable(readings));
      AnswerNamed(box, a.answer);
      QVERIFY2(p.WaitStatus(a.status, 10000), qPrintable(p.Status()));
      p.Settle();
      QCOMPARE(p.Text(IDC_MORSE_TEXT), a.text);
      QVERIFY(OpenDialog<QMessageBox>() == nullptr);  // asked once, not again
    }
    QCOMPARE(p.Text(IDC_MORSE_SPEED), QString("17"));

    const std::string saved = (sim.Dir() / "saved.lb1").string();
    p.Press(IDC_SAVE);
    QFileDialog* dialog = nullptr;
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    TypeFileName(dialog, saved);
    static_cast<QDialog*>(dialog)->accept();
    QVERIFY2(p.WaitStatus("File Saved", 10000), qPrintable(p.Status()));
    ConfigFileContents contents;
    Outcome failure = Outcome::None;
    QVERIFY(ReadConfigFile(saved, contents, failure));
    QVERIFY(contents.origin.state == OriginReading::State::Recorded);
    QVERIFY(contents.origin.origin->generation == DeviceGeneration::Gen3);
    QVERIFY2(contents.origin.origin->identification.starts_with("Wenhalt v3.01"),
             contents.origin.origin->identification.c_str());

    p.Type(IDC_MORSE_TEXT, " EDITED ");
    ChooseFileToLoad(p, saved);
    QVERIFY2(p.WaitStatus("File Loaded", 10000), qPrintable(p.Status()));
    QVERIFY(OpenDialog<QMessageBox>() == nullptr);
    p.Settle();
    QCOMPARE(p.Text(IDC_MORSE_TEXT), QString(""));
  }

  void aSilentBeaconLeavesTheWindowUsable() {
    SimHarness sim(SimConfig().Generation(2).Fault("silent"));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    p.ChoosePort(sim.DevicePath());
    LoopGapProbe probe;
    p.Press(IDC_READ_CONFIG);
    QVERIFY2(p.WaitStatusStartingWith("Larkbeam not found", 40000), qPrintable(p.Status()));
    // A window thread that ran the transfer would stall for a whole burst
    // (640 ms or more) at a time; the bound leaves a loaded machine room.
    QVERIFY2(probe.LongestMs() < 600, qPrintable(QString::number(probe.LongestMs())));
    p.Press(IDC_READ_VERSION);
    QVERIFY(p.WaitStatus("Reading Version", 5000));
  }

  void aWriteIsNeitherInterruptedNorLeftUntilVerified() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    InstallQuitSignals(p.Window());
    QSignalSpy quit(&p.Window(), &MainWindow::quitRequested);
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TEXT, " GUARDED ");
    p.Press(IDC_WRITE_CONFIG);
    QVERIFY2(p.WaitStatusStartingWith("Writing Config : *"), qPrintable(p.Status()));

    // All five while the bursts go out (waiting for each notice in turn could
    // outlast the write on a loaded machine); a command that got through
    // would open a dialog or send a second write command, checked below.
    for (int id : {IDC_READ_CONFIG, IDC_READ_VERSION, IDC_WRITE_CONFIG, IDC_SAVE, IDC_LOAD}) {
      p.Press(id);
      QVERIFY2(OpenDialog<QFileDialog>() == nullptr, qPrintable(QString::number(id)));
    }
    QVERIFY2(p.WaitStatus(kWriteBusy, 5000), qPrintable(p.Status()));
    p.Window().close();
    QVERIFY(p.WaitStatus(kQuitHeld, 5000));
    raise(SIGTERM);  // a second request, as a logout sends it, changes nothing
    p.Settle();
    QVERIFY(p.Window().isVisible());
    QCOMPARE(p.Status(), kQuitHeld);
    QCOMPARE(quit.count(), 0);

    QVERIFY(WaitUntil([&] { return quit.count() > 0; }, 30000));
    QCOMPARE(p.Status(), kWriteOk);  // the outcome was shown before closing
    QVERIFY(!p.Window().isVisible());
    const auto stored = sim.ReadEeprom();
    QVERIFY(stored.has_value());
    QVERIFY(*stored == EncodedImage(2, {{"morseText", " GUARDED "}}, sim.Dir().string()));
    // One write command, not a second transfer.
    const auto in = sim.Received();
    int writes = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) writes += in[i] == 0x1B && in[i + 1] == 'D';
    QCOMPARE(writes, 1);
  }

  void theWindowStaysResponsiveDuringAWrite() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    LoopGapProbe probe;
    p.Press(IDC_WRITE_CONFIG);
    // Repaints and clicks are taken while the bursts go out.
    QVERIFY(p.WaitStatusStartingWith("Writing Config : **"));
    p.Window().repaint();
    QVERIFY(p.WaitStatus(kWriteOk));
    qInfo("longest event-loop gap during the write: %lld ms", probe.LongestMs());
    // A window thread that ran the transfer would stall for a whole burst
    // (640 ms or more) at a time; the bound leaves a loaded machine room.
    QVERIFY2(probe.LongestMs() < 600, qPrintable(QString::number(probe.LongestMs())));
  }

  void aPortThatVanishesMidTransferIsCalledLost_data() {
    QTest::addColumn<bool>("writing");
    QTest::newRow("Write Config") << true;
    QTest::newRow("Read Config") << false;
  }
  void aPortThatVanishesMidTransferIsCalledLost() {
    QFETCH(bool, writing);
    // The image reply pauses half-way, so the read is still under way when
    // the port goes.
    SimHarness sim(SimConfig().Generation(2).Fault("pause"));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    p.ChoosePort(sim.DevicePath());
    if (writing) {
      p.Press(IDC_READ_VERSION);
      QVERIFY(p.WaitStatusStartingWith("Version Read : \""));
      p.Press(IDC_WRITE_CONFIG);
      QVERIFY(p.WaitStatusStartingWith("Writing Config : **"));
    } else {
      p.Press(IDC_READ_CONFIG);
      QVERIFY(p.WaitStatus("Reading Config"));
    }
    sim.HoldDevice();  // the window opens the port again below
    sim.Stop();
    const QString lost = writing ? kPortLostWrite : kPortLostRead;
    QVERIFY2(p.WaitStatus(lost, 30000), qPrintable(p.Status()));
    p.Press(IDC_READ_VERSION);  // the window still takes commands
    QVERIFY2(WaitUntil([&] { return p.Status() != lost; }, 5000), qPrintable(p.Status()));
  }

  void loadWaitsForARead() {
    // The image reply pauses half-way: the read takes a while.
    SimHarness sim(SimConfig().Generation(2).Fault("pause"));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TEXT, " EDITED ");
    p.Press(IDC_READ_CONFIG);
    QVERIFY(p.WaitStatus("Reading Version", 5000));
    p.Press(IDC_LOAD);
    QVERIFY2(p.WaitStatus(kReadBusy, 5000), qPrintable(p.Status()));
    QVERIFY(OpenDialog<QFileDialog>() == nullptr);
    QVERIFY2(p.WaitStatus(kReadOk), qPrintable(p.Status()));
    p.Settle();
    QCOMPARE(p.Text(IDC_MORSE_TEXT), QString(" LARKBEAM "));
    // Once the read is over, Load asks for its file.
    p.Press(IDC_LOAD);
    QFileDialog* dialog = nullptr;
    QVERIFY(WaitUntil([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }, 10000));
    dialog->reject();
  }

  void aChatteringLineIsNamed() {
    SimHarness sim(SimConfig().Generation(2).Fault("chatter"));
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_VERSION);
    // The first drain that reaches its bound (2 s) ends the transfer.
    QVERIFY2(p.WaitStatus(kLineBusyRead, 20000), qPrintable(p.Status()));
    p.ChoosePort("/nonexistent/larkbeam-port");
    p.Press(IDC_READ_VERSION);  // the window still takes commands
    QVERIFY2(WaitUntil([&] { return p.Status().contains("larkbeam-port"); }, 5000),
             qPrintable(p.Status()));
  }

  void quitDuringTheWritesIdentificationSendsNothing() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QSignalSpy quit(&p.Window(), &MainWindow::quitRequested);
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TEXT, " NEVER SENT ");
    p.Press(IDC_WRITE_CONFIG);
    // The backup's hint shows as the write's own identification begins.
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->text().startsWith(kBackupHint); }, 30000));
    p.Window().close();
    QVERIFY(WaitUntil([&] { return quit.count() > 0; }, 30000));
    // The quit came too late (the write had begun): it was held, rightly.
    if (p.Status() == kQuitHeld || p.Status() == kWriteOk)
      QSKIP("the write had begun before the quit arrived");
    // The worker's timer runs until the program ends; nothing goes out.
    p.Settle(2500);
    QCOMPARE(WriteCommands(sim), 0);
    p.Stop();
    QCOMPARE(WriteCommands(sim), 0);
  }

  void aRefusedCommandKeepsTheBackupHint() {
    SimHarness sim(SimConfig().Generation(2).WithEeprom());
    QVERIFY(StartSim(sim));
    Program p;
    QVERIFY(p.Started());
    QVERIFY(Identified(p, sim));
    p.Type(IDC_MORSE_TEXT, " HINTED ");
    p.Press(IDC_WRITE_CONFIG);
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->text().startsWith(kBackupHint); }, 30000));
    const QString hint = p.Window().Hint()->text();
    // Refused while the write identifies the beacon once more.
    p.Press(IDC_READ_CONFIG);
    QVERIFY2(p.WaitStatus(kWriteOk, 60000), qPrintable(p.Status()));
    p.Settle();
    QCOMPARE(p.Window().Hint()->text(), hint);
    QVERIFY(p.Window().Hint()->isVisible());
  }

  void aPortThatWillNotOpenSaysWhy_data() {
    QTest::addColumn<bool>("permission");
    QTest::newRow("missing") << false;
    QTest::newRow("permission denied") << true;
  }
  void aPortThatWillNotOpenSaysWhy() {
    QFETCH(bool, permission);
    if (permission && geteuid() == 0) QSKIP("root opens any file");
    QTemporaryDir tmp;
    const std::string path = tmp.filePath("ttyUSB9").toStdString();
    if (permission) {
      std::ofstream(path) << "";
      QCOMPARE(chmod(path.c_str(), 0), 0);
    }
    Program p;
    QVERIFY(p.Started());
    p.ChoosePort(path);
    p.Press(IDC_READ_CONFIG);
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->isVisible(); }, 5000));
    const QString hint = p.Window().Hint()->text();
    const QString port = QString::fromStdString(path);
    QVERIFY2(permission ? hint.startsWith("Permission denied on " + port)
                        : hint.startsWith("There is no port " + port),
             qPrintable(hint));
    QVERIFY2(p.WaitStatus("Could not open Com Port " + port +
                              (permission ? " (permission denied)" : " (no such port)"),
                          5000),
             qPrintable(p.Status()));
  }

  void aBusyPortGetsAHint() {
    SimHarness sim(SimConfig().Generation(2));
    QVERIFY(StartSim(sim));
    // Another program holds the port.
    const int fd = open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(flock(fd, LOCK_EX | LOCK_NB), 0);
    Program p;
    QVERIFY(p.Started());
    QVERIFY(p.Window().Hint()->isHidden());
    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_CONFIG);
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->isVisible(); }, 5000));
    QCOMPARE(p.Window().Hint()->text(),
             QString::fromStdString(sim.DevicePath() + " is in use by another program"));
    QVERIFY(WaitUntil([&] { return p.Status().contains(QString::fromStdString(sim.DevicePath())); },
                      5000));

    close(fd);
    p.Press(IDC_READ_VERSION);
    QVERIFY(p.WaitStatus("Reading Version", 5000));
    QVERIFY(WaitUntil([&] { return p.Window().Hint()->isHidden(); }, 5000));
  }

  void portListShowsWhatEachDeviceIs() {
    SimHarness sim(SimConfig().Generation(2));
    QVERIFY(StartSim(sim));
    char tmpl[] = "/tmp/larkbeam-ports-XXXXXX";
    QVERIFY(mkdtemp(tmpl));
    namespace fs = std::filesystem;
    const fs::path dev = fs::path(tmpl) / "dev", sys = fs::path(tmpl) / "sys";
    auto usb = [&](const std::string& tty, const std::string& product, const std::string& serial) {
      const fs::path device = sys / "devices" / ("usb-" + tty);
      fs::create_directories(device / "1-1:1.0" / tty);
      std::ofstream(device / "idVendor") << "0403\n";
      std::ofstream(device / "product") << product << "\n";
      std::ofstream(device / "serial") << serial << "\n";
      fs::create_directories(sys / "class" / "tty" / tty);
      fs::create_symlink(device / "1-1:1.0" / tty, sys / "class" / "tty" / tty / "device");
      fs::create_symlink(sim.DevicePath(), dev / tty);
    };
    fs::create_directories(dev);
    usb("ttyUSB0", "FT232R USB UART", "A50285BI");

    Program p([dev, sys] { return ListSerialPortsIn(dev.string(), sys.string()); });
    QVERIFY(p.Started());
    PortComboBox* list = p.Window().PortList();
    QVERIFY(WaitUntil([&] { return list->count() == 1; }, 5000));
    const QString label = QString::fromStdString((dev / "ttyUSB0").string()) +
                          QString::fromUtf8(" \u2014 FT232R USB UART (A50285BI)");
    QCOMPARE(list->itemText(0), label);
    QCOMPARE(list->currentText(), label);
    QCOMPARE(p.Window().PortListText(100), (dev / "ttyUSB0").string());

    // The listed port works as the beacon's.
    p.Press(IDC_READ_VERSION);
    QVERIFY2(p.WaitStatusStartingWith("Version Read : \""), qPrintable(p.Status()));

    // An adapter plugged in later shows when the list is opened; what the
    // field shows stays.
    usb("ttyUSB1", "CP2102 USB to UART", "0001");
    list->showPopup();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(1), QString::fromStdString((dev / "ttyUSB1").string()) +
                                    QString::fromUtf8(" \u2014 CP2102 USB to UART (0001)"));
    QCOMPARE(list->currentText(), label);
    list->hidePopup();

    // The chosen adapter unplugged: the field still names its path.
    fs::remove(dev / "ttyUSB0");
    list->showPopup();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentText(), label);
    QCOMPARE(p.Window().PortListText(100), (dev / "ttyUSB0").string());
    list->hidePopup();

    // A typed path is taken as it is.
    p.ChoosePort(sim.DevicePath());
    QCOMPARE(p.Window().PortListText(100), sim.DevicePath());
    fs::remove_all(tmpl);
  }

  void keyboardAndAssistiveTechnologyReachEveryControl() {
    Program p;
    QVERIFY(p.Started());
    MainWindow& w = p.Window();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Control(kTabOrder.front().first)->setFocus();
    for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
      const auto& [id, name] = kTabOrder[i];
      QWidget* control = w.Control(id);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      QVERIFY(accessible);
      QCOMPARE(accessible->text(QAccessible::Name), name);
      // Controls of no generation yet are disabled and skipped by Tab.
      if (!control->isEnabled()) continue;
      QVERIFY2(QApplication::focusWidget() == control ||
                   QApplication::focusWidget()->isAncestorOf(control) ||
                   control->isAncestorOf(QApplication::focusWidget()),
               qPrintable(name));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Whole-number fields take digits only; the Morse text takes capitals;
    // Enter does not break the tone list.
    p.Type(IDC_TONE_SPEED, "1a2-3");
    QCOMPARE(p.Text(IDC_TONE_SPEED), QString("123"));
    p.Type(IDC_CALIBRATION, "-1.5x");
    QCOMPARE(p.Text(IDC_CALIBRATION), QString("-1.5x"));
    auto* tones = qobject_cast<QPlainTextEdit*>(w.Control(IDC_TONES));
    tones->setFocus();
    QTest::keyClick(tones, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(tones, Qt::Key_Return);
    QVERIFY(!tones->toPlainText().endsWith('\n'));

    // A mnemonic presses its button; the status line is a status bar to
    // assistive technology, named by its text.
    p.ChoosePort("/nonexistent/larkbeam-port");
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    QVERIFY2(WaitUntil([&] { return !p.Status().isEmpty(); }, 5000), "no status after Alt+V");
    QVERIFY(p.Status().contains("larkbeam-port"));
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(w.Status());
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->text(QAccessible::Name), p.Status());

    // A text longer than the line is cut in the middle on screen, whole in
    // the tooltip and the accessible name, and the window keeps its width.
    const int width = w.width();
    const std::string longPath = "/nonexistent/" + std::string(70, 'x') + "/larkbeam-end";
    p.ChoosePort(longPath);
    p.Press(IDC_READ_VERSION);
    // The port's message ends with why it would not open.
    QVERIFY(WaitUntil([&] { return p.Status().endsWith("larkbeam-end (no such port)"); }, 5000));
    p.Settle();
    QCOMPARE(w.width(), width);
    QCOMPARE(w.Status()->toolTip(), p.Status());
    QCOMPARE(status->text(QAccessible::Name), p.Status());
    const QString shown = w.Status()->ShownText();
    QVERIFY2(shown.size() < p.Status().size() && shown.endsWith("-end (no such port)"),
             qPrintable(shown));

    // Esc asks to quit, and nothing holds it.
    QSignalSpy quit(&w, &MainWindow::quitRequested);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(WaitUntil([&] { return quit.count() == 1; }, 5000));
  }
};

QTEST_MAIN(ConfigWindowTest)
#include "ConfigWindowTest.moc"
