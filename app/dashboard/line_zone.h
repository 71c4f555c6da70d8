#pragma once

#include "core/timer.h"
#include "sidebar_model/sensor_profile_controller.h"

#include <QtCharts/QChartView>

#include <QPointer>

#include <optional>

class QLineSeries;
class QValueAxis;

// The sensor chart: sample index across, readings 0 to 1024 up, one line "AD" coloured
// by the threshold zones (blue below the lower level, green between, red above). A
// click shows a crosshair for 2 s and the value of the reading under the pointer. The
// charts component draws the axes and the grid; the line itself is drawn with QPainter
// from the controller's points (handing 100 000 points to a chart series alone costs
// about as much as drawing them twice).
class LineZone : public QChartView {
  Q_OBJECT

 public:
  static constexpr QRgb Blue = 0xFF0408C3;
  static constexpr QRgb Green = 0xFF1A7017;
  static constexpr QRgb Red = 0xFFE50B0A;
  static constexpr qint64 CrosshairMs = 2000;
  static constexpr qreal AxisMax = 1024;

  // controller: the registered one when not given.
  explicit LineZone(SensorProfileController *controller = nullptr, QWidget *parent = nullptr);

  QLineSeries *series() const { return _series; }
  QValueAxis *xAxis() const { return _xAxis; }
  QValueAxis *yAxis() const { return _yAxis; }
  bool crosshairShown() const { return _crosshair.has_value(); }
  // The trackball's text for the reading nearest the pointer, empty when none shows.
  QString trackballText() const { return _trackball; }
  // Both zone levels clamped to 0..1, smaller first.
  std::pair<qreal, qreal> zoneLevels() const;
  // The line's colour at a reading (0..1024), by the zones.
  QColor colourAt(qreal reading) const;

  // Reads the controller's chart points and levels again.
  void _buildLineZoneChart();
  // Points the chart draws: the controller's, as (index, reading).
  const SensorChartPoints &_getLineZoneSeries() const { return _points; }
  // Shows the pointer read-outs at a position in the view (what a click does).
  void showReadoutsAt(const QPointF &viewPosition);

 protected:
  void drawForeground(QPainter *painter, const QRectF &rect) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QPointer<SensorProfileController> _controller;
  QLineSeries *_series = nullptr;
  QValueAxis *_xAxis = nullptr;
  QValueAxis *_yAxis = nullptr;
  SensorChartPoints _points;
  qreal _level1 = 0;
  qreal _level2 = 0;
  std::optional<QPointF> _crosshair;  // scene position
  QString _trackball;
  QPointF _trackballAt;
  quint64 _crosshairGeneration = 0;
};
