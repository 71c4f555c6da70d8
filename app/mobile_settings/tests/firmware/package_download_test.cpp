#include "mobile_settings/version_controller.h"

#include "support/update_server_fixture.h"
#include "support/utility_fixture.h"

#include "core/app_config.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_integrity.h"
#include "http_read/bounded_reply.h"
#include "printer_sim/firmware_package.h"
#include "testing/bench_timing.h"
#include "testing/closed_update_server.h"
#include "testing/console_capture.h"
#include "testing/drip_peer.h"
#include "testing/event_pump.h"
#include "testing/flooded_reader.h"
#include "testing/patterned_file.h"
#include "update_sim/update_server_simulator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

#include <bzlib.h>

#include <tuple>

namespace {

using nlohmann::ordered_json;
using utility_test::RecordingNotices;

QByteArray randomBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, '\0');
  for (char &c : bytes) {
    c = static_cast<char>(random.bounded(256));
  }
  return bytes;
}

QByteArray soundPackage(const QString &version, int payloadBytes = 3000) {
  return printer_sim::firmware::makePackage(version, randomBytes(payloadBytes, quint32(payloadBytes)));
}

// A fake update server on loopback, a documents folder of the test's own, English
// texts, the toasts and the console recorded.
class PackageDownload : public utility_test::UpdateServerFixture {
 protected:
  void SetUp() override {
    UpdateServerFixture::SetUp();
    if (HasFatalFailure())
      return;
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    notices =
        &static_cast<RecordingNotices &>(locator.put<PhoneNotices>(std::make_unique<RecordingNotices>()));
  }
  void TearDown() override {
    core::ServiceLocator::instance().clear();
    UpdateServerFixture::TearDown();
  }

  static QString path(const QString &name) {
    return QDir(VersionController::firmwareFolder()).filePath(name);
  }
  int requests(const QString &name) const {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + name);
  }
  void servePackage(const QString &name, update_sim::Route route) {
    server.setRoute(QStringLiteral("/fw/") + name, std::move(route));
  }
  static update_sim::Route package(const QByteArray &bytes) {
    return update_sim::Route{200, bytes, "application/octet-stream"};
  }
  // The server names these packages (component, version, file name), and the
  // controller has read its version document.
  void offer(const QList<std::tuple<QString, QString, QString>> &packages) {
    QList<std::tuple<QString, QString, QString>> components;
    for (const auto &[key, version, name] : packages) {
      components.append({key, version, url(name)});
    }
    server.setRoute(QStringLiteral("/release/version.json"),
                    update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(components)});
    ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  }
  void offerQvAndBsp() {
    offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv},
           {QStringLiteral("Bsp"), QStringLiteral("2.0.1"), bsp}});
  }
  static void store(const QString &name, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray stored(const QString &name) {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  bool download(bool silent = false) { return finish(controller.downloadFirmwarePackages(silent)); }

  const QString qv = QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2");
  const QString bsp = QStringLiteral("QvSeriesBspV2.0.1.tar.bz2");
  const QString rt = QStringLiteral("QvSeriesRtPackageV1.5.tar.bz2");
  LogCapture log;
  ConsoleCapture console;
  VersionController controller;
  RecordingNotices *notices = nullptr;
};

TEST_F(PackageDownload, PackagesStoredAndSoundAreKept) {
  offerQvAndBsp();
  store(qv, soundPackage(QStringLiteral("2.4.1")));
  store(bsp, soundPackage(QStringLiteral("2.0.1")));
  for (const bool silent : {false, true}) {
    notices->shown.clear();
    ASSERT_TRUE(download(silent));
    EXPECT_EQ(requests(qv) + requests(bsp), 0);
    EXPECT_EQ(controller.firmwareDownloadProgress, 1.0);
    EXPECT_FALSE(controller.isDownloadingFirmware);
    EXPECT_FALSE(controller._downloadCancelToken);
    EXPECT_EQ(notices->shown, silent ? QStringList()
                                     : QStringList{QStringLiteral(
                                           "success:Firmware download successful, ready to update...:5000")});
  }
  EXPECT_TRUE(console.text().contains(QStringLiteral("File ") + qv + QStringLiteral(" already exists at ") +
                                      path(qv) +
                                      QStringLiteral(" and passed integrity check. Skipping download.")));
  EXPECT_EQ(controller.latestFirmwarePackages()[0]["localPath"], path(qv).toStdString());
}

TEST_F(PackageDownload, NothingToDownloadIsToldAsUpToDate) {
  EXPECT_TRUE(download());
  EXPECT_EQ(notices->shown,
            QStringList{QStringLiteral("info:The current firmware is already up to date.:5000")});
  EXPECT_TRUE(console.text().contains(QStringLiteral("No firmware packages to download.")));
}

// A stored web page is deleted and the package fetched again; a served web page ends
// the run before the later packages are asked for, leaving no part file.
TEST_F(PackageDownload, AWebPageIsNeverTakenForAPackage) {
  offerQvAndBsp();
  const QByteArray qvBytes = soundPackage(QStringLiteral("2.4.1"));
  store(qv, "\n<html>not found</html>");
  servePackage(qv, package(qvBytes));
  servePackage(bsp, update_sim::Route{200, "  <!DOCTYPE html><html></html>", "text/html"});
  store(rt, "left");

  EXPECT_FALSE(download());
  EXPECT_EQ(stored(qv), qvBytes);
  EXPECT_TRUE(
      log.has(QStringLiteral("ERROR"), QStringLiteral("[VersionController/downloadFirmwarePackages] "
                                                      "本地固件包校验失败(html-response)，删除后重新下载: ") +
                                           path(qv)))
      << log.text().toStdString();
  EXPECT_TRUE(log.has(
      QStringLiteral("ERROR"),
      QStringLiteral(
          "[VersionController/downloadFirmwarePackages] 固件包校验失败(html-response)，放弃本次下载: ") +
          bsp + QStringLiteral(", url=") + url(bsp)));
  EXPECT_FALSE(QFile::exists(path(bsp)));
  EXPECT_FALSE(QFile::exists(path(bsp) + QStringLiteral(".part")));
  EXPECT_EQ(notices->shown, QStringList{QStringLiteral("error:Download failed: the firmware that arrived is "
                                                       "damaged and was not kept:5000")});
  EXPECT_EQ(controller.firmwareDownloadProgress, 0.0);
  EXPECT_FALSE(controller.isDownloadingFirmware);
  EXPECT_TRUE(controller.downloadingFileName.isEmpty());
  EXPECT_FALSE(controller._downloadCancelToken);

  // Three packages, the second refused: the third is never asked for.
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv},
         {QStringLiteral("Bsp"), QStringLiteral("2.0.1"), bsp},
         {QStringLiteral("Rt"), QStringLiteral("1.5"), rt}});
  EXPECT_FALSE(download(true));
  EXPECT_EQ(requests(rt), 0);
  EXPECT_EQ(requests(qv), 1);  // the sound package downloaded before stays
}

