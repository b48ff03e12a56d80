// Benchmark driver for the window's Event area (run by scripts/bench, not a
// test): the program's own window in-process, an event of the beacons on
// PORT... written with Write All against one Write Config to the beacon on
// ONE, alternated RUNS times so both see the same machine load. Prints each
// time, the ratio of the means, and the longest gap between turns of the
// window's event loop during the events.
//
//   larkbeam-config-event-bench RUNS ONE PORT...
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "LoopGapProbe.h"
#include "config/Outcome.h"
#include "serial/PortList.h"
#include "ui/ControlIds.h"
#include "ui/qt/ConfigApp.h"
#include "ui/qt/EventPanel.h"
#include "ui/qt/PortComboBox.h"

namespace {

using larkbeam::ui::MainWindow;

// Runs the event loop until `done` holds or `seconds` pass.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// The control of type T given accessible name `name`, as the tests find them.
template <class T>
T* Named(QWidget& root, const QString& name) {
  for (T* control : root.findChildren<T*>())
    if (control->accessibleName() == name) return control;
  return nullptr;
}

int Fail(const char* what, const QString& said) {
  std::fprintf(stderr, "bench: %s: %s\n", what, qPrintable(said));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: larkbeam-config-event-bench RUNS ONE PORT...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const QString one = argv[2];
  const int count = argc - 3;
  larkbeam::ui::ConfigApp config([] { return std::vector<larkbeam::PortInfo>{}; });
  MainWindow& window = config.Window();
  config.Start();
  if (!WaitFor([&] { return window.isVisible() && window.Status()->text().isEmpty(); }, 20))
    return Fail("the window did not start", window.Status()->text());

  // The event: one row per port, each its own text; every other field from
  // the form.
  Named<QAbstractButton>(window, "Event")->click();
  for (int n = 1; n <= count; ++n) {
    Named<QAbstractButton>(window, "Add row")->click();
    const QString row = QString::number(n);
    Named<QComboBox>(window, "Port, row " + row)->setEditText(argv[2 + n]);
    Named<QLineEdit>(window, "Text, row " + row)->setText(QString(" EVENT%1 ").arg(n));
  }
  larkbeam::ui::EventPanel& panel = *window.Event();
  auto* text = qobject_cast<QLineEdit*>(window.Control(IDC_MORSE_TEXT));
  const QString written =
      QString::fromStdString(larkbeam::StatusText(larkbeam::Outcome::WrittenOk));
  window.PortList()->setEditText(one);
  // Write Config writes what was read: the form is first filled by a read.
  emit window.commandRequested(larkbeam::ui::Command::ReadConfig);
  const QString read = QString::fromStdString(larkbeam::StatusText(larkbeam::Outcome::ReadOk));
  if (!WaitFor([&] { return window.Status()->text() == read; }, 30))
    return Fail("read failed", window.Status()->text());

  LoopGapProbe gaps;

  double oneTotal = 0, eventTotal = 0;
  for (int i = 0; i < runs; ++i) {
    text->setText(QString(" ONE%1 ").arg(i));
    QElapsedTimer timer;
    timer.start();
    emit window.commandRequested(larkbeam::ui::Command::WriteConfig);
    // The last write's status stands until this write's first tick.
    if (!WaitFor([&] { return window.Status()->text() != written; }, 30) ||
        !WaitFor([&] { return window.Status()->text() == written; }, 120))
      return Fail("write failed", window.Status()->text());
    const double oneSeconds = timer.elapsed() / 1000.0;

    timer.restart();
    gaps.Start();
    Named<QAbstractButton>(window, "Write All")->click();
    const bool ended = WaitFor([&] { return !panel.Running(); }, 300);
    gaps.Stop();
    const double eventSeconds = timer.elapsed() / 1000.0;
    const QString verified = QString("%1 of %1 beacons verified").arg(count);
    if (!ended || !panel.Message().startsWith(verified))
      return Fail("event failed", panel.Message());
    std::printf("run %d: one write %.3f s, event of %d %.3f s\n", i + 1, oneSeconds, count,
                eventSeconds);
    oneTotal += oneSeconds;
    eventTotal += eventSeconds;
  }
  std::printf(
      "window: event of %d beacons %.3f s, one write %.3f s, %.2f times one write (goal: at most "
      "1.10); longest event-loop gap during the events %.1f ms\n",
      count, eventTotal / runs, oneTotal / runs, eventTotal / oneTotal, gaps.LongestMs());
  return 0;
}
