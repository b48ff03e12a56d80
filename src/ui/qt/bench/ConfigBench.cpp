// Benchmark driver for larkbeam-config (run by scripts/bench, not a test): the
// program's own window and worker, in-process, against a beacon on PORT. It
// reads the configuration, reports the resident memory, then writes it back
// and reports the longest gap between turns of the window's event loop while
// the write runs.
//
//   larkbeam-config-bench PORT
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "LoopGapProbe.h"
#include "config/Outcome.h"
#include "serial/PortList.h"
#include "ui/qt/ConfigApp.h"
#include "ui/qt/PortComboBox.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Runs the event loop until the status line shows `text` or `seconds` pass.
bool WaitForStatus(larkbeam::ui::MainWindow& window, const QString& text, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    if (window.Status()->text() == text) return true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return false;
}

QString StatusOf(larkbeam::Outcome outcome) {
  return QString::fromStdString(larkbeam::StatusText(outcome));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: larkbeam-config-bench PORT\n");
    return 2;
  }
  using larkbeam::ui::MainWindow;
  larkbeam::ui::ConfigApp config([] { return std::vector<larkbeam::PortInfo>{}; });
  MainWindow& window = config.Window();
  config.Start();
  if (!WaitForStatus(window, "", 20)) {
    std::fprintf(stderr, "bench: the window did not start\n");
    return 1;
  }
  window.PortList()->setEditText(argv[1]);

  emit window.commandRequested(larkbeam::ui::Command::ReadConfig);
  if (!WaitForStatus(window, StatusOf(larkbeam::Outcome::ReadOk), 30)) {
    std::fprintf(stderr, "bench: read failed: %s\n", qPrintable(window.Status()->text()));
    return 1;
  }
  // Let the last refresh settle before measuring memory.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const long rss = ResidentKiB();

  QElapsedTimer write;
  LoopGapProbe gaps;
  write.start();
  gaps.Start();
  emit window.commandRequested(larkbeam::ui::Command::WriteConfig);
  const bool written = WaitForStatus(window, StatusOf(larkbeam::Outcome::WrittenOk), 60);
  gaps.Stop();
  if (!written) {
    std::fprintf(stderr, "bench: write failed: %s\n", qPrintable(window.Status()->text()));
    return 1;
  }
  std::printf("write %.3f s, longest event-loop gap %.1f ms, resident memory after read %.1f MiB\n",
              write.elapsed() / 1000.0, gaps.LongestMs(), rss / 1024.0);
  return 0;
}
