// Uploads 64 MiB to the printer simulator on loopback through the command layer
// (frame building, send-and-await, the simulator's reply) and, in the same run,
// copies the same bytes over a plain QTcpSocket to a loopback sink that only counts
// them. Prints both throughputs and their ratio, and the ratio against the least
// time the frame format allows: the raw copy plus the frame's two MD5 passes run side
// by side on two threads (the digest trails the frame, so the sender has it only after
// reading every byte, and the printer checks it while the bytes arrive: two passes that
// may overlap but are both done), plus one encryption pass on the encrypted channel. A measuring program: it
// runs on the system clock on purpose.
//
//   upload_bench [MiB] [--encrypted] [--runs N]   (the median of N rounds of each figure, 7 unless told)

#include "command/cmd_files.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/globals.h"
#include "link/sdk_data_pack.h"
#include "link/sdk_data_pack_buffer.h"
#include "printer_sim/printer_simulator.h"
#include "testing/bench_printer_session.h"
#include "testing/bench_timing.h"
#include "testing/loopback_copy.h"
#include "testing/patterned_file.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <thread>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qint64 mib = 64;
  // Rounds enough that one round slowed by other work on the machine moves the median
  // little; a round takes about half a second.
  int runs = 7;
  bool encrypted = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    if (arg == "--encrypted") {
      encrypted = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, QByteArray(argv[++i]).toInt());
    } else if (arg.toLongLong() > 0) {
      mib = arg.toLongLong();
    }
  }
  QTemporaryDir dir;
  sdk_func::setLogDirectory(dir.path());
  sdk_func::setConsoleSink(nullptr);

  const QByteArray bytes = testing_support::patternedBytes(mib * 1024 * 1024);
  const QString path = dir.filePath(QStringLiteral("upload.bin"));
  if (!testing_support::writePatternedFile(path, bytes)) {
    return 1;
  }

  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(encrypted);
  options.channelKey = QByteArrayLiteral("bench-key-16-byt");
  qputenv("ZANTOR_AES_CHANNEL_KEY", *options.channelKey);
  testing_support::BenchPrinterSession session;
  if (!session.open(options)) {
    return 1;
  }
  printer_sim::PrinterSimulator &sim = session.sim();

  // Every figure measured alike, in rounds: an upload, then the raw copy and the passes
  // the format itself asks for (on bytes already in memory). Each round gives one ratio
  // of its floor to its upload; the bound judges their median.
  std::vector<double> uploads, reads, raws, md5s, ciphers, floors;
  bool allStored = true;
  QByteArray digest;
  QByteArray cipher;
  if (encrypted) {
    // Into memory set aside once, as the frame builder does.
    cipher = sdk_func::reserveLargeBuffer(bytes.size() + bytes.size() / 63 + 32);
  }
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    const bool uploaded = finish(sdk_func::fileUpload(3, path));
    const double seconds = timer.nsecsElapsed() / 1e9;
    const auto stored = sim.state().file(3, QStringLiteral("upload.bin"));
    const bool identical = uploaded && stored && stored->content == bytes;
    allStored = allStored && identical;
    uploads.push_back(seconds);
    sim.state().removeFile(3, QStringLiteral("upload.bin"));

    // The file's bytes read as the upload must read them, then copied and digested.
    QElapsedTimer pass;
    pass.start();
    {
      QFile file(path);
      const QByteArray read = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      allStored = allStored && read.size() == bytes.size();
    }
    reads.push_back(pass.nsecsElapsed() / 1e9);
    raws.push_back(testing_support::rawLoopbackCopySeconds(options.address, bytes));
    pass.restart();
    {
      // The printer's check, beside the sender's digest.
      QByteArray checked;
      std::thread printerSide([&bytes, &checked] { checked = SdkDataPack::generateMd5(bytes); });
      digest = SdkDataPack::generateMd5(bytes);
      printerSide.join();
      if (checked != digest)
        digest.clear();
    }
    md5s.push_back(pass.nsecsElapsed() / 1e9);
    double floor = reads.back() + raws.back() + md5s.back();
    if (encrypted) {
      cipher.resize(0);  // keeps the memory set aside
      aes::ChunkEncrypter encrypter(*options.channelKey);
      pass.restart();
      for (qsizetype at = 0; at < bytes.size(); at += aes::kPlainChunk) {
        encrypter.appendPiece(QByteArrayView(bytes).sliced(at, std::min(aes::kPlainChunk, bytes.size() - at)),
                              cipher);
      }
      ciphers.push_back(pass.nsecsElapsed() / 1e9);
      floor += ciphers.back();
    }
    floors.push_back(floor);
  }
  session.close();
  const double floorRatio = testing_support::medianRatioOf(floors, uploads);

  const double uploadSeconds = testing_support::medianOf(uploads);
  const double rawSeconds = testing_support::medianOf(raws);
  const double md5Seconds = testing_support::medianOf(md5s);
  const double cipherSeconds = encrypted ? testing_support::medianOf(ciphers) : 0;
  const double readSeconds = testing_support::medianOf(reads);
  const double floorSeconds = readSeconds + rawSeconds + md5Seconds + cipherSeconds;

  const double mb = double(bytes.size()) / (1024.0 * 1024.0);
  std::printf("upload %s channel: %.0f MiB in %.3f s = %.1f MiB/s (%s, median of %d)\n",
              encrypted ? "encrypted" : "plain", mb, uploadSeconds, mb / uploadSeconds,
              allStored ? "stored identical" : "FAILED", runs);
  std::printf("  the first upload of the run (fresh memory, cold caches): %.3f s = %.1f MiB/s\n",
              uploads.front(), mb / uploads.front());
  std::printf("raw QTcpSocket copy: %.0f MiB in %.3f s = %.1f MiB/s\n", mb, rawSeconds, mb / rawSeconds);
  std::printf("ratio upload/raw: %.2f\n", rawSeconds / uploadSeconds);
  std::printf(
      "format floor: file read %.3f s + raw copy + two MD5 passes side by side %.3f s%s = %.3f s = %.1f "
      "MiB/s\n",
      readSeconds, md5Seconds,
      encrypted ? qPrintable(QStringLiteral(" + encryption pass %1 s").arg(cipherSeconds, 0, 'f', 3)) : "",
      floorSeconds, mb / floorSeconds);
  std::printf("ratio upload/floor throughput, median of the rounds: %.2f (target >= 0.8)\n", floorRatio);
  // How much the rounds themselves move: the floor's own, and the ratio's from round to round.
  std::vector<double> ratios;
  for (size_t i = 0; i < floors.size(); ++i) {
    ratios.push_back(floors[i] / uploads[i]);
  }
  const auto [floorLeast, floorMost] = std::minmax_element(floors.begin(), floors.end());
  const auto [ratioLeast, ratioMost] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("  rounds: floor %.3f-%.3f s (%.0f %% of its median apart), ratio %.2f-%.2f\n", *floorLeast,
              *floorMost, 100 * (*floorMost - *floorLeast) / floorSeconds, *ratioLeast, *ratioMost);
  testing_support::reportSpeedBound({.name = encrypted
                                                 ? "upload_bench: encrypted upload against the format's floor"
                                                 : "upload_bench: upload against the format's floor",
                                     .figure = mb / uploadSeconds,
                                     .floor = mb / floorSeconds,
                                     .unit = "MiB/s",
                                     .bound = 0.8,
                                     .sense = testing_support::BoundSense::AtLeast,
                                     .ratio = floorRatio});
  return allStored && !digest.isEmpty() ? 0 : 1;
}