// A component from an untrusted host or whose address names no file is never
// fetched; the others are.
TEST_F(PackageDownload, OnlyTrustedAddressesNamingAFileAreFetched) {
  const QByteArray bspBytes = soundPackage(QStringLiteral("2.0.1"));
  servePackage(bsp, package(bspBytes));
  server.setRoute(
      QStringLiteral("/release/version.json"),
      update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile({
                                 {QStringLiteral("Qv"), QStringLiteral("2.4.1"),
                                  QStringLiteral("https://elsewhere.example/fw/") + qv},
                                 {QStringLiteral("Rt"), QStringLiteral("1.5"), url(QStringLiteral(".."))},
                                 {QStringLiteral("Bsp"), QStringLiteral("2.0.1"), url(bsp)},
                             })});
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  ASSERT_TRUE(download());
  EXPECT_EQ(stored(bsp), bspBytes);
  EXPECT_EQ(server.requests().filter(QStringLiteral("/fw/")), QStringList{QStringLiteral("GET /fw/") + bsp});
  EXPECT_EQ(QDir(VersionController::firmwareFolder()).entryList(QDir::Files), QStringList{bsp});
}

struct AnswerCase {
  const char *name;
  update_sim::Route route;
  bool ok;
  const char *logged;  // an info entry, or nullptr
  const char *toast;   // what a failure says (the English text), or nullptr
};

