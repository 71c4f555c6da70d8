// Packages downloaded from the fake update server on a loopback address of its own
// into the default firmware folder: superseded packages removed, failures and an
// untrusted address leave the folder as it was, a cancel keeps what arrived before.
#include "list/list_fixture.h"

#include "testing/clock_steps.h"
#include "testing/console_capture.h"
#include "testing/drip_peer.h"
#include "testing/event_pump.h"

#include "firmware/firmware_network_stream.h"
#include "firmware/upgrade_firmware.h"
#include "printer_sim/firmware_package.h"
#include "update_sim/update_server_simulator.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Tests register packages through serve(), run the list, then compare the firmware folder with the
// bytes kept in "served".
class FirmwarePackageDownload : public FirmwareListFixture {
 protected:
  // Serves a real package of the version under /fw/<name>; answers its address.
  QString serve(const QString &name, int payloadBytes = 300000) {
    // Random content keeps the compressed package about as large as the payload, so that
    // payloadBytes really sets how much is transferred.
    QByteArray payload(payloadBytes, '\0');
    // Repeatable from run to run: the 23 characters of QvSeriesBspV2.0.tar.bz2 with the default
    // size give the seed 300023. Names of equal length and size share a payload.
    QRandomGenerator random(quint32(payloadBytes) + quint32(name.size()));
    for (char &c : payload) {
      c = static_cast<char>(random.bounded(256));
    }
    // The version passed here is fixed and need not match the name. Tests that read back a local
    // version such as 2.0 therefore do not depend on this argument.
    const QByteArray package = printer_sim::firmware::makePackage(QStringLiteral("1"), payload);
    // Kept so that a test can compare the saved file byte for byte, or serve the same package
    // again with another route.
    served.insert(name, package);
    server.setRoute(QStringLiteral("/fw/") + name,
                    update_sim::Route{200, package, "application/octet-stream"});
    return address(name);
  }
  QString address(const QString &name) const { return updateAddress(name); }
  // Hidden files are listed too and a .part file would appear here, so an exact comparison also
  // proves that nothing partial was left. Sorting by name gives the expected lists a fixed order.
  QStringList folderFiles() const {
    return QDir(firmwareDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QByteArray fileBytes(const QString &name) const {
    QFile f(QDir(firmwareDir()).filePath(name));
    // A file that cannot be opened reads as empty, which fails a comparison with a served package,
    // as those are not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The limit is in real time, while the firmware code's own timers follow the test clock, which
  // this helper leaves alone. A download that waits on such a timer would not end here.
  DownloadOutcome downloadAll(UpgradeFirmware &check) {
    RunningTask<DownloadOutcome> run(check.downloadFirmwarePackages());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 20000));
    // The result is taken from a finished task alone; after the limit the test goes on with
    // "failed" next to the recorded failure.
    return run.done() ? run.take() : DownloadOutcome::failed;
  }

  // Another name for the fixture's own server, so routes set through either name are the same.
  update_sim::UpdateServerSimulator &server = updateServer;
  QHash<QString, QByteArray> served;
};

TEST_F(FirmwarePackageDownload, NewerPackageReplacesTheOldOneAndTheCaptionReturns) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  // Set before the download so that the return to the idle caption can be told from an unset one.
  c.buttonNameIdle = QStringLiteral("Check for updates");
  UpgradeFirmware check(c);
  check.downloadUrls = {serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))};
  QStringList captions;
  // The signal also reports changes other than the caption, so a text is noted when it has the
  // "%(" of a progress caption and differs from the last one noted.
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
  // The counter in brackets is the package's place in the list and the list's length, here one of
  // one.
  EXPECT_TRUE(captions[0].endsWith(QStringLiteral("%(1/1)"))) << captions[0].toStdString();
  EXPECT_EQ(c.buttonName, QStringLiteral("Check for updates"));
  EXPECT_FALSE(c.showProgress);
}

