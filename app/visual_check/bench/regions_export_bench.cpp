// Exports a regions file carrying three 64 MiB goldens and, in the same run, does its
// floor: the Base64 of the same bytes and the writing of a file of that size. While the
// export encodes, a probe timer on the main thread measures the event loop's longest
// gap. Prints both medians, their ratio and the longest gap, judged against the
// reference work timed after each export (a bound standing for 50 ms); the export's
// bound is twice its floor. A measuring program: it runs on the system clock on purpose.
//
//   regions_export_bench [--runs N]   (the median of N runs of each, 3 unless told)

#include "core/sdk_log.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"
#include "visual_check/bench/bench_support.h"
#include "visual_check/product_config_archive.h"
#include "visual_check/visual_check_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int runs = vc_bench::runsFrom(argc, argv);
  sdk_func::setConsoleSink(nullptr);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.zntv"));
  const QString floorPath = dir.filePath(QStringLiteral("floor.bin"));

  VisualCheckController controller;
  controller.currentOcrTemplate = OcrTemplateConfig{QStringLiteral("B1"), QSizeF(640, 480), {}};
  GoldenBundle goldens;
  constexpr qsizetype kGolden = 64 * 1024 * 1024;
  for (GoldenFeature f : {GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff})
    goldens.insert(GoldenSnapshot::fromPng(f, 640, 480, vc_bench::patternBytes(kGolden, int(f))));
  controller.exportGoldenBundle = goldens;

  auto floorRun = [&] {
    QByteArray all;
    for (const GoldenSnapshot &g : goldens.items())
      all += g.pngBytes.toBase64();
    QFile out(floorPath);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(all);
  };
  qint64 longestGapMs = 0;
  auto exportRun = [&] {
    std::optional<vc_bench::LoopGapProbe> probe(std::in_place, longestGapMs);
    RunningTask<QByteArray> task(controller.exportRegionsEnvelope());
    while (!task.done())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.reset();
    product_config_archive::writeFileReplacing(path, task.take());
  };
  floorRun();  // warm
  exportRun();
  longestGapMs = 0;
  const qint64 warmGapMs = longestGapMs;
  std::vector<qint64> floors, exports;
  std::vector<double> gapsMs;                     // each round's longest gap
  testing_support::ReferenceWorkTurns reference;  // the gap's floor, after each export
  for (int i = 0; i < runs; ++i) {
    longestGapMs = 0;
    QElapsedTimer timer;
    timer.start();
    floorRun();
    floors.push_back(timer.nsecsElapsed());
    timer.restart();
    exportRun();
    exports.push_back(timer.nsecsElapsed());
    gapsMs.push_back(double(longestGapMs));
    reference.take();
  }
  longestGapMs = std::max(warmGapMs, qint64(*std::max_element(gapsMs.begin(), gapsMs.end())));
  // The medians of the rounds' own ratios: load falls on both halves of a round.
  const double exportRatio = testing_support::medianRatioOf(exports, floors);
  const double floorMs = testing_support::medianOf(floors) / 1e6;
  const double exportMs = testing_support::medianOf(exports) / 1e6;
  std::printf(
      "3 x 64 MiB goldens, runs %d: base64+write %.1f ms, export+write %.1f ms, ratio %.2f, "
      "longest event-loop gap %lld ms\n",
      runs, floorMs, exportMs, exportRatio, static_cast<long long>(longestGapMs));
  testing_support::reportSpeedBound({.name = "regions_export_bench: export + write against base64 + write",
                                     .figure = exportMs,
                                     .floor = floorMs,
                                     .bound = 2.0,
                                     .ratio = exportRatio});
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "regions_export_bench: longest event-loop gap during an export against the reference work", gapsMs,
      reference, 50));
  return 0;
}
