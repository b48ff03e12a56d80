// The event's on-air timeline: one lane per beacon with its first loops drawn
// to scale from the fleet's on-air model (not measured on a beacon), the
// moments two beacons on one frequency are on air together hatched (not told
// by colour alone), each lane named for a screen reader with its times in
// words, and the plan's on-air warnings listed below in the command line's
// words.
#pragma once

#include <QWidget>
#include <vector>

#include "fleet/OnAir.h"

class QLabel;

namespace larkbeam::fleet {
struct FleetPlan;
}

namespace larkbeam::ui {

class TimelineWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TimelineWidget(QWidget* parent = nullptr);

  void Show(const fleet::FleetPlan& plan);
  void Clear();
  // The warnings as listed under the lanes.
  QString Warnings() const;

 private:
  class Lanes;
  Lanes* lanes_ = nullptr;
  QLabel* warnings_ = nullptr;
};

}  // namespace larkbeam::ui