// The list holds one address for each way to fail, namely a 404, an HTML page and a foreign host,
// and a good package last, so the final file shows that no failure stopped the list.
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
  // The old Bsp package stays because its successor never arrived; old packages go once the new
  // one is in place.
  EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2"),
                                        QStringLiteral("QvSeriesSorvelPackageV2.0.tar.bz2")}));
  EXPECT_TRUE(log.contains(address(QStringLiteral("QvSeriesBspV2.0.tar.bz2")) +
                           QStringLiteral(" reason=http-404（已保留原有升级包）")));
  EXPECT_TRUE(log.contains(address(QStringLiteral("QvSeriesOsV2.0.tar.bz2")) +
                           QStringLiteral(" reason=html-response（已保留原有升级包）")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("固件包下载地址不可信，已拒绝: https://evil.example/fw/QvSeriesRtPackageV2.0.tar.bz2")));
  // The notice about the refused host is kept even though the list's answer is the plain failure
  // of its first address.
  EXPECT_EQ(
      c.takePendingFwNotice(),
      QStringLiteral("Untrusted download host: evil.example. Download rejected; use an official source."));

  UpgradeFirmware untrustedOnly(c);
  // The host is the configured one, so it is the scheme alone that gets this address refused.
  untrustedOnly.downloadUrls = {QStringLiteral("ftp://") + server.baseUrl().host() +
                                QStringLiteral("/fw/x.tar.bz2")};
  // With no earlier failure in the list, the refusal itself becomes the answer.
  EXPECT_EQ(downloadAll(untrustedOnly), DownloadOutcome::untrustedSource);
  // The three are the 404, the HTML page and the last package.
  EXPECT_EQ(server.requests().size(), 3);  // neither untrusted address was asked for
}

TEST_F(FirmwarePackageDownload, CancelDuringTheSecondOfThreeKeepsTheFirst) {
  UpgradeFWController &c = makeController();
  UpgradeFirmware check(c);
  check.downloadUrls = {serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2")),
                        serve(QStringLiteral("QvSeriesOsV2.0.tar.bz2")),
                        serve(QStringLiteral("QvSeriesRtPackageV2.0.tar.bz2"))};
  // The cancel is tied to the server's report of the second request, not to a delay, so it falls
  // in the same place on a fast or a slow machine.
  QObject::connect(&server, &update_sim::UpdateServerSimulator::requestServed, [&](const QString &line) {
    if (line.contains(QStringLiteral("QvSeriesOsV2.0"))) {
      c.cancelDownload();  // the user cancels while the second package arrives
    }
  });
  c.isCancelDownload = true;  // a cancel left from before is cleared when the list starts

  EXPECT_EQ(downloadAll(check), DownloadOutcome::cancelled);
  // The first package was already complete and stays. The second leaves neither a package nor a
  // .part file.
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
  // The cancel ends the whole list and not just the current file, so the third address is not
  // requested.
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/QvSeriesRtPackageV2.0.tar.bz2")),
            0);
  EXPECT_TRUE(
      log.contains(QStringLiteral("固件包下载已取消: ") + address(QStringLiteral("QvSeriesOsV2.0.tar.bz2"))));
}

