// Pushes a 64 MiB golden PNG to the simulated vision PC on loopback (256 chunks of
// 0x701, each awaited, then the digest read back) and, in the same run, uploads the
// same bytes with fileUpload and makes 256 round trips of a small sub-command: the
// floor is the upload and those round trips, the one extra the push cannot avoid (each
// chunk is awaited). Prints the throughputs and their ratio. A measuring program: it
// runs on the system clock on purpose.
//
//   golden_push_bench [--runs N]   (the median of N rounds of each, 5 unless told)

#include "command/cmd_files.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "testing/bench_printer_session.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check/visual_passthrough_golden.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A real PNG header (the vision PC checks its size) padded to exactly size bytes.
QByteArray goldenPngOf(qsizetype size) {
  QImage image(640, 480, QImage::Format_Grayscale8);
  image.fill(90);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QByteArray padding(size - png.size(), '\0');
  for (qsizetype i = 0; i < padding.size(); ++i)
    padding[i] = char((i * 131 + 7) & 0xff);
  return png + padding;
}

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  int runs = 5;
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
      runs = std::max(1, QByteArray(argv[++i]).toInt());
  QTemporaryDir dir;
  sdk_func::setLogDirectory(dir.path());
  sdk_func::setConsoleSink(nullptr);

  const QByteArray png = goldenPngOf(visual_passthrough_codec::GoldenMaxPngBytes);
  const QString path = dir.filePath(QStringLiteral("golden.png"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
      return 1;
  }
  const GoldenSnapshot snapshot = GoldenSnapshot::fromPng(GoldenFeature::ocr, 640, 480, png);

  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::load(
      QStringLiteral(ZANTOR_SOURCE_DIR) + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
  options.persona.aesChannel = false;
  testing_support::BenchPrinterSession session;
  if (!session.open(options)) {
    return 1;
  }
  printer_sim::PrinterSimulator &sim = session.sim();
  globals::isConnected = true;

  VisualCheckController controller;
  controller.setDocumentsFolder(dir.path());
  // Warm both paths once, then the runs in turns so a change of load falls on both.
  bool allOk =
      finish(controller.pushGoldenSnapshot(snapshot, QStringLiteral("T1"))) == GoldenPushOutcome::verified;
  allOk = finish(sdk_func::fileUpload(3, path)) && allOk;
  // The allowed extra: 256 round trips of a small sub-command, timed in each round.
  const auto roundTrips = [&controller] {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 256; ++i)
      finish(controller.sendVisualPassthrough(
          visual_passthrough_codec::encodeGetGoldenInfo(GoldenFeature::ocr)));
    return timer.nsecsElapsed() / 1e9;
  };
  std::vector<double> pushes, uploads, trips, floors;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    const GoldenPushOutcome outcome = finish(controller.pushGoldenSnapshot(snapshot, QStringLiteral("T1")));
    pushes.push_back(timer.nsecsElapsed() / 1e9);
    const auto held = sim.visionPc().golden(1);
    allOk = allOk && outcome == GoldenPushOutcome::verified && held && held->png == png;

    sim.state().removeFile(3, QStringLiteral("golden.png"));
    timer.restart();
    const bool uploaded = finish(sdk_func::fileUpload(3, path));
    uploads.push_back(timer.nsecsElapsed() / 1e9);
    const auto stored = sim.state().file(3, QStringLiteral("golden.png"));
    allOk = allOk && uploaded && stored && stored->content == png;
    trips.push_back(roundTrips());
    floors.push_back(uploads.back() + trips.back());
  }
  session.close();

  const double mb = double(png.size()) / (1024.0 * 1024.0);
  const double push = testing_support::medianOf(pushes);
  const double upload = testing_support::medianOf(uploads);
  const double trip = testing_support::medianOf(trips);
  const double floor = testing_support::medianOf(floors);
  // Each round's push against the upload and round trips right after it: the median of
  // those ratios.
  const double throughputRatio = testing_support::medianRatioOf(floors, pushes);
  std::printf("golden push: %.0f MiB in 256 chunks in %.3f s = %.1f MiB/s (median of %d)\n", mb, push,
              mb / push, runs);
  std::printf("fileUpload:  %.0f MiB in %.3f s = %.1f MiB/s\n", mb, upload, mb / upload);
  std::printf("256 small round trips: %.3f s (upload + these: %.3f s = %.1f MiB/s)\n", trip, floor,
              mb / floor);
  std::printf("ratio push/(upload + round trips) throughput, median of the rounds: %.2f (target >= 0.50)%s\n",
              throughputRatio, allOk ? "" : "  FAILED: a push or upload did not arrive whole");
  testing_support::reportSpeedBound(
      {.name = "golden_push_bench: push throughput against fileUpload and 256 round trips",
       .figure = mb / push,
       .floor = mb / floor,
       .unit = "MiB/s",
       .bound = 0.5,
       .sense = testing_support::BoundSense::AtLeast,
       .ratio = throughputRatio});
  return allOk ? 0 : 1;
}