// How the answer is shaped decides the size check and how a failure is told: a
// content encoding turns the size check off, no length leaves it off; a cut body (the
// connection closed), an error status and a redirect elsewhere fail, each said in words
// in place of the flow's progress notice.
TEST_F(PackageDownload, TheAnswersShapeDecidesTheOutcome) {
  const QByteArray bytes = soundPackage(QStringLiteral("2.4.1"), 20000);
  update_sim::Route gzip = package(bytes);
  gzip.contentEncoding = "gzip";
  update_sim::Route chunked = package(bytes);
  chunked.chunked = true;
  update_sim::Route cut = package(bytes);
  cut.cutAfterBytes = 1000;
  update_sim::Route failing{500, "{}"};
  update_sim::Route elsewhere{302, {}};
  elsewhere.location = "https://elsewhere.example/fw/" + qv.toUtf8();
  update_sim::Route here{302, {}};
  here.location = "/mirror/" + qv.toUtf8();
  server.setRoute(QStringLiteral("/mirror/") + qv, package(bytes));
  const AnswerCase cases[] = {
      {"gzip header", gzip, true, nullptr, nullptr},
      {"no length", chunked, true, nullptr, nullptr},
      {"cut after 1000 bytes", cut, false, nullptr, "Download failed: the connection to the server was lost"},
      {"status 500", failing, false, "下载失败 500", "Download failed: the server answered with error 500"},
      {"redirect to another host", elsewhere, false, "下载失败 302",
       "Download failed: the server answered with error 302"},
      {"redirect on the same server", here, true, nullptr, nullptr},
  };
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv}});
  for (const AnswerCase &c : cases) {
    QFile::remove(path(qv));
    notices->shown.clear();
    servePackage(qv, c.route);
    EXPECT_EQ(download(), c.ok) << c.name;
    EXPECT_EQ(QFile::exists(path(qv)), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(stored(qv), bytes) << c.name;
      EXPECT_EQ(notices->shown.size(), 1) << c.name;
    } else {
      EXPECT_EQ(notices->shown, QStringList{QStringLiteral("error:%1:5000").arg(QString::fromUtf8(c.toast))})
          << c.name;
      EXPECT_TRUE(console.text().contains(QStringLiteral("Download failed: "))) << c.name;
    }
    if (c.logged) {
      EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.name;
    }
    EXPECT_FALSE(controller.isDownloadingFirmware) << c.name;
  }
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/mirror/") + qv), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("下载失败: ")));  // the cut body
}

// A server that never answers ends the download at the head's limit; one that drips a
// byte a second (which no silence limit catches) at its first window below the least
// rate. Both say so in words, and the next tap downloads again.
TEST_F(PackageDownload, ASilentOrDrippingServerEndsInTimeAndIsSaid) {
  using testing_support::DripPeer;
  const struct {
    const char *name;
    DripPeer::Answer answer;
    qint64 endsAtMs;
  } cases[] = {
      {"silent", DripPeer::Answer::nothing, VersionController::kDownloadHeadLimitMs},
      {"a byte a second", DripPeer::Answer::headThenDrip,
       VersionController::kDownloadHeadLimitMs + http_read::Deadline::kRateWindowMs},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // On the update server's own host, so the address is trusted.
    DripPeer peer(QHostAddress(server.baseUrl().host()), c.answer, 20000);
    ASSERT_NE(peer.port(), 0);
    server.setRoute(QStringLiteral("/release/version.json"),
                    update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                               {{QStringLiteral("Qv"), QStringLiteral("2.4.1"),
                                                 peer.url(QStringLiteral("/fw/") + qv)}})});
    ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
    notices->shown.clear();
    RunningTask<bool> run(controller.downloadFirmwarePackages());
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return peer.requests() == 1; }, 10000));
    testing_support::processEventsFor(10);
    const qint64 start = log.clock().nowMs();
    while (!run.done() && log.clock().nowMs() - start <= c.endsAtMs + 5000) {
      testing_support::stepDrip(log.clock());
    }
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
    EXPECT_LE(log.clock().nowMs() - start, c.endsAtMs + 1000);
    EXPECT_GT(log.clock().nowMs() - start, c.endsAtMs - 2000);
    EXPECT_FALSE(run.take());
    EXPECT_TRUE(log.contains(QStringLiteral("下载超时")));
    EXPECT_EQ(notices->shown,
              QStringList{QStringLiteral("error:Download failed: the server sent the firmware "
                                         "too slowly, so the download was stopped:5000")});
    EXPECT_FALSE(controller.isDownloadingFirmware);
    EXPECT_FALSE(QFile::exists(path(qv) + QStringLiteral(".part")));
  }
  // The next tap downloads again.
  const QByteArray bytes = soundPackage(QStringLiteral("2.4.1"), 20000);
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv}});
  servePackage(qv, package(bytes));
  EXPECT_TRUE(download());
  EXPECT_EQ(stored(qv), bytes);
}