TEST_F(FirmwarePackageDownload, ServerThatNeverAnswersTimesOutAfterSixtySecondsOfSilence) {
  // A trusted host that takes the request and then stays silent.
  QTcpServer silent;
  // Listening on the update server's host keeps the address acceptable, as the policy compares
  // hosts and not ports. The system picks a free port.
  ASSERT_TRUE(silent.listen(QHostAddress(server.baseUrl().host())));
  QByteArray request;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    QTcpSocket *peer = silent.nextPendingConnection();
    // The socket is also the connection's context, so the handler goes when the socket does. The
    // server owns its pending sockets, and nothing here deletes them.
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [&request, peer] { request += peer->readAll(); });
  });
  UpgradeFWController &c = makeController();
  UpgradeFirmware check(c);
  const QString target = QStringLiteral("http://") + server.baseUrl().host() + QLatin1Char(':') +
                         QString::number(silent.serverPort()) + QStringLiteral("/fw/QvSeriesBspV2.0.tar.bz2");
  RunningTask<DownloadOutcome> run(check.downloadFile(target, 1, 1));
  // The blank line ends the request head. From then on the client can do nothing but wait for an
  // answer, which is the state to be timed.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return request.contains("\r\n\r\n"); }, 10000));
  // Gives the client a few turns of the event loop to settle into its wait before the test clock
  // moves.
  testing_support::processEventsFor(20);
  // One millisecond short of the limit; together with the single step below it makes exactly
  // 60000.
  advance(59999);
  // A timeout that came too early would need the event loop to finish the task; without this the
  // next check could pass for want of a turn.
  testing_support::processEventsFor(20);
  EXPECT_FALSE(run.done());
  advance(1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_EQ(run.take(), DownloadOutcome::failed);
  // Silence is logged as a failed request with the reason "timeout", and the outcome is the same
  // "failed" as for a 404.
  EXPECT_TRUE(log.contains(QStringLiteral("固件包请求失败: ") + target + QStringLiteral(" (timeout)")))
      << log.text().toStdString();
  EXPECT_TRUE(folderFiles().isEmpty());
}

// The whole download check: the version file from the server, the local packages,
// the downloads and the answer the version check acts on.
class FirmwareDownloadCheck : public FirmwarePackageDownload {
 protected:
  // Pumps events until done; short timers (the cover's 200 ms) run out on the way,
  // the long bounds of a silent server never do.
  bool pumpShortTimers(const std::function<bool()> &done) {
    // The condition itself moves the test clock, so timers and network events advance in turns
    // within one wait.
    return testing_support::processEventsUntil(
        [&] {
          // A negative value means that no timer is pending.
          const qint64 next = log.clock().nextDueMs();
          // At time 1000 a timer due at 1200 is run, while one due at 21000 is left alone. A
          // larger threshold could set off the timeouts of a check that is merely waiting for the
          // loopback server.
          if (!done() && next >= 0 && next - log.clock().nowMs() <= 200) {
            // An overdue timer would give a negative step; the clock is then advanced by 0, which
            // never moves it back.
            log.clock().advance(std::max<qint64>(0, next - log.clock().nowMs()));
          }
          // Asked again because the advance may just have finished the task.
          return done();
        },
        20000);
  }
  // The answers seen in these tests are 0 after a download or a cancel, 1 when there is nothing to
  // fetch, -1 when a package failed or was refused and -2 when the version file was of no use. The
  // -99 for an unfinished check matches none of them.
  int runCheck(UpgradeFirmware &check) {
    RunningTask<int> run(check.getFirmwareVersion());
    EXPECT_TRUE(pumpShortTimers([&] { return run.done(); }));
    return run.done() ? run.take() : -99;
  }
  // Each entry gives the component, its version and its address, in that order. A later call
  // replaces the file, which lets one test run two checks with different contents.
  QString versionFileOf(const QList<std::tuple<QString, QString, QString>> &components) {
    const QByteArray file = update_sim::UpdateServerSimulator::versionFile(components);
    serveVersionFile(file);
    return QString::fromUtf8(file);
  }
  // Requests for the version file fall outside /fw/ and are not counted, so 0 means that no
  // package at all was asked for, whatever its name.
  int packageRequests() const {
    int n = 0;
    for (const QString &line : server.requests()) {
      n += line.startsWith(QStringLiteral("GET /fw/")) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(FirmwareDownloadCheck, NewerServerPackageReplacesTheOlderLocalOne) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  // The call to serve() is evaluated first, so the package's route exists before the version file
  // that names it is published.
  versionFileOf({{"Bsp", "2.0", serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))}});
  UpgradeFirmware check(c);

