// A 64 MiB package from the fake update server through the whole download (request,
// body stream, partial file, integrity checks, rename) set against a plain loopback
// read of the same answer from the same server written to a file, taken in turns and
// judged on the median of the rounds' own ratios. It measures, so it runs the data on
// the system's own sockets and files.
#include "list/list_fixture.h"

#include "testing/bench_timing.h"
#include "testing/event_pump.h"
#include "testing/patterned_file.h"

#include "firmware/upgrade_firmware.h"
#include "printer_sim/firmware_package.h"

#include <QTcpSocket>

#include <cstdio>

namespace {

class FirmwareDownloadBench : public FirmwareListFixture {
 protected:
  // A 64 MiB body that passes the package checks: the bzip2 signature at the start
  // and a real package (with its end-of-stream marker) at the end.
  static QByteArray benchPackage() {
    const QByteArray tail = printer_sim::firmware::makePackage(QStringLiteral("9.0"), QByteArray(4096, 'p'));
    QByteArray bytes =
        QByteArrayLiteral("BZh9") + testing_support::patternedBytes((64 << 20) - 4 - tail.size());
    return bytes + tail;
  }

  // The raw yardstick: GET over a plain socket, every byte of the answer into a file.
  qint64 rawReadAndWrite(const QString &path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
      return -1;
    }
    QTcpSocket socket;
    qint64 received = 0;
    QObject::connect(&socket, &QTcpSocket::connected,
                     [&] { socket.write("GET /fw/QvSeriesOsV9.0.tar.bz2 HTTP/1.1\r\nHost: bench\r\n\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
      const QByteArray piece = socket.readAll();
      received += piece.size();
      out.write(piece);
    });
    socket.connectToHost(updateServer.baseUrl().host(), updateServer.port());
    testing_support::processEventsUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                                        60000);
    out.write(socket.readAll());
    out.close();
    return received;
  }
};

TEST_F(FirmwareDownloadBench, SixtyFourMebibytesAtLeastHalfAsFastAsARawReadAndWrite) {
  const QByteArray package = benchPackage();
  updateServer.setRoute(QStringLiteral("/fw/QvSeriesOsV9.0.tar.bz2"),
                        update_sim::Route{200, package, "application/octet-stream"});
  UpgradeFWController &c = makeController();
  const QString saved = QDir(firmwareDir()).filePath(QStringLiteral("QvSeriesOsV9.0.tar.bz2"));
  const QString raw = cache.filePath(QStringLiteral("raw.bin"));
  bool allSaved = true;
  qint64 rawBytes = 0;
  constexpr int kRounds = 3;
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] {
        QFile::remove(saved);
        UpgradeFirmware check(c);
        RunningTask<DownloadOutcome> run(
            check.downloadFile(updateAddress(QStringLiteral("QvSeriesOsV9.0.tar.bz2")), 1, 1));
        testing_support::processEventsUntil([&] { return run.done(); }, 60000);
        allSaved = allSaved && run.done() && run.take() == DownloadOutcome::ok &&
                   QFileInfo(saved).size() == package.size();
      },
      [&] {
        QFile::remove(raw);
        rawBytes = rawReadAndWrite(raw);
      },
      0, kRounds);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll() == package);
  EXPECT_TRUE(allSaved);
  EXPECT_GT(rawBytes, package.size());  // the head and the whole body
  const double mib = double(package.size()) / (1 << 20);
  const testing_support::SpeedBound bound = testing_support::pairedRateBound(
      "FirmwareDownloadBench: 64 MiB download against a raw read + write", mib, timed, 0.5);
  std::printf(
      "[ benchmark ] download %.0f MiB: %.1f MiB/s; raw read + write %.1f MiB/s; ratio %.2f (median of "
      "%d rounds)\n",
      mib, bound.figure, bound.floor, *bound.ratio, kRounds);
  testing_support::reportSpeedBound(bound);
}

}  // namespace
