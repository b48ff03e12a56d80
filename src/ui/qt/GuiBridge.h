// How the worker thread, where the shell, the beacon device and the transfer
// timer live, reaches the window's thread. Two kinds of call:
//   Post   - fire and forget (show the form, the status line, a message);
//   Call   - wait for a value (the window's placement at start).
// Questions to the user never cross here: the window asks them on its own
// thread and sends the command with the answer. The window's thread never
// waits for the worker, so it can never freeze on a transfer. Close()
// releases a wait at once, so shutting down cannot hang.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "ui/qt/QueuedCall.h"

namespace larkbeam::ui {

class GuiBridge {
 public:
  // `gui` is an object of the window's thread that outlives every call (the
  // main window).
  explicit GuiBridge(QObject* gui) : gui_(gui) {}

  void Post(std::function<void()> f) {
    if (closed_) return;
    PostQueued(gui_, std::move(f));
  }

  template <class R>
  R Call(std::function<R()> f, R fallback) {
    if (closed_) return fallback;
    auto state = std::make_shared<Result<R>>();
    PostQueued(gui_, [this, state, f = std::move(f)] {
      R value = f();
      std::lock_guard lock(mutex_);
      state->value = std::move(value);
      state->done = true;
      done_.notify_all();
    });
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return state->done || closed_; });
    return state->done ? std::move(state->value) : fallback;
  }

  // Window's thread, at shutdown: every wait returns its fallback, and no
  // further call reaches the window.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    done_.notify_all();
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