  EXPECT_EQ(runCheck(check), 0);
  // One check reads the version file once, even though the local packages are read a second time
  // after the download.
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json")), 1);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
  EXPECT_TRUE(log.contains(QStringLiteral("固件包已落盘: ") +
                           QDir(firmwareDir()).filePath(QStringLiteral("QvSeriesBspV2.0.tar.bz2")) +
                           QStringLiteral(" 已清理旧包 [QvSeriesBspV1.9.tar.bz2]")))
      << log.text().toStdString();
  // The local versions are read again after the download.
  EXPECT_EQ(c.localPrinterFW,
            (QList<std::pair<QString, QString>>{{QStringLiteral("BspVersion"), QStringLiteral("2.0")}}));
  // A successful download leaves no notice for the user; those are for refusals and cancels.
  EXPECT_TRUE(c.takePendingFwNotice().isEmpty());
}

TEST_F(FirmwareDownloadCheck, NothingNewerOrNoAddressAnswersOneWithoutARequest) {
  putPackage("QvSeriesBspV2.1.tar.bz2");
  UpgradeFWController &c = makeController();
  // The local Bsp is newer; Os has no address at all.
  serveVersionFile(R"({"BspVersion": "2.0", "BspUrl": ")" + address("QvSeriesBspV2.0.tar.bz2").toUtf8() +
                   R"(", "OsVersion": "3.0"})");
  UpgradeFirmware check(c);

  // The answer is the same for both causes, a newer local package and an entry without an address;
  // the log line below is what tells the second apart.
  EXPECT_EQ(runCheck(check), 1);
  EXPECT_EQ(packageRequests(), 0);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.1.tar.bz2")});
  EXPECT_TRUE(log.contains(QStringLiteral("固件清单缺少 OsVersion 对应的 Url 字段，已跳过")));
}

// The firmware folder starts out empty here. A component that is absent locally counts as out of
// date, so there need not be an old version to compare with.
TEST_F(FirmwareDownloadCheck, AComponentWithoutALocalPackageIsDownloaded) {
  UpgradeFWController &c = makeController();
  versionFileOf({{"Os", "3.0", serve(QStringLiteral("QvSeriesOsV3.0.tar.bz2"))}});
  UpgradeFirmware check(c);
  EXPECT_EQ(runCheck(check), 0);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesOsV3.0.tar.bz2")});
}

TEST_F(FirmwareDownloadCheck, FailedOrRefusedPackagesAnswerMinusOneAndLeaveNoPartialFile) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  server.setRoute(QStringLiteral("/fw/QvSeriesOsV3.0.tar.bz2"),
                  update_sim::Route{200, "\t <!DOCTYPE html><html></html>", "text/html"});
  // Both components are out of date, so both downloads are tried; the log lines for 404 and HTML
  // below show that the first failure did not end the list.
  versionFileOf({{"Bsp", "2.0", address(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))},  // 404
                 {"Os", "3.0", address(QStringLiteral("QvSeriesOsV3.0.tar.bz2"))}});
  UpgradeFirmware check(c);
  // The answer is one number for the whole list, however many of its packages failed.
  EXPECT_EQ(runCheck(check), -1);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")});
  EXPECT_TRUE(log.contains(QStringLiteral(" reason=http-404（已保留原有升级包）")));
  EXPECT_TRUE(log.contains(QStringLiteral(" reason=html-response（已保留原有升级包）")));

  // No Rt package exists locally, so this one is wanted, and the refusal can come from nothing but
  // its host.
  versionFileOf({{"Rt", "9.0", QStringLiteral("https://mirror.example/QvSeriesRtPackageV9.0.tar.bz2")}});
  UpgradeFirmware untrusted(c);
  // A refused address gives the same -1 as a failed transfer; the caller learns the difference
  // from the pending notice.
  EXPECT_EQ(runCheck(untrusted), -1);
  EXPECT_EQ(
      c.takePendingFwNotice(),
      QStringLiteral("Untrusted download host: mirror.example. Download rejected; use an official source."));
}

