// A check of the ThreadSanitizer stage itself, built only there: a race
// inside a queued call must still be reported (no suppression may hide the
// calls between the window's thread and the worker's), and a queued call
// that only uses what was handed over must not be.
//   tsan_probe race    the sender writes after posting: a race, reported
//   tsan_probe quiet   the sender writes before posting: handed over
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "ui/qt/QueuedCall.h"

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "race") != 0 && std::strcmp(argv[1], "quiet") != 0)) {
    std::fprintf(stderr, "usage: tsan_probe race|quiet\n");
    return 2;
  }
  const bool race = std::strcmp(argv[1], "race") == 0;
  QCoreApplication app(argc, argv);
  QThread worker;
  auto* receiver = new QObject;
  receiver->moveToThread(&worker);
  QObject::connect(&worker, &QThread::finished, receiver, &QObject::deleteLater);
  worker.start();

  int shared = 0;  // touched by both threads, guarded by nothing but the hand-over
  std::atomic<int> seen{0};
  if (!race) shared = 2;
  larkbeam::ui::PostQueued(receiver, [&] {
    seen = shared + 1;
    shared = 5;
    larkbeam::ui::PostQueued(&app, [&] { app.quit(); });
  });
  if (race) shared = 2;  // after the post: nothing orders it with the call
  app.exec();
  worker.quit();
  worker.wait();
  std::printf("tsan_probe %s: the call saw %d\n", argv[1], seen.load());
  return 0;
}
