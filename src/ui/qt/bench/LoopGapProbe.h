// The longest gap between two turns of the window's event loop while it is
// watched: a 1 ms timer runs once a turn, so the longest interval between its
// runs is the longest time the window could not react.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class LoopGapProbe {
 public:
  LoopGapProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0 && now - last_ > longest_) longest_ = now - last_;
      last_ = now;
    });
    clock_.start();
  }
  LoopGapProbe(const LoopGapProbe&) = delete;
  LoopGapProbe& operator=(const LoopGapProbe&) = delete;

  // The time between a Stop and the next Start is not a gap.
  void Start() {
    last_ = -1;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};