TEST_F(FirmwareDownloadCheck, CancelDuringTheSecondOfThreeAnswersZeroWithTheNotice) {
  UpgradeFWController &c = makeController();
  versionFileOf({{"Bsp", "2.0", serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))},
                 {"Os", "3.0", serve(QStringLiteral("QvSeriesOsV3.0.tar.bz2"))},
                 {"Rt", "1.5", serve(QStringLiteral("QvSeriesRtPackageV1.5.tar.bz2"))}});
  QObject::connect(&server, &update_sim::UpdateServerSimulator::requestServed, [&](const QString &line) {
    if (line.contains(QStringLiteral("QvSeriesOsV3.0"))) {
      c.cancelDownload();
    }
  });
  UpgradeFirmware check(c);
  // A cancel is not an error: the answer equals that of a completed download, and the notice
  // checked below is what sets the two apart.
  EXPECT_EQ(runCheck(check), 0);
  // Packages finished before the cancel are kept, so a later check has less to fetch.
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/QvSeriesRtPackageV1.5.tar.bz2")),
            0);
  EXPECT_EQ(c.takePendingFwNotice(),
            QStringLiteral("Firmware download cancelled. The existing packages were kept."));
}

// A version file the check cannot use: -2, the status kept when it was not 200, no
// package asked for.
struct FirmwareFeedFailure {
  const char *name;
  // A body of "FILE" stands for a real version file, which the test puts in once the server
  // exists.
  update_sim::Route route;
  // Stays 200 when the server answered properly but the content was unusable, so the status alone
  // does not say whether the check succeeded.
  int statusCode;
  const char *console;  // what the debug console reads ("" when nothing)
};

// GoogleTest finds this by its argument type and shows the row's name in messages instead of a
// dump of the structure's bytes.
void PrintTo(const FirmwareFeedFailure &c, std::ostream *os) {
  *os << c.name;
}

// Joins the download fixture with GoogleTest's parameter interface, which supplies GetParam() to
// each row's test.
class FirmwareVersionFileFailures : public FirmwareDownloadCheck,
                                    public ::testing::WithParamInterface<FirmwareFeedFailure> {};

TEST_P(FirmwareVersionFileFailures, AnswerMinusTwo) {
  const FirmwareFeedFailure &f = GetParam();
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  update_sim::Route route = f.route;
  // The rows are built before any fixture, when the server's address is not yet known. Just the
  // body is replaced here; the row's status, fault and announced length still apply.
  if (route.body == "FILE") {
    route.body = update_sim::UpdateServerSimulator::versionFile(
        {{"Bsp", "2.0", serve(QStringLiteral("QvSeriesBspV2.0.tar.bz2"))}});
  }
  server.setRoute(QStringLiteral("/release/version.json"), route);
  ConsoleCapture console;
  UpgradeFirmware check(c);
  EXPECT_EQ(runCheck(check), -2);
  EXPECT_EQ(check.statusCode, f.statusCode);
  EXPECT_TRUE(console.text().contains(QString::fromUtf8(f.console))) << console.text().toStdString();
  // In the "FILE" rows the named package has a working route and is newer than the local one, so a
  // count of 0 shows that the check itself stopped.
  EXPECT_EQ(packageRequests(), 0);
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")});
}

// The last two rows announce a length that differs from the body's. With 8 the client takes the
// first 8 bytes, which are no complete JSON; with 5000 it waits for bytes that do not come. Where
// the exact reason is not fixed, the row expects just the common start of the message.
INSTANTIATE_TEST_SUITE_P(
    Answers, FirmwareVersionFileFailures,
    ::testing::Values(FirmwareFeedFailure{"notFound", {404, "FILE"}, 404, ""},
                      FirmwareFeedFailure{"serverError", {500, "FILE"}, 500, ""},
                      FirmwareFeedFailure{"htmlBody",
                                          {200, "<html>maintenance</html>", "text/html"},
                                          200,
                                          "请求服务器错误 the version file is not JSON"},
                      FirmwareFeedFailure{"notAnObject",
                                          {200, "[1, 2]"},
                                          200,
                                          "请求服务器错误 the version file is not a JSON object"},
                      FirmwareFeedFailure{"truncated",
                                          {200, "FILE", "application/json", update_sim::Fault::truncatedBody},
                                          200,
                                          "请求服务器错误 "},
                      FirmwareFeedFailure{"longerThanSent",
                                          {200, "FILE", "application/json", update_sim::Fault::none, 5000},
                                          200,
                                          "请求服务器错误 "},
                      FirmwareFeedFailure{"shorterThanSent",
                                          {200, "FILE", "application/json", update_sim::Fault::none, 8},
                                          200,
                                          "请求服务器错误 the version file is not JSON"}),
    [](const ::testing::TestParamInfo<FirmwareFeedFailure> &info) { return std::string(info.param.name); });

