// Packages downloaded from the fake update server on a loopback address of its own
// into the default firmware folder: superseded packages removed, failures and an
// untrusted address leave the folder as it was, a cancel keeps what arrived before.
#include "list/list_fixture.h"

#include "testing/event_pump.h"

#include "download/download_test_config.h"
#include "firmware/upgrade_firmware.h"
#include "printer_sim/firmware_package.h"
#include "update_sim/update_server_simulator.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class FirmwarePackageDownload : public FirmwareListFixture {
 protected:
  void SetUp() override {
    FirmwareListFixture::SetUp();
    ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    config = std::make_unique<FirmwareDownloadConfig>(QByteArray(R"({"updateServerUrl": ")") +
                                                      server.baseUrl().toString().toUtf8() +
                                                      R"(", "firmwareAllowLoopbackHttp": "true"})");
  }
  void TearDown() override {
    config.reset();
    FirmwareListFixture::TearDown();
  }

  // Serves a real package of the version under /fw/<name>; answers its address.
  QString serve(const QString &name, int payloadBytes = 300000) {
    QByteArray payload(payloadBytes, '\0');
    QRandomGenerator random(quint32(payloadBytes) + quint32(name.size()));
    for (char &c : payload) {
      c = static_cast<char>(random.bounded(256));
    }
    const QByteArray package = printer_sim::firmware::makePackage(QStringLiteral("1"), payload);
    served.insert(name, package);
    server.setRoute(QStringLiteral("/fw/") + name,
                    update_sim::Route{200, package, "application/octet-stream"});
    return address(name);
  }
  QString address(const QString &name) const {
    return server.baseUrl().toString() + QStringLiteral("/fw/") + name;
  }
  QStringList folderFiles() const {
    return QDir(firmwareDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QByteArray fileBytes(const QString &name) const {
    QFile f(QDir(firmwareDir()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  DownloadOutcome downloadAll(UpgradeFirmware &check) {
    RunningTask<DownloadOutcome> run(check.downloadFirmwarePackages());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 20000));
    return run.done() ? run.take() : DownloadOutcome::failed;
  }

  update_sim::UpdateServerSimulator server;
  std::unique_ptr<FirmwareDownloadConfig> config;
  QHash<QString, QByteArray> served;
};

TEST_F(FirmwarePackageDownload, NewerPackageReplacesTheOldOneAndTheCaptionReturns) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  c.buttonNameIdle = QStringLiteral("Check for updates");
  UpgradeFirmware check(c);
  check.downloadUrls = {serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))};
  QStringList captions;
  QObject::connect(&c, &UpgradeFWController::changed, [&] {
    if (c.buttonName.contains(QStringLiteral("%(")) &&
        (captions.isEmpty() || captions.last() != c.buttonName)) {
      captions << c.buttonName;
    }
  });

  EXPECT_EQ(downloadAll(check), DownloadOutcome::ok);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
  EXPECT_EQ(fileBytes(QStringLiteral("QvSeriesBspV2.0.tar.bz2")),
            served.value(QStringLiteral("QvSeriesBspV2.0.tar.bz2")));
  EXPECT_TRUE(log.contains(QStringLiteral("固件包已落盘: ") +
                           QDir(firmwareDir()).filePath(QStringLiteral("QvSeriesBspV2.0.tar.bz2")) +
                           QStringLiteral(" 已清理旧包 [QvSeriesBspV1.9.tar.bz2]")))
      << log.text().toStdString();
  // The test clock stands still: one caption for the whole package, then the idle name.
  ASSERT_EQ(captions.size(), 1) << captions.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(captions[0].endsWith(QStringLiteral("%(1/1)"))) << captions[0].toStdString();
  EXPECT_EQ(c.buttonName, QStringLiteral("Check for updates"));
  EXPECT_FALSE(c.showProgress);
}

