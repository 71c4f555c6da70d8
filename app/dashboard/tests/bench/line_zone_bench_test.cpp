// What the sensor chart costs for a long reading list: 100 000 readings built and
// painted by LineZone into a 1130 x 400 image, beside a bare QPainter polyline of the
// same points into the same image. Prints both and their ratio (best of three).
#include "dashboard/line_zone.h"

#include "../../../sidebar_model/tests/support/held_sensor_sends.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <QtCharts/QLineSeries>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

TEST(LineZoneBench, HundredThousandReadingsAgainstABarePolyline) {
  LogCapture log;
  constexpr int kReadings = 100000;
  const QSize size(1130, 400);
  nlohmann::ordered_json readings = nlohmann::ordered_json::array();
  for (int i = 0; i < kReadings; ++i) {
    readings.push_back(512 + 400 * std::sin(i / 300.0) + (i % 17));
  }
  HeldSensorSends sends;
  SensorProfileController controller(sends.send());
  RunningTask<QString> loading(controller.getAD_Data(0));
  sends.answer(0, sensorReadings(readings));
  ASSERT_EQ(loading.take(), QStringLiteral("ok"));

  LineZone chart(&controller);
  chart.resize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);

  auto best = [](const std::function<void()> &run) {
    qint64 bestNs = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
      QElapsedTimer timer;
      timer.start();
      run();
      bestNs = std::min(bestNs, timer.nsecsElapsed());
    }
    return bestNs;
  };
  const qint64 chartNs = best([&] {
    chart._buildLineZoneChart();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.render(&painter);
  });
  const qint64 bareNs = best([&] {
    QPolygonF line;
    line.reserve(kReadings);
    const double sx = double(size.width()) / (kReadings - 1);
    const double sy = double(size.height()) / 1024;
    for (int i = 0; i < kReadings; ++i) {
      line.append(QPointF(i * sx, size.height() - readings[size_t(i)].get<double>() * sy));
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x1A, 0x70, 0x17), 2));
    painter.drawPolyline(line);
  });
  // Probe: what handing the points to the charts component's own series costs.
  QList<QPointF> probe;
  for (int i = 0; i < kReadings; ++i) {
    probe.append(QPointF(i, readings[size_t(i)].get<double>()));
  }
  const qint64 replaceNs = best([&] { chart.series()->replace(probe); });
  std::printf("probe: series replace %.2f ms\n", replaceNs / 1e6);
  const double ratio = double(chartNs) / double(bareNs);
  std::printf("LineZone build+paint of %d readings: %.2f ms; bare drawPolyline: %.2f ms; ratio %.2f\n",
              kReadings, chartNs / 1e6, bareNs / 1e6, ratio);
  RecordProperty("ratio", QString::number(ratio, 'f', 2).toStdString());
  EXPECT_EQ(chart._getLineZoneSeries()->size(), size_t(kReadings));
}

}  // namespace