TEST_F(FirmwareDownloadCheck, AServerThatNeverAnswersEndsTheCheckAfterTwentySeconds) {
  UpgradeFWController &c = makeController();
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, "{}", "application/json", update_sim::Fault::noAnswer});
  ConsoleCapture console;
  UpgradeFirmware check(c);
  RunningTask<int> run(check.getFirmwareVersion());
  // The clock must not move before the server has the request; otherwise the time would run out on
  // the connection and not on the missing answer.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] {
        return server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json")) == 1;
      },
      10000));
  testing_support::processEventsFor(20);
  // The same one-millisecond edge as for a package, but the version file's limit is 20 seconds
  // against the package's 60.
  advance(19999);
  testing_support::processEventsFor(20);
  EXPECT_FALSE(run.done());
  advance(1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return run.done(); }, 10000));
  EXPECT_EQ(run.take(), -2);
  // No answer came, so no error status was recorded; a caller has to go by the -2.
  EXPECT_EQ(check.statusCode, 200);
  EXPECT_TRUE(console.text().contains(QStringLiteral("请求服务器错误 timeout")))
      << console.text().toStdString();
}

// The test moves the clock itself, in step with the pieces that arrive, so the captions' times are
// exact and do not depend on the machine's speed.
TEST_F(FirmwareDownloadCheck, TheCaptionChangesAtMostOncePerHalfSecond) {
  UpgradeFWController &c = makeController();
  const QString name = QStringLiteral("QvSeriesBspV2.0.tar.bz2");
  serve(name, 1 << 20);
  update_sim::Route slow{200, served.value(name), "application/octet-stream", update_sim::Fault::slowBody};
  // At 64 KiB per 100 ms, a payload of 1 MiB takes at least 16 pieces, or about 1.6 seconds on the
  // test clock, which leaves room for more than one caption half a second apart.
  slow.slowPieceBytes = 64 * 1024;
  slow.slowPieceDelayMs = 100;
  // Replaces the plain route that serve() made for this name. Calling serve() again further down
  // would undo it, which is why the version file uses address().
  server.setRoute(QStringLiteral("/fw/") + name, slow);
  versionFileOf({{"Bsp", "2.0", address(name)}});
  QList<std::pair<qint64, QString>> captions;
  QObject::connect(&c, &UpgradeFWController::changed, [&] {
    if (c.buttonName.contains(QStringLiteral("%(")) &&
        (captions.isEmpty() || captions.last().second != c.buttonName)) {
      // The time is the test clock's, the one the intervals below are measured on.
      captions.append({log.clock().nowMs(), c.buttonName});
    }
  });
  UpgradeFirmware check(c);
  RunningTask<int> run(check.getFirmwareVersion());
  const QString part = QDir(firmwareDir()).filePath(name + QStringLiteral(".part"));
  const qint64 total = served.value(name).size();
  // Each piece lands in the partial file before the clock moves on.
  ASSERT_TRUE(pumpShortTimers(
      [&] { return server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + name) == 1; }));
  // Each pass lets the server send one more piece and waits until the client has stored it. If the
  // clock ran ahead, several pieces would arrive at one moment and their captions would merge.
  for (qint64 sent = 0; sent < total && !run.done();) {
    testing_support::stepClock(log.clock(), 100);
    // The last piece is usually shorter than the others, so the sum is capped at the package's
    // size.
    sent = std::min(total, sent + slow.slowPieceBytes);
    // (the file's own buffer may hold the last few KiB)
    const bool landed = testing_support::processEventsUntil(
        [&] { return run.done() || sent == total || QFileInfo(part).size() + 16384 >= sent; }, 5000);
    // The wait ends at once when all has been sent, because by then the partial file may already
    // have been renamed and its size would read as 0.
    EXPECT_TRUE(landed) << sent;
  }
  ASSERT_TRUE(pumpShortTimers([&] { return run.done(); }));
  EXPECT_EQ(run.take(), 0);
  EXPECT_EQ(fileBytes(name), served.value(name));
  // With a single caption the loop below would compare nothing and pass without showing anything.
  ASSERT_GE(captions.size(), 2) << captions.size();
  for (qsizetype i = 1; i < captions.size(); ++i) {
    EXPECT_GT(captions[i].first - captions[i - 1].first, 500) << captions[i].second.toStdString();
  }
  EXPECT_TRUE(captions.first().second.startsWith(QStringLiteral("Save Success...")))
      << captions.first().second.toStdString();
  EXPECT_TRUE(captions.last().second.endsWith(QStringLiteral("%(1/1)")));
  EXPECT_FALSE(c.showProgress);
}