TEST_F(FirmwarePackageDownload, FailedDownloadsLeaveTheFolderAsItWasAndTheListGoesOn) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  server.setRoute(QStringLiteral("/fw/QvSeriesOsV2.0.tar.bz2"),
                  update_sim::Route{200, "  \n<html><body>maintenance</body></html>", "text/html"});
  UpgradeFirmware check(c);
  check.downloadUrls = {address(QStringLiteral("QvSeriesBspV2.0.tar.bz2")),  // no route: 404
                        address(QStringLiteral("QvSeriesOsV2.0.tar.bz2")),
                        QStringLiteral("https://evil.example/fw/QvSeriesRtPackageV2.0.tar.bz2"),
                        serve(QStringLiteral("QvSeriesSorvelPackageV2.0.tar.bz2"))};

  // The first failure is the list's answer; the package after the failures still arrives.
  EXPECT_EQ(downloadAll(check), DownloadOutcome::failed);
  EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2"),
                                        QStringLiteral("QvSeriesSorvelPackageV2.0.tar.bz2")}));
  EXPECT_TRUE(log.contains(address(QStringLiteral("QvSeriesBspV2.0.tar.bz2")) +
                           QStringLiteral(" reason=http-404（已保留原有升级包）")));
  EXPECT_TRUE(log.contains(address(QStringLiteral("QvSeriesOsV2.0.tar.bz2")) +
                           QStringLiteral(" reason=html-response（已保留原有升级包）")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("固件包下载地址不可信，已拒绝: https://evil.example/fw/QvSeriesRtPackageV2.0.tar.bz2")));
  EXPECT_EQ(
      c.takePendingFwNotice(),
      QStringLiteral("Untrusted download host: evil.example. Download rejected; use an official source."));

  UpgradeFirmware untrustedOnly(c);
  untrustedOnly.downloadUrls = {QStringLiteral("ftp://") + server.baseUrl().host() +
                                QStringLiteral("/fw/x.tar.bz2")};
  EXPECT_EQ(downloadAll(untrustedOnly), DownloadOutcome::untrustedSource);
  EXPECT_EQ(server.requests().size(), 3);  // neither untrusted address was asked for
}

TEST_F(FirmwarePackageDownload, CancelDuringTheSecondOfThreeKeepsTheFirst) {
  UpgradeFWController &c = makeController();
  UpgradeFirmware check(c);
  check.downloadUrls = {serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2")),
                        serve(QStringLiteral("QvSeriesOsV2.0.tar.bz2")),
                        serve(QStringLiteral("QvSeriesRtPackageV2.0.tar.bz2"))};
  QObject::connect(&server, &update_sim::UpdateServerSimulator::requestServed, [&](const QString &line) {
    if (line.contains(QStringLiteral("QvSeriesOsV2.0"))) {
      c.cancelDownload();  // the user cancels while the second package arrives
    }
  });
  c.isCancelDownload = true;  // a cancel left from before is cleared when the list starts

  EXPECT_EQ(downloadAll(check), DownloadOutcome::cancelled);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/QvSeriesRtPackageV2.0.tar.bz2")),
            0);
  EXPECT_TRUE(
      log.contains(QStringLiteral("固件包下载已取消: ") + address(QStringLiteral("QvSeriesOsV2.0.tar.bz2"))));
}

TEST_F(FirmwarePackageDownload, ServerThatNeverAnswersTimesOutAfterSixtySecondsOfSilence) {
  // A trusted host that takes the request and then stays silent.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress(server.baseUrl().host())));
  QByteArray request;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    QTcpSocket *peer = silent.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [&request, peer] { request += peer->readAll(); });
  });
  UpgradeFWController &c = makeController();
  UpgradeFirmware check(c);
  const QString target = QStringLiteral("http://") + server.baseUrl().host() + QLatin1Char(':') +
                         QString::number(silent.serverPort()) + QStringLiteral("/fw/QvSeriesBspV2.0.tar.bz2");
  RunningTask<DownloadOutcome> run(check.downloadFile(target, 1, 1));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return request.contains("\r\n\r\n"); }, 10000));
  testing_support::processEventsFor(20);
  advance(59999);
  testing_support::processEventsFor(20);
  EXPECT_FALSE(run.done());
  advance(1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_EQ(run.take(), DownloadOutcome::failed);
  EXPECT_TRUE(log.contains(QStringLiteral("固件包请求失败: ") + target + QStringLiteral(" (timeout)")))
      << log.text().toStdString();
  EXPECT_TRUE(folderFiles().isEmpty());
}

}  // namespace
