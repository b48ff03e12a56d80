// The event's on-air timeline (see TimelineWidget.h).
#include "ui/qt/TimelineWidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "fleet/FleetPlan.h"
#include "fleet/OnAirCheck.h"
#include "fleet/OnAirText.h"

namespace larkbeam::ui {

namespace {

// Lane i's top is i * (18 + 4), so lane 2 starts at 44 px; the first 110 px of each lane hold its
// name.
constexpr int kLaneHeight = 18;
constexpr int kLaneGap = 4;
constexpr int kLabelWidth = 110;

// A lane's together spans are copied from each pair it shares a frequency with, so the same span
// appears in both lanes.
struct Lane {
  QString name;
  std::vector<fleet::OnAirWindow> windows;
  // Spans on air together with another lane on the same frequency.
  std::vector<std::pair<fleet::OnAirTime, fleet::OnAirTime>> together;
};

// A lane's times in words, for a screen reader.
QString LaneWords(const Lane& lane, std::size_t index) {
  // Each window is given as its kind, start and end clock texts, with "(estimate)" where the model
  // only estimates it. Only the first together span is named; Show sorts the spans, so that is the
  // earliest.
  QStringList parts;
  for (const fleet::OnAirWindow& window : lane.windows)
    parts << QString("%1 %2 to %3%4")
                 .arg(window.kind == fleet::OnAirKind::Tones ? "tones" : "Morse")
                 .arg(QString::fromStdString(fleet::ClockText(window.start)))
                 .arg(QString::fromStdString(fleet::ClockText(window.end)))
                 .arg(window.estimate ? " (estimate)" : "");
  QString words = QString("Lane %1, %2: ").arg(index + 1).arg(lane.name);
  words += parts.isEmpty() ? QString("not on air") : parts.join(", ");
  if (!lane.together.empty())
    words += QString("; on air together with another beacon from %1")
                 .arg(QString::fromStdString(fleet::ClockText(lane.together.front().first)));
  return words;
}

}  // namespace

// The painted lanes; each lane has a child of its own that carries its name
// for assistive technology.
class TimelineWidget::Lanes : public QWidget {
 public:
  using QWidget::QWidget;

  // Every direct child is deleted and one named child is made per lane. The horizon is kept at
  // least 1 so the time-to-x mapping never divides by zero. For 3 lanes the minimum height is
  // Top(3) = 66 px.
  void Set(std::vector<Lane> lanes, fleet::OnAirTime horizon) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    lanes_ = std::move(lanes);
    horizon_ = std::max<fleet::OnAirTime>(horizon, 1);
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
      auto* named = new QWidget(this);
      named->setAccessibleName(QString("Lane %1, %2").arg(i + 1).arg(lanes_[i].name));
      named->setAccessibleDescription(LaneWords(lanes_[i], i));
      named->setGeometry(0, Top(i), width(), kLaneHeight);
      // The named children only carry accessible text, so mouse events pass through them to the
      // painted lanes.
      named->setAttribute(Qt::WA_TransparentForMouseEvents);
      named->show();
    }
    setMinimumHeight(Top(lanes_.size()));
    updateGeometry();
    update();
  }

 protected:
  // Children are placed by their position among the direct children; only the width changes,
  // because lane tops do not depend on size.
  void resizeEvent(QResizeEvent*) override {
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < children.size(); ++i)
      children[i]->setGeometry(0, Top(static_cast<std::size_t>(i)), width(), kLaneHeight);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor tones = palette().color(QPalette::Highlight).lighter(140);
    const QColor morse = palette().color(QPalette::Highlight);
    // The span is at least 1 px. Time 0 maps to x 110 and the horizon to 110 + span; with width
    // 514 the span is 400, so t = horizon/2 lands at 310.
    const int span = std::max(1, width() - kLabelWidth - 4);
    const auto x = [&](fleet::OnAirTime t) {
      return kLabelWidth + static_cast<int>(static_cast<double>(t) * span / horizon_);
    };
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
      const Lane& lane = lanes_[i];
      const int top = Top(i);
      painter.setPen(ink);
      painter.drawText(
          QRect(0, top, kLabelWidth - 4, kLaneHeight), Qt::AlignRight | Qt::AlignVCenter,
          painter.fontMetrics().elidedText(lane.name, Qt::ElideRight, kLabelWidth - 4));
      painter.drawLine(kLabelWidth, top + kLaneHeight - 1, kLabelWidth + span,
                       top + kLaneHeight - 1);
      for (const fleet::OnAirWindow& window : lane.windows) {
        // Each window is drawn at least 1 px wide, so a very short window still shows.
        const QRect r(x(window.start), top + 2, std::max(1, x(window.end) - x(window.start)),
                      kLaneHeight - 4);
        painter.fillRect(r, window.kind == fleet::OnAirKind::Tones ? tones : morse);
        // An estimate is outlined dashed, as on the page.
        painter.setPen(QPen(ink, 1, window.estimate ? Qt::DashLine : Qt::SolidLine));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
      }
      // On air together: hatched in red over the windows.
      for (const auto& [start, end] : lane.together) {
        // Together spans cover the whole lane height and are at least 2 px wide, so the hatch
        // stays visible over the windows.
        const QRect r(x(start), top, std::max(2, x(end) - x(start)), kLaneHeight);
        painter.fillRect(r, QBrush(Qt::red, Qt::BDiagPattern));
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
      }
    }
  }

 private:
  static int Top(std::size_t lane) { return static_cast<int>(lane) * (kLaneHeight + kLaneGap); }

  std::vector<Lane> lanes_;
  fleet::OnAirTime horizon_ = 1;
};