// A package that drips a byte a second, without a length, holds the check no longer
// than its first window below the least rate: the check says in words that the
// download took too long, leaves no partial file, and the next check works.
TEST_F(FirmwareDownloadCheck, ADrippingPackageEndsAtItsLeastRateInWordsAndTheCheckWorksAgain) {
  UpgradeFWController &c = makeController();
  const QString name = QStringLiteral("QvSeriesBspV2.0.tar.bz2");
  // On the update server's own host, so the address is trusted; the body has no length.
  testing_support::DripPeer drip(QHostAddress(server.baseUrl().host()),
                                 testing_support::DripPeer::Answer::headThenDrip);
  ASSERT_NE(drip.port(), 0);
  versionFileOf({{"Bsp", "2.0", drip.url(QStringLiteral("/fw/") + name)}});
  // Runs through the controller and not through UpgradeFirmware directly, because the tip's
  // wording and the checking flag are the controller's part.
  RunningTask<void> run(c.checkAndDownloadFirmware(nullptr, true));
  // The time is taken once the peer has the request, so the steps before it do not count towards
  // the limit.
  ASSERT_TRUE(pumpShortTimers([&] { return drip.requests() == 1; }));
  const qint64 start = log.clock().nowMs();
  // The latest end allowed: the span of one silence limit, then one full window in which the rate
  // is measured and found too low.
  const qint64 limit = NetworkPackageStream::kDefaultSilenceLimitMs + http_read::Deadline::kRateWindowMs;
  // Goes on 5 seconds past the limit, so a download that ends late is caught by the time check
  // below, and one that does not end cannot keep the loop running.
  while (!run.done() && log.clock().nowMs() - start <= limit + 5000) {
    testing_support::stepDrip(log.clock());
  }
  ASSERT_TRUE(pumpShortTimers([&] { return run.done(); }));
  EXPECT_LE(log.clock().nowMs() - start, limit + 1000);
  // The peer kept sending: no silence ended the download.
  EXPECT_GT(log.clock().nowMs() - start, NetworkPackageStream::kDefaultSilenceLimitMs + 2000);
  ASSERT_EQ(tips.size(), 1u);
  // The code is the one used for other package failures; the text is what tells the user that time
  // was the reason.
  EXPECT_EQ(tips[0].code, QStringLiteral("0x016"));
  EXPECT_EQ(tips[0].text, UpgradeFWController::tr_(QStringLiteral("fwPackageDownloadTookTooLong")));
  // Hidden files and .part files are included in this list, so the bytes that dripped in have been
  // removed.
  EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(' ').toStdString();
  // The flag must be down again before the second check below is started.
  EXPECT_FALSE(c.isCheckingVersion);

  // The package now comes from the normal server under the same name, and the version file is
  // pointed at it.
  serve(name);
  versionFileOf({{"Bsp", "2.0", address(name)}});
  RunningTask<void> again(c.checkAndDownloadFirmware(nullptr, true));
  ASSERT_TRUE(pumpShortTimers([&] { return again.done(); }));
  // Still the one tip from the first check: the second succeeded and added none.
  EXPECT_EQ(tips.size(), 1u);
  EXPECT_EQ(fileBytes(name), served.value(name));
}