// A package that cannot be written in the firmware folder is said as such, in words.
TEST_F(PackageDownload, AFolderThatCannotTakeThePackageIsSaid) {
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv}});
  servePackage(qv, package(soundPackage(QStringLiteral("2.4.1"))));
  // A folder in the partial file's place: the partial file cannot be opened.
  ASSERT_TRUE(QDir().mkpath(path(qv) + QStringLiteral(".part")));
  EXPECT_FALSE(download());
  EXPECT_EQ(notices->shown, QStringList{QStringLiteral("error:Download failed: the firmware could not be "
                                                       "stored on this phone:5000")});
  EXPECT_FALSE(controller.isDownloadingFirmware);
  EXPECT_FALSE(QFile::exists(path(qv)));
  QDir(path(qv) + QStringLiteral(".part")).removeRecursively();
}

// Cancelling through the handle ends the run as cancelled; a second run asked for
// meanwhile is refused at once.
TEST_F(PackageDownload, CancelThroughTheHandleAndOneRunAtATime) {
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv}});
  update_sim::Route slow = package(soundPackage(QStringLiteral("2.4.1"), 200000));
  slow.fault = update_sim::Fault::slowBody;
  slow.slowPieceBytes = 1000;
  slow.slowPieceDelayMs = 100;
  servePackage(qv, slow);
  RunningTask<bool> run(controller.downloadFirmwarePackages());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return requests(qv) == 1; }, 10000));
  EXPECT_TRUE(controller.isDownloadingFirmware);
  EXPECT_EQ(controller.downloadingFileName, qv);
  EXPECT_FALSE(finish(controller.downloadFirmwarePackages()));
  EXPECT_TRUE(console.text().contains(QStringLiteral("Firmware download already in progress, skip.")));
  ASSERT_TRUE(controller._downloadCancelToken);
  controller._downloadCancelToken->cancel();
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_FALSE(run.take());
  EXPECT_TRUE(console.text().contains(QStringLiteral("Download canceled: ")));
  EXPECT_EQ(notices->shown, QStringList{QStringLiteral("info:Update Canceled:5000")});
  EXPECT_FALSE(controller.isDownloadingFirmware);
  EXPECT_FALSE(controller._downloadCancelToken);
  EXPECT_FALSE(QFile::exists(path(qv)));
}

TEST_F(PackageDownload, UnfinishedDownloadsOfTheFolderAreCleared) {
  offerQvAndBsp();
  store(qv, soundPackage(QStringLiteral("2.4.1")));
  store(bsp, soundPackage(QStringLiteral("2.0.1")));
  store(QStringLiteral("old.tar.bz2.part"), "half");
  store(QStringLiteral("sub/kept.part"), "half");
  ASSERT_TRUE(download());
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.tar.bz2.part"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("sub/kept.part"))));
}

// The raw yardstick: GET over a plain socket, every byte of the answer into a file.
qint64 rawReadAndWrite(const QUrl &base, const QString &route, const QString &path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    return -1;
  }
  QTcpSocket socket;
  qint64 received = 0;
  QObject::connect(&socket, &QTcpSocket::connected,
                   [&] { socket.write("GET " + route.toUtf8() + " HTTP/1.1\r\nHost: bench\r\n\r\n"); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    const QByteArray piece = socket.readAll();
    received += piece.size();
    out.write(piece);
  });
  socket.connectToHost(base.host(), quint16(base.port()));
  testing_support::processEventsUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                                      60000);
  out.write(socket.readAll());
  out.close();
  return received;
}

// A 64 MiB package through the whole run (request, body to the part file, checks,
// rename) set against a plain loopback read of the same answer written to a file, in
// turns: the median of the rounds' own ratios.
TEST_F(PackageDownload, SixtyFourMebibytesAtLeastHalfAsFastAsARawReadAndWrite) {
  const QByteArray tail = printer_sim::firmware::makePackage(QStringLiteral("9.0"), QByteArray(4096, 'p'));
  const QByteArray bytes =
      QByteArrayLiteral("BZh9") + testing_support::patternedBytes((64 << 20) - 4 - tail.size()) + tail;
  offer({{QStringLiteral("Qv"), QStringLiteral("2.4.1"), qv}});
  servePackage(qv, package(bytes));
  const QString raw = documents.filePath(QStringLiteral("raw.bin"));
  bool allSaved = true;
  qint64 rawBytes = 0;
  constexpr int kRounds = 5;
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] {
        QFile::remove(path(qv));
        RunningTask<bool> run(controller.downloadFirmwarePackages(true));
        testing_support::processEventsUntil([&] { return run.done(); }, 60000);
        allSaved = allSaved && run.done() && run.take() && QFileInfo(path(qv)).size() == bytes.size();
      },
      [&] {
        QFile::remove(raw);
        rawBytes = rawReadAndWrite(server.baseUrl(), QStringLiteral("/fw/") + qv, raw);
      },
      0, kRounds);
  EXPECT_TRUE(allSaved);
  EXPECT_TRUE(stored(qv) == bytes);
  EXPECT_GT(rawBytes, bytes.size());  // the head and the whole body
  const testing_support::SpeedBound bound =
      testing_support::pairedRateBound("PackageDownload: phone download against a raw read + write",
                                       double(bytes.size()) / (1 << 20), timed, 0.5);
  std::printf(
      "[ benchmark ] phone download %.0f MiB: %.1f MiB/s; raw read + write %.1f MiB/s; ratio %.2f "
      "(median of %d rounds)\n",
      double(bytes.size()) / (1 << 20), bound.figure, bound.floor, *bound.ratio, kRounds);
  testing_support::reportSpeedBound(bound);
}