TimelineWidget::TimelineWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel("On-air timeline", this);
  layout->addWidget(caption);
  lanes_ = new Lanes(this);
  lanes_->setAccessibleName("On-air timeline");
  layout->addWidget(lanes_);
  warnings_ = new QLabel(this);
  warnings_->setWordWrap(true);
  warnings_->setAccessibleName("On-air warnings");
  warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(warnings_);
}

// Set with no lanes removes every named child and brings the minimum height down to Top(0) = 0.
void TimelineWidget::Clear() {
  lanes_->Set({}, 1);
  warnings_->clear();
}

QString TimelineWidget::Warnings() const { return warnings_->text(); }

void TimelineWidget::Show(const fleet::FleetPlan& plan) {
  // The horizon starts at kOnAirMinute and grows to each beacon's initial delay plus twice the
  // larger of its loop and transmission times. With delay 10, loop 30 and transmission 20 that
  // gives 70. It is then capped at kOnAirCheckHorizon.
  const std::vector<fleet::OnAirTimings> timings = fleet::PlanOnAirTimings(plan);
  // The first loops of every lane: two loops after the latest start, within
  // the hour the overlap rule looks at.
  fleet::OnAirTime horizon = fleet::kOnAirMinute;
  for (const fleet::OnAirTimings& t : timings)
    horizon = std::max(horizon, t.initialDelay + 2 * std::max(t.loopTime, t.Transmission()));
  horizon = std::min(horizon, fleet::kOnAirCheckHorizon);
  std::vector<Lane> lanes(timings.size());
  for (std::size_t i = 0; i < timings.size(); ++i) {
    // Timings and beacons share the index i, so PlanOnAirTimings must give one entry per beacon,
    // in plan order.
    lanes[i].name = QString::fromStdString(plan.beacons[i].name);
    lanes[i].windows = fleet::OnAirWindows(timings[i], horizon);
  }
  // Each pair of lanes is checked once, and only when both beacons have the same FrequencyKhz
  // value.
  for (std::size_t a = 0; a < lanes.size(); ++a)
    for (std::size_t b = a + 1; b < lanes.size(); ++b) {
      if (fleet::FrequencyKhz(plan.beacons[a].config.txFrequency) !=
          fleet::FrequencyKhz(plan.beacons[b].config.txFrequency))
        continue;
      for (const auto& span : fleet::TogetherSpans(lanes[a].windows, lanes[b].windows)) {
        lanes[a].together.push_back(span);
        lanes[b].together.push_back(span);
      }
    }
  // Spans are sorted by start, so LaneWords reports the earliest overlap first.
  for (Lane& lane : lanes) std::sort(lane.together.begin(), lane.together.end());
  lanes_->Set(std::move(lanes), horizon);
  QStringList lines;
  for (const fleet::OnAirWarning& warning : fleet::PlanOnAirWarnings(plan))
    lines << QString::fromStdString(warning.text);
  // One warning per line; with no warnings the label is left empty.
  warnings_->setText(lines.join('\n'));
}

}  // namespace larkbeam::ui