// The version check's tips for the download check's answers.
struct FirmwareCheckTipCase {
  const char *name;
  // The HTTP status given to the version file, so any value but 200 makes the check fail before a
  // package is considered.
  int versionStatus;  // 0: the server is gone
  bool packageMissing;
  // Empty when the check should end without a tip, which is how success looks to the user.
  std::optional<FirmwareShownTip> tip;
};

void PrintTo(const FirmwareCheckTipCase &c, std::ostream *os) {
  *os << c.name;
}

class FirmwareCheckTips : public FirmwareDownloadCheck,
                          public ::testing::WithParamInterface<FirmwareCheckTipCase> {};

// Follows each answer of the download check up to what the user sees: a failed package gives the
// code 0x016, and an unusable version file gives the HTTP status as the code.
TEST_P(FirmwareCheckTips, ShownAfterTheCoverGoes) {
  const FirmwareCheckTipCase &t = GetParam();
  UpgradeFWController &c = makeController();
  const QString name = QStringLiteral("QvSeriesBspV2.0.tar.bz2");
  // An address without a route is answered with 404, which makes the package fail while the
  // version file is still good.
  const QString bsp = t.packageMissing ? address(name) : serve(name);
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{t.versionStatus,
                                    update_sim::UpdateServerSimulator::versionFile({{"Bsp", "2.0", bsp}})});
  // With the listener closed the connection itself fails and no HTTP status exists; the route set
  // above with status 0 is not sent.
  if (t.versionStatus == 0) {
    server.close();
  }
  RunningTask<void> run(c.checkAndDownloadFirmware(nullptr, true));
  ASSERT_TRUE(pumpShortTimers([&] { return run.done(); }));
  // A cover still up at this point would leave the window blocked after the check had ended.
  EXPECT_EQ(coversShown, 0);
  if (!t.tip) {
    EXPECT_TRUE(tips.empty());
    return;
  }
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].code, t.tip->code);
  EXPECT_FALSE(tips[0].success);
  EXPECT_EQ(tips[0].text, t.tip->text);
}

// The rows for 404 and 503 keep their own code but differ in wording, since a missing version file
// is no fault of the network. The row without a server shows an empty code and not "0".
INSTANTIATE_TEST_SUITE_P(
    Answers, FirmwareCheckTips,
    ::testing::Values(
        FirmwareCheckTipCase{"downloaded", 200, false, std::nullopt},
        FirmwareCheckTipCase{
            "packageFailed", 200, true,
            FirmwareShownTip{QStringLiteral("0x016"), false, QStringLiteral("Firmware Download Failed")}},
        FirmwareCheckTipCase{
            "serverRefused", 503, false,
            FirmwareShownTip{QStringLiteral("503"), false,
                             QStringLiteral("Request failed, please check network connection")}},
        // No version file on the server: said as such, not as a network failure.
        FirmwareCheckTipCase{
            "noVersionFile", 404, false,
            FirmwareShownTip{QStringLiteral("404"), false,
                             QStringLiteral("No update information was found on the update server")}},
        // No answer at all: no status to show as the failure's code.
        FirmwareCheckTipCase{
            "serverGone", 0, false,
            FirmwareShownTip{QString(), false,
                             QStringLiteral("Request failed, please check network connection")}}),
    [](const ::testing::TestParamInfo<FirmwareCheckTipCase> &info) { return std::string(info.param.name); });

}  // namespace
