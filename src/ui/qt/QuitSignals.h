// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C in the starting terminal, a
// kill) count as a request to close the window: a write under way is
// finished and verified first, as with the close box.
#pragma once

#include <QObject>

namespace larkbeam::ui {

class MainWindow;

// Installs the handlers for the life of the process; the requests reach
// `window` through its event loop.
void InstallQuitSignals(MainWindow& window);

}  // namespace larkbeam::ui
