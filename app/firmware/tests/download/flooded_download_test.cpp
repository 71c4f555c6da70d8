// The firmware check against a peer that sends without pause: the version file and a
// package are each refused once past their cap, as the bytes arrive, with the window's
// tip saying the answer is too large; no partial package is left and the folder stays
// as it was.
#include "list/list_fixture.h"

#include "testing/console_capture.h"
#include "testing/flooded_reader.h"

#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_version_feed.h"
#include "firmware/upgrade_firmware.h"

#include <QUrl>

namespace {

using testing_support::HttpFloodPeer;

// What the kernel's socket buffers, the client's read buffer and one piece of the
// stream may hold beyond what the reader took.
constexpr qint64 kMargin = 8 * 1024 * 1024;

class FloodedFirmwareCheck : public FirmwareListFixture {
 protected:
  // A peer on the update server's own address (so a trusted host), another port.
  std::unique_ptr<HttpFloodPeer> floodPeer() {
    auto peer = std::make_unique<HttpFloodPeer>(
        QHostAddress(updateServer.baseUrl().host()),
        HttpFloodPeer::Answer{HttpFloodPeer::Framing::Chunked, std::nullopt, 200, "text/plain"});
    EXPECT_NE(peer->port(), 0);
    return peer;
  }
  QString peerBase(const HttpFloodPeer &peer) const {
    return QStringLiteral("http://%1:%2").arg(updateServer.baseUrl().host()).arg(peer.port());
  }
  // The configured update server is the peer: the version file comes from it.
  void updateServerIs(const QString &base) {
    QFile settings(updateSettingsDir.filePath(QStringLiteral("zantor.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(QByteArray(R"({"updateServerUrl": ")") + base.toUtf8() +
                   R"(", "firmwareAllowLoopbackHttp": "true"})");
    settings.close();
    core::AppConfig::Sources sources = core::AppConfig::defaultSources();
    sources.userFile = settings.fileName();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(sources));
  }
  // The check's own short timers (the cover's) run out; the long bounds never do.
  bool doneMovingShortTimers(bool done) {
    const qint64 next = log.clock().nextDueMs();
    if (!done && next >= 0 && next - log.clock().nowMs() <= 200) {
      log.clock().advance(std::max<qint64>(0, next - log.clock().nowMs()));
    }
    return done;
  }
  QStringList folderFiles() const {
    return QDir(firmwareDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
};

TEST_F(FloodedFirmwareCheck, AFloodedVersionFileIsRefusedAtItsCapAndSaidTooLarge) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  const auto peer = floodPeer();
  updateServerIs(peerBase(*peer));
  ConsoleCapture console;
  RunningTask<void> check(c.checkAndDownloadFirmware(nullptr, true));
  const auto run = testing_support::runAgainstFlood(
      *peer, [&] { return doneMovingShortTimers(check.done()); },
      firmware_version_feed::kMaxVersionFileBytes + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes unread";
  ASSERT_TRUE(run.done) << "the peer sent " << peer->bodyBytesSent() << " bytes and the check goes on";
  EXPECT_LT(peer->bodyBytesSent(), firmware_version_feed::kMaxVersionFileBytes + kMargin);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].text, QStringLiteral("The server's answer is too large and was not taken."));
  EXPECT_EQ(coversShown, 0);
  EXPECT_TRUE(
      console.text().contains(QStringLiteral("请求服务器错误 the answer is larger than 2097152 bytes")))
      << console.text().toStdString();
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")});
}

TEST_F(FloodedFirmwareCheck, AFloodedPackageIsRefusedAtItsCapAndLeavesNoPartialFile) {
  putPackage("QvSeriesBspV1.9.tar.bz2");
  UpgradeFWController &c = makeController();
  const auto peer = floodPeer();
  const QString package = peerBase(*peer) + QStringLiteral("/fw/QvSeriesBspV2.0.tar.bz2");
  serveVersionFile(update_sim::UpdateServerSimulator::versionFile({{"Bsp", "2.0", package}}));
  RunningTask<void> check(c.checkAndDownloadFirmware(nullptr, true));
  const qint64 cap = firmware_download_policy::kMaxPackageBytes;
  const auto run = testing_support::runAgainstFlood(
      *peer, [&] { return doneMovingShortTimers(check.done()); }, cap + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes unread";
  ASSERT_TRUE(run.done) << "the peer sent " << peer->bodyBytesSent() << " bytes and the download goes on";
  EXPECT_LT(peer->bodyBytesSent(), cap + kMargin);
  EXPECT_TRUE(
      flatLogHas(package + QStringLiteral(" reason=stream-error(the answer is larger than 268435456")))
      << log.text().toStdString();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].code, QStringLiteral("0x016"));
  EXPECT_EQ(tips[0].text, QStringLiteral("The server's answer is too large and was not taken."));
  EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")});
}

}  // namespace
