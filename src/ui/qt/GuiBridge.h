// How the worker thread, where the shell, the beacon device and the transfer
// timer live, reaches the window's thread. Three kinds of call:
//   Post   - fire and forget (set a text, enable a control, the status line);
//   Call   - wait for a value without running anything else meanwhile (read a
//            control), as a Win32 SendMessage to the dialog would;
//   Await  - ask the user (file dialog, message box) and keep handling the
//            worker's own events, the transfer timer among them, until the
//            answer comes, as the nested loop of a Win32 modal dialog does.
// The window's thread never waits for the worker, so it can never freeze on a
// transfer. Close() releases every wait at once, so shutting down cannot hang
// on a question nobody will answer.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace larkbeam::ui {

class GuiBridge {
 public:
  // `gui` is an object of the window's thread that outlives every call (the
  // main window).
  explicit GuiBridge(QObject* gui) : gui_(gui) {}

  void Post(std::function<void()> f) {
    if (closed_) return;
    QMetaObject::invokeMethod(gui_, std::move(f), Qt::QueuedConnection);
  }

  template <class R>
  R Call(std::function<R()> f, R fallback) {
    if (closed_) return fallback;
    auto state = std::make_shared<Result<R>>();
    QMetaObject::invokeMethod(
        gui_,
        [this, state, f = std::move(f)] {
          R value = f();
          std::lock_guard lock(mutex_);
          state->value = std::move(value);
          state->done = true;
          done_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return state->done || closed_; });
    return state->done ? std::move(state->value) : fallback;
  }

  // `ask` runs on the window's thread and must call its argument once, later,
  // with the answer.
  template <class R>
  R Await(std::function<void(std::function<void(R)>)> ask, R fallback) {
    if (closed_) return fallback;
    auto state = std::make_shared<Result<R>>();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QMetaObject::invokeMethod(
        gui_,
        [this, state, dispatcher, ask = std::move(ask)] {
          ask([this, state, dispatcher](R value) {
            {
              std::lock_guard lock(mutex_);
              state->value = std::move(value);
              state->done = true;
            }
            // Runs on the window's thread, as Close() does, so the worker's
            // dispatcher is still alive when closed_ is false.
            if (!closed_) dispatcher->wakeUp();
          });
        },
        Qt::QueuedConnection);
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (state->done) return std::move(state->value);
      }
      if (closed_) return fallback;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

  // Window's thread, at shutdown: every wait returns its fallback, and no
  // further call reaches the window.
  void Close(QThread* worker) {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      done_.notify_all();
    }
    if (auto* dispatcher = QAbstractEventDispatcher::instance(worker)) dispatcher->wakeUp();
  }

  bool Closed() const { return closed_; }

 private:
  template <class R>
  struct Result {
    R value{};
    bool done = false;
  };

  QObject* gui_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::atomic<bool> closed_{false};
};

}  // namespace larkbeam::ui
