// Sends a 64 MiB firmware package to the printer simulator over the TCP firmware link
// (header, 1 MiB pieces each flushed, the printer's DF5 reply and its quiet gap) and,
// in the same run, copies the same bytes over a plain QTcpSocket to a loopback sink
// that only counts them. Cold, the package's MD5 is part of the upload and one MD5
// pass over the file is added to the raw copy; with the MD5 cached the upload is set
// against the raw copy alone. A measuring program: it runs on the system clock.
//
//   firmware_upload_bench [MiB] [--runs N]   (the median of N runs is shown, default 3)

#include "core/sdk_log.h"
#include "firmware/firmware_link.h"
#include "firmware/firmware_upload_packet.h"
#include "printer_sim/printer_simulator.h"
#include "testing/bench_timing.h"
#include "testing/loopback_copy.h"
#include "testing/patterned_file.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A printer file outside the firmware table: the simulator keeps it as it comes instead of
// unpacking it as a package (the payload is the benchmarks' pattern, no archive), so the
// figure is the link's and not the simulator's unpacking.
const QString kPrinterFile = QStringLiteral("QvBenchOs.tar.bz2");

// One package over a fresh link; the seconds it took, or -1 when it was not accepted.
double uploadSeconds(const QHostAddress &address, const QString &path, const QString &cachedMd5) {
  QElapsedTimer timer;
  timer.start();
  const QString md5 = cachedMd5.isEmpty() ? finish(firmware_upload_packet::md5AsciiOfFile(path)) : cachedMd5;
  auto *socket = new QTcpSocket();
  socket->connectToHost(address, 9001);
  if (!socket->waitForConnected(5000)) {
    delete socket;
    return -1;
  }
  SocketFirmwareLink link(socket);
  double allSentAt = 0;
  const UploadResult result = finish(firmware_upload_packet::uploadPackage(
      false, path, link, md5,
      [&](qint64 sent, qint64 total) {
        if (sent >= total) {
          allSentAt = timer.nsecsElapsed() / 1e9;
        }
      },
      false, kPrinterFile));
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (qEnvironmentVariableIsSet("FIRMWARE_BENCH_DETAIL")) {
    std::printf("  every byte handed to the system after %.3f s, the reply read after %.3f s\n", allSentAt,
                seconds);
  }
  link.close();
  return result.status == UploadStatus::ok ? seconds : -1;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qint64 mib = 64;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, QByteArray(argv[++i]).toInt());
    } else if (arg.toLongLong() > 0) {
      mib = arg.toLongLong();
    }
  }
  QTemporaryDir dir;
  sdk_func::setLogDirectory(dir.path());
  sdk_func::setConsoleSink(nullptr);

  const QByteArray bytes = testing_support::patternedBytes(mib * 1024 * 1024);
  const QString path = dir.filePath(QStringLiteral("QvSeriesOsV9.0.tar.bz2"));
  if (!testing_support::writePatternedFile(path, bytes)) {
    return 1;
  }
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  printer_sim::PrinterSimulator sim(options);
  QString error;
  if (!sim.start(&error)) {
    std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
    return 1;
  }
  const QString md5 = finish(firmware_upload_packet::md5AsciiOfFile(path));
  // Every figure measured alike: the same number of runs, in turns, the median of each.
  std::vector<double> colds, cacheds, raws, md5Passes;
  bool allStored = true;
  for (int run = 0; run < runs; ++run) {
    for (const bool useCache : {false, true}) {
      const double seconds = uploadSeconds(options.address, path, useCache ? md5 : QString());
      const auto stored = sim.state().file(5, kPrinterFile);
      allStored = allStored && seconds > 0 && stored && stored->content == bytes;
      (useCache ? cacheds : colds).push_back(seconds);
      sim.state().removeFile(5, kPrinterFile);
    }
    raws.push_back(testing_support::rawLoopbackCopySeconds(options.address, bytes));
    QElapsedTimer pass;
    pass.start();
    finish(firmware_upload_packet::md5AsciiOfFile(path));
    md5Passes.push_back(pass.nsecsElapsed() / 1e9);
  }
  sim.stop();
  const double cold = testing_support::medianOf(colds);
  const double cached = testing_support::medianOf(cacheds);
  const double raw = testing_support::medianOf(raws);
  const double md5Pass = testing_support::medianOf(md5Passes);
  const double mb = double(bytes.size()) / (1024.0 * 1024.0);
  std::printf(
      "firmware package %.0f MiB over the TCP link, cold (MD5 + send + reply): %.3f s = %.1f MiB/s (%s, "
      "median of %d)\n",
      mb, cold, mb / cold, allStored ? "stored identical" : "FAILED", runs);
  std::printf("firmware package with the MD5 cached (send + reply): %.3f s = %.1f MiB/s\n", cached,
              mb / cached);
  std::printf("raw QTcpSocket copy: %.3f s = %.1f MiB/s; MD5 pass over the file: %.3f s\n", raw, mb / raw,
              md5Pass);
  std::printf("ratio cold: (raw + MD5) / upload = %.2f\n", (raw + md5Pass) / cold);
  std::printf("ratio cached: raw / upload = %.2f\n", raw / cached);
  // Every reply ends with the link's quiet gap, which the raw copy does not wait for.
  const double gap = SocketFirmwareLink::quietGapMs / 1000.0;
  std::printf("without the reply's %.0f ms quiet gap: cold %.2f, cached %.2f\n", gap * 1000,
              (raw + md5Pass) / (cold - gap), raw / (cached - gap));
  return allStored ? 0 : 1;
}