struct DownloadSpeedCase {
  qint64 bytes;
  qint64 ms;
  const char *speed;
};

// The bar runs once over all packages; the speed is sampled at most every half
// second, only when more bytes came; no announced size changes nothing.
TEST_F(PackageDownload, ProgressAndSpeed) {
  const DownloadSpeedCase speeds[] = {
      {1536, 1000, "1.5 KB/s"}, {3145728, 1000, "3.0 MB/s"}, {512, 1000, "512.0 B/s"}, {1000, 500, ""}};
  for (const DownloadSpeedCase &c : speeds) {
    controller.firmwareDownloadSpeed.clear();
    controller._lastSpeedBytes = 0;
    controller._lastSpeedTime = log.clock().nowMs();
    log.clock().advance(c.ms);
    controller._reportDownloadProgress(0, 1, c.bytes, 2 * c.bytes);
    EXPECT_EQ(controller.firmwareDownloadSpeed, QString::fromUtf8(c.speed)) << c.bytes;
  }
  // The second of three packages at half.
  controller._lastSpeedBytes = 0;
  controller._lastSpeedTime = log.clock().nowMs();
  log.clock().advance(1000);
  controller._reportDownloadProgress(1, 3, 1536, 3072);
  EXPECT_DOUBLE_EQ(controller.firmwareDownloadProgress, 0.5);
  EXPECT_EQ(controller.firmwareDownloadSpeed, QStringLiteral("1.5 KB/s"));
  // 300 ms later: no new sample, the last one's bytes and time kept.
  log.clock().advance(300);
  controller._reportDownloadProgress(1, 3, 3000, 3072);
  EXPECT_EQ(controller.firmwareDownloadSpeed, QStringLiteral("1.5 KB/s"));
  EXPECT_EQ(controller._lastSpeedBytes, 1536);
  log.clock().advance(300);  // 600 ms after the sample, 1464 bytes more
  controller._reportDownloadProgress(1, 3, 3000, 3072);
  EXPECT_EQ(controller.firmwareDownloadSpeed, QStringLiteral("2.4 KB/s"));
  // No size announced: progress and speed stay.
  const double progress = controller.firmwareDownloadProgress;
  log.clock().advance(5000);
  controller._reportDownloadProgress(2, 3, 900000, -1);
  EXPECT_EQ(controller.firmwareDownloadProgress, progress);
  EXPECT_EQ(controller.firmwareDownloadSpeed, QStringLiteral("2.4 KB/s"));
}

// The bit at which the end-of-stream marker starts, or -1.
qint64 markerBitStart(const QByteArray &stream) {
  for (qint64 start = 0; start + 48 <= stream.size() * 8; ++start) {
    quint64 window = 0;
    for (int i = 0; i < 48; ++i) {
      const qint64 bit = start + i;
      window = (window << 1) | ((static_cast<unsigned char>(stream.at(bit / 8)) >> (7 - bit % 8)) & 1U);
    }
    if (window == 0x177245385090ULL) {
      return start;
    }
  }
  return -1;
}

// A raw bzip2 stream of the bytes, as libbz2 makes it.
QByteArray bzip2(const QByteArray &plain) {
  QByteArray out(plain.size() + plain.size() / 100 + 700, '\0');
  auto length = static_cast<unsigned int>(out.size());
  const int status = BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char *>(plain.constData()),
                                              static_cast<unsigned int>(plain.size()), 9, 0, 0);
  EXPECT_EQ(status, BZ_OK);
  out.truncate(length);
  return out;
}

