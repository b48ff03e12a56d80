// Entry point of larkbeam-config, the Linux desktop program: reads the
// options, makes the window and the shell's worker thread, and runs the
// window's event loop until the shell decides to quit.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

#include "Version.h"
#include "serial/PortList.h"
#include "ui/qt/ConfigApp.h"
#include "ui/qt/QuitSignals.h"

namespace {

constexpr const char* kName = "larkbeam-config";
constexpr const char* kUsage =
    "Usage: larkbeam-config [--no-limit]\n"
    "Configure a Larkbeam beacon on a serial port: read its version and configuration,\n"
    "write a new one, save and load configuration files (.lb1).\n"
    "\n"
    "  --no-limit   store a transmit frequency outside 144-148 MHz as typed\n"
    "  --version    print the version and exit\n"
    "  -h, --help   print this help and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is needed, so that they work without
  // a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", kName, LARKBEAM_VERSION_STRING);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(kName);
  QApplication::setApplicationVersion(LARKBEAM_VERSION_STRING);
  QGuiApplication::setDesktopFileName(kName);
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  const QCommandLineOption noLimit("no-limit",
                                   "Store a transmit frequency outside 144-148 MHz as typed.");
  parser.addOption(noLimit);
  if (!parser.parse(QApplication::arguments())) {
    std::fprintf(stderr, "%s: %s\n%s", kName, qPrintable(parser.errorText()), kUsage);
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "%s: unexpected argument '%s'\n%s", kName,
                 qPrintable(parser.positionalArguments().first()), kUsage);
    return 2;
  }
  // Settled before anything can be encoded.
  larkbeam::ui::ConfigApp config(larkbeam::ListSerialPorts, parser.isSet(noLimit));
  QObject::connect(&config.Window(), &larkbeam::ui::MainWindow::quitRequested, &app,
                   &QCoreApplication::quit, Qt::QueuedConnection);
  larkbeam::ui::InstallQuitSignals(config.Window());
  config.Start();
  app.exec();
  return 0;
}
