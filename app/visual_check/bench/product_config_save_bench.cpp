// Saves a product configuration with three 20 MiB goldens while a probe timer on the
// main thread measures the event loop's longest gap, and, in the same run, writes the
// same bytes plainly (the floor: each golden, then an archive and its ".meta" side file
// of the save's sizes, to a file of its own beside the last copy, then moved over it,
// the side file rewritten in place, as a save that leaves the old files whole until the
// new ones are written must), the two in turns. Every move over a file makes the file
// system write out the moved one first, which waits for the disk as long as other
// programs keep it busy: the floor makes as many as the save. Prints both medians, the
// median of the rounds' ratios (bound 1.25) and the longest gap against the reference
// work timed after each save (a bound standing for 50 ms). A measuring program: it runs
// on the system clock on purpose.
//
//   product_config_save_bench [--runs N]   (N rounds of each, 11 unless told: the rounds'
//   ratios of 3 rounds spread 0.84-1.46, too few for a stable median)

#include "core/sdk_log.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"
#include "visual_check/bench/bench_support.h"
#include "visual_check/product_config_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int runs = vc_bench::runsFrom(argc, argv, 11);
  sdk_func::setConsoleSink(nullptr);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Bench.zntv"));
  ProductConfigArchive archive(
      product_config_archive::productConfigKeyFromSecret(QStringLiteral("bench only")), {},
      [](const QString &) {});
  GoldenBundle goldens;
  constexpr qsizetype kGolden = 20 * 1024 * 1024;
  for (GoldenFeature f : {GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff})
    goldens.insert(GoldenSnapshot::fromPng(f, 640, 480, vc_bench::patternBytes(kGolden, int(f))));
  const nlohmann::ordered_json body{{"product_name", "Bench"},
                                    {"saved_at", "2024-03-07T09:05:00.000"},
                                    {"config_base64", QByteArray(4096, 'c').toBase64().toStdString()}};

  // Written beside its last copy and moved over it, as the save must.
  const auto replace = [](const QString &target, const QByteArray &bytes) {
    {
      QFile out(target + QStringLiteral(".tmp"));
      out.open(QIODevice::WriteOnly | QIODevice::Truncate);
      out.write(bytes);
    }
    std::rename(QFile::encodeName(target + QStringLiteral(".tmp")).constData(),
                QFile::encodeName(target).constData());
  };
  // The archive and its side file as large as the save's (the save runs first).
  QByteArray archiveBytes, metaBytes;
  auto floorRun = [&] {
    if (archiveBytes.isEmpty()) {
      archiveBytes = QByteArray(QFileInfo(file).size(), 'a');
      metaBytes = QByteArray(QFileInfo(ProductConfigArchive::metaPathOf(file)).size(), 'm');
    }
    int n = 0;
    for (const GoldenSnapshot &g : goldens.items())
      replace(dir.filePath(QStringLiteral("floor%1.bin").arg(n++)), g.pngBytes);
    replace(dir.filePath(QStringLiteral("floor.zntv")), archiveBytes);
    QFile meta(dir.filePath(QStringLiteral("floor.zntv.meta")));
    meta.open(QIODevice::WriteOnly | QIODevice::Truncate);
    meta.write(metaBytes);
  };
  qint64 longestGapMs = 0;
  auto saveRun = [&] {
    const vc_bench::LoopGapProbe probe(longestGapMs);
    RunningTask<QString> task(archive.save(
        file, goldens, [](ProductConfigProgress) {}, body));
    while (!task.done())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    task.take();
  };
  longestGapMs = 0;
  // The warm runs' gaps count too: a first save must not stall the loop either.
  const testing_support::PairedTiming timed =
      testing_support::timePaired(saveRun, floorRun, testing_support::kAlikeWarmUps, runs);
  const qint64 warmGapMs = longestGapMs;
  // The gap's floor: the reference work, each turn after one more save; each round's
  // longest gap against it.
  testing_support::ReferenceWorkTurns reference;
  std::vector<double> gapsMs;
  for (int run = 0; run < runs; ++run) {
    longestGapMs = 0;
    saveRun();
    gapsMs.push_back(double(longestGapMs));
    reference.take();
  }
  longestGapMs = std::max(warmGapMs, qint64(*std::max_element(gapsMs.begin(), gapsMs.end())));
  const double floorMs = timed.floorMs();
  const double saveMs = timed.subjectMs();
  std::printf(
      "3 x 20 MiB goldens, runs %d: plain write %.1f ms, save %.1f ms, ratio %.2f (median of the rounds), "
      "longest event-loop gap %lld ms\n",
      runs, floorMs, saveMs, timed.ratioMedian, static_cast<long long>(longestGapMs));
  testing_support::reportSpeedBound({.name = "product_config_save_bench: save against a plain write",
                                     .figure = saveMs,
                                     .floor = floorMs,
                                     .bound = 1.25,
                                     .ratio = timed.ratioMedian});
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "product_config_save_bench: longest event-loop gap during a save against the reference work", gapsMs,
      reference, 50));
  return 0;
}