// Real bzip2 streams with the end marker at each of the eight bit offsets pass; cut
// one byte into the marker they fail; a signature alone is a cut stream, less than one no package.
TEST(PackageIntegrity, EveryEndMarkerOffsetAndTheShortestFiles) {
  QTemporaryDir dir;
  QSet<int> seen;
  for (int size = 1; seen.size() < 8 && size < 4000; size += 7) {
    const QByteArray bytes = bzip2(randomBytes(size, quint32(size)));
    const qint64 start = markerBitStart(bytes.right(64));
    const int offset = start < 0 ? -1 : int(start % 8);
    if (offset < 0 || seen.contains(offset)) {
      continue;
    }
    seen.insert(offset);
    const QString whole = dir.filePath(QStringLiteral("whole%1.tar.bz2").arg(offset));
    const QString cut = dir.filePath(QStringLiteral("cut%1.tar.bz2").arg(offset));
    QFile a(whole), b(cut);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write(bytes);
    // Cut by one byte into the marker: its last bits are gone.
    const qint64 markerEndByte = (bytes.size() - bytes.right(64).size()) + (start + 47) / 8;
    b.write(bytes.left(markerEndByte));
    a.close();
    b.close();
    EXPECT_EQ(finish(FirmwareIntegrity::validateFile(whole, true, std::nullopt)), std::nullopt) << offset;
    EXPECT_EQ(finish(FirmwareIntegrity::validateFile(cut, true, std::nullopt)),
              QStringLiteral("truncated-no-eos"))
        << offset;
  }
  EXPECT_EQ(seen.size(), 8);
  const std::pair<const char *, const char *> shortest[] = {{"BZh91", "truncated-no-eos"},
                                                            {"BZh", "not-bzip2"}};
  for (const auto &[bytes, verdict] : shortest) {
    const QString file = dir.filePath(QStringLiteral("short.bz2"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    EXPECT_EQ(FirmwareIntegrity::checkFile(file, true, std::nullopt), QString::fromLatin1(verdict)) << bytes;
  }
  // Content-length 100 for 90 bytes; a ".BIN" package gets no bzip2 checks.
  const QString bin = dir.filePath(QStringLiteral("P.BIN"));
  QFile f(bin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(90, 'x'));
  f.close();
  EXPECT_EQ(FirmwareIntegrity::checkFile(bin, FirmwareIntegrity::expectsBzip2(bin), 100),
            QStringLiteral("size-mismatch(expected=100,actual=90)"));
  EXPECT_EQ(FirmwareIntegrity::checkFile(bin, FirmwareIntegrity::expectsBzip2(bin), std::nullopt),
            std::nullopt);
}

}  // namespace

namespace {

// A package answered by a peer that sends without pause (on the update server's own
// address, so a trusted host): refused once past the largest package, as the bytes
// arrive, said as too large, and no partial file is left.
TEST_F(PackageDownload, AFloodedPackageIsRefusedAtItsCapAndLeavesNoFile) {
  using testing_support::HttpFloodPeer;
  HttpFloodPeer peer(QHostAddress(server.baseUrl().host()),
                     {HttpFloodPeer::Framing::Chunked, std::nullopt, 200, "application/octet-stream"});
  ASSERT_NE(peer.port(), 0);
  const QString address =
      QStringLiteral("http://%1:%2/fw/").arg(server.baseUrl().host()).arg(peer.port()) + bsp;
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                             {{QStringLiteral("Bsp"), QStringLiteral("2.0.1"), address}})});
  ASSERT_TRUE(finish(controller.getFirmwareVersionInfo()));
  RunningTask<bool> downloading(controller.downloadFirmwarePackages(false));
  const qint64 kMargin = testing_support::floodMargin();
  const qint64 cap = firmware_download_policy::kMaxPackageBytes;
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return downloading.done(); }, cap + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes unread";
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes and the download goes on";
  EXPECT_FALSE(downloading.take());
  EXPECT_LT(peer.bodyBytesSent(), cap + kMargin);
  EXPECT_EQ(notices->shown,
            QStringList{QStringLiteral("error:The server's answer is too large and was not taken.:5000")});
  EXPECT_TRUE(
      console.text().contains(QStringLiteral("Download failed: the answer is larger than 268435456 bytes")))
      << console.text().toStdString();
  EXPECT_FALSE(controller.isDownloadingFirmware);
  EXPECT_EQ(QDir(VersionController::firmwareFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
