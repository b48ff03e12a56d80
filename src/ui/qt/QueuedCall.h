// Queued calls between the window's thread and the worker's: PostQueued runs
// a job on the thread of `target`, through Qt's event queue. That queue hands
// the job over through futexes inside libQt6Core, which ThreadSanitizer does
// not see (Debian's Qt is not built with it), so it would take the hand-over
// itself for a race. The hand-over is declared to it here instead: all the
// sending thread did before it posted the job happens before the job runs,
// and nothing else does, so a race in what the job touches is still found.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define LARKBEAM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LARKBEAM_THREAD_SANITIZER 1
#endif
#endif

#ifdef LARKBEAM_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace larkbeam::ui {

// A job as Qt queues it. Qt moves it into the object it queues as the last
// step of building that object: that move releases, and the call, the first
// thing on the receiving thread that touches the object, acquires. The object
// is counted by reference inside Qt, so either thread may destroy it: the
// call releases again when it ends, and the destruction acquires.
template <class Job>
class HandedOver {
 public:
  explicit HandedOver(Job job) : job_(std::move(job)) {}
  HandedOver(HandedOver&& other) noexcept(std::is_nothrow_move_constructible_v<Job>)
      : job_(std::move(other.job_)) {
    Release();
  }
  HandedOver(const HandedOver& other) : job_(other.job_) { Release(); }
  HandedOver& operator=(const HandedOver&) = delete;
  HandedOver& operator=(HandedOver&&) = delete;
  ~HandedOver() { Acquire(); }

  void operator()() {
    Acquire();
    job_();
    Release();
  }

 private:
  void Acquire() {
#ifdef LARKBEAM_THREAD_SANITIZER
    __tsan_acquire(this);
#endif
  }
  void Release() {
#ifdef LARKBEAM_THREAD_SANITIZER
    __tsan_release(this);
#endif
  }

  Job job_;
};

// Runs `job` on the thread `target` lives in, once its event loop gets to it.
template <class Job>
void PostQueued(QObject* target, Job&& job) {
  QMetaObject::invokeMethod(target, HandedOver<std::decay_t<Job>>(std::forward<Job>(job)),
                            Qt::QueuedConnection);
}

}  // namespace larkbeam::ui
