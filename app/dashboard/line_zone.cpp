/*
 * Keeps a snapshot of the controller's points and threshold levels and paints it by hand over the
 * axes and grid that Qt Charts draws. The controller's update signal leads to
 * _buildLineZoneChart(), which takes the snapshot, fits the horizontal axis and asks for a
 * repaint, and drawForeground() then paints from the stored members. A left press goes through
 * showReadoutsAt(), which stores the crosshair and label in scene coordinates for that same
 * painting and starts a timer to remove them. Both map samples through the axis range and plot
 * area, so a change to one mapping belongs in the other too.
 */
#include "dashboard/line_zone.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "shell/widgets/ui_style.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A stop just above a level, so the colour changes there without a blend.
constexpr qreal kLineZoneHardStop = 1e-6;

}  // namespace

// With no controller given and none registered the view still works and shows an empty grid.
// _controller is a QPointer, so it also reads as null once the controller is destroyed, which is
// why later reads test it.
LineZone::LineZone(SensorProfileController *controller, QWidget *parent)
    : QChartView(parent),
      _controller(controller ? controller
                             : core::ServiceLocator::instance().tryFind<SensorProfileController>()) {
  auto *chart = new QChart();
  chart->legend()->hide();
  chart->setTitle(QString());
  chart->setBackgroundVisible(false);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(10, 10, 10, 10));
  chart->layout()->setContentsMargins(0, 0, 0, 0);

  _series = new QLineSeries();
  _series->setName(QStringLiteral("AD"));
  _series->setPointsVisible(false);
  _series->setPointLabelsVisible(false);
  // The line "AD" is painted in drawForeground from the controller's points; the series
  // only names it and ties the axes to the chart.
  _series->setPen(QPen(Qt::transparent, 0));
  chart->addSeries(_series);
  _series->setVisible(false);

  const QColor labels(0xC8, 0xC8, 0xC8);
  _xAxis = new QValueAxis();
  _xAxis->setLabelFormat(QStringLiteral("%d"));
  _xAxis->setGridLineVisible(false);
  _xAxis->setLabelsColor(labels);
  _xAxis->setLabelsFont(ui_widgets::uiFont(10));
  _yAxis = new QValueAxis();
  _yAxis->setObjectName(QStringLiteral("yAxis"));
  _yAxis->setRange(0, AxisMax);
  _yAxis->setLabelFormat(QStringLiteral("%d"));
  _yAxis->setLabelsColor(labels);
  _yAxis->setLabelsFont(ui_widgets::uiFont(10));
  _yAxis->setGridLinePen(QPen(QColor(0x5A, 0x5A, 0x5A), 0.7));
  // With the default five ticks the major lines fall at 0, 256, 512, 768 and 1024, and this adds
  // one thinner line halfway between each pair.
  _yAxis->setMinorTickCount(1);
  _yAxis->setMinorGridLineVisible(true);
  _yAxis->setMinorGridLinePen(QPen(QColor(0x46, 0x46, 0x46), 0.5));
  chart->addAxis(_xAxis, Qt::AlignBottom);
  chart->addAxis(_yAxis, Qt::AlignLeft);
  // attachAxis() needs the series and the axis to be in the chart already, so these calls stay
  // after addSeries() and addAxis().
  _series->attachAxis(_xAxis);
  _series->attachAxis(_yAxis);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  setStyleSheet(QStringLiteral("background: transparent"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  if (_controller) {
    connect(_controller, &SensorProfileController::updated, this, [this](const QStringList &ids) {
      if (ids.contains(QString::fromLatin1(SensorProfileController::ChartId))) {
        _buildLineZoneChart();
      }
    });
  }
  // The first fill, done even without a controller. It sets the range of _xAxis, so it has to stay
  // after the axes are created.
  _buildLineZoneChart();
}

void LineZone::_buildLineZoneChart() {
  _points = _controller ? _controller->chartPoints() : SensorChartPoints();
  // A null list becomes an empty one, so the drawing and the read-outs can dereference _points
  // without a test.
  if (!_points) {
    _points = std::make_shared<const std::vector<SensorChartPoint>>();
  }
  _level1 = _controller ? _controller->firstLevel() : 0;
  _level2 = _controller ? _controller->secondLevel() : 0;
  // The range is at least 0 to 1, so an empty or one-point list still gives a valid axis. Three
  // points give 0 to 2 with three ticks, at 0, 1 and 2.
  _xAxis->setRange(0, std::max<qreal>(1, qreal(_points->size()) - 1));
  // Whole sample numbers only: a short list gets fewer ticks than the usual five.
  _xAxis->setTickCount(int(std::clamp<size_t>(_points->size(), 2, 5)));
  // The read-outs describe a sample of the previous list, so they go when the list is replaced.
  _trackball.clear();
  _crosshair.reset();
  viewport()->update();
}

std::pair<qreal, qreal> LineZone::zoneLevels() const {
  const qreal a = std::clamp<qreal>(_level1, 0, 1);
  const qreal b = std::clamp<qreal>(_level2, 0, 1);
  return {std::min(a, b), std::max(a, b)};
}

// Both levels belong to the green zone. With levels 0.25 and 0.5, reading 255 is blue, 256 and 512
// are green and 513 is red.
QColor LineZone::colourAt(qreal reading) const {
  const auto [lower, upper] = zoneLevels();
  const qreal level = reading / AxisMax;
  return QColor::fromRgba(level < lower ? Blue : level <= upper ? Green : Red);
}

void LineZone::drawForeground(QPainter *painter, const QRectF &) {
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  if (plot.isEmpty()) {
    return;
  }
  painter->save();
  // One pixel of slack keeps the 2-wide line whole where it runs along the plot's edge.
  painter->setClipRect(plot.adjusted(-1, -1, 1, 1));
  if (!_points->empty()) {
    const auto [lower, upper] = zoneLevels();
    // Runs from the plot's bottom to its top, so a gradient position is a reading divided by
    // AxisMax: level 0.25 lies at the height of reading 256.
    QLinearGradient gradient(QPointF(0, plot.bottom()), QPointF(0, plot.top()));
    gradient.setColorAt(0, QColor::fromRgba(Blue));
    gradient.setColorAt(lower, QColor::fromRgba(Blue));
    gradient.setColorAt(std::min<qreal>(1, lower + kLineZoneHardStop), QColor::fromRgba(Green));
    gradient.setColorAt(upper, QColor::fromRgba(Green));
    gradient.setColorAt(std::min<qreal>(1, upper + kLineZoneHardStop), QColor::fromRgba(Red));
    gradient.setColorAt(1, QColor::fromRgba(Red));
    // With the upper level at 1 there is no room for red. The red stop was clamped to position 1,
    // and setting that position again replaces it, which keeps the top of the line green.
    if (upper >= 1) {
      gradient.setColorAt(1, QColor::fromRgba(Green));
    }
    const qreal minX = _xAxis->min();
    const qreal spanX = std::max<qreal>(1e-9, _xAxis->max() - minX);
    const qreal scaleX = plot.width() / spanX;
    const qreal scaleY = plot.height() / AxisMax;
    QPolygonF line;
    line.reserve(qsizetype(_points->size()));
    for (const SensorChartPoint &point : *_points) {
      line.append(
          QPointF(plot.left() + (point.index - minX) * scaleX, plot.bottom() - point.reading * scaleY));
    }
    painter->setRenderHint(QPainter::Antialiasing, _points->size() < 5000);
    painter->setPen(QPen(QBrush(gradient), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(line);
  }
  if (_crosshair) {
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    painter->drawLine(QPointF(plot.left(), _crosshair->y()), QPointF(plot.right(), _crosshair->y()));
    painter->drawLine(QPointF(_crosshair->x(), plot.top()), QPointF(_crosshair->x(), plot.bottom()));
  }
  if (!_trackball.isEmpty()) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(ui_widgets::uiFont(11));
    const QFontMetricsF metrics(painter->font());
    QRectF box(0, 0, metrics.horizontalAdvance(_trackball) + 16, metrics.height() + 8);
    box.moveBottomLeft(_trackballAt + QPointF(8, -8));
    // The label sits above and to the right of its point by default, and flips to the left or
    // below when it would leave the plot there.
    if (box.right() > plot.right()) {
      box.moveRight(_trackballAt.x() - 8);
    }
    if (box.top() < plot.top()) {
      box.moveTop(_trackballAt.y() + 8);
    }
    painter->setPen(QPen(QColor(0x75, 0x75, 0x75), 1));
    painter->setBrush(QColor(0x30, 0x30, 0x30, 0xE6));
    painter->drawRoundedRect(box, 4, 4);
    painter->setPen(Qt::white);
    painter->drawText(box, Qt::AlignCenter, _trackball);
  }
  painter->restore();
}

void LineZone::showReadoutsAt(const QPointF &viewPosition) {
  const QPointF scene = mapToScene(viewPosition.toPoint());
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  // A press outside the plot leaves a read-out that is already showing as it is.
  if (!plot.contains(scene)) {
    return;
  }
  _crosshair = scene;
  _trackball.clear();
  // Besides having no value to show, an empty list would give std::clamp an upper limit of -1,
  // below its lower limit.
  if (!_points->empty()) {
    const qreal minX = _xAxis->min();
    const qreal spanX = std::max<qreal>(1e-9, _xAxis->max() - minX);
    const qreal at = minX + (scene.x() - plot.left()) / plot.width() * spanX;
    // The axis value is rounded and used as a position in the list. With 101 points on a plot 500
    // wide, a press 203 from the left gives 40.6 and picks entry 41.
    const int index = std::clamp(int(std::lround(at)), 0, int(_points->size()) - 1);
    const SensorChartPoint &point = (*_points)[size_t(index)];
    _trackball = QStringLiteral("AD  %1: %2").arg(point.index).arg(point.reading);
    _trackballAt = QPointF(plot.left() + (point.index - minX) / spanX * plot.width(),
                           plot.bottom() - point.reading / AxisMax * plot.height());
  }
  // Each press takes a new number, and a timer clears the read-outs only if its number is still
  // the latest. A second press after 1.5 s therefore stays for its full 2 s, since the first timer
  // finds another number.
  const quint64 generation = ++_crosshairGeneration;
  QPointer<LineZone> self(this);
  core::clock().callAfter(CrosshairMs, this, [self, generation] {
    if (self && self->_crosshairGeneration == generation) {
      self->_crosshair.reset();
      self->_trackball.clear();
      self->viewport()->update();
    }
  });
  viewport()->update();
}

void LineZone::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    showReadoutsAt(event->position());
  }
  QChartView::mousePressEvent(event);
}
