// The TCP link's reply boundary and quiet gap, the printer's progress reports, the
// USB status poll, the package MD5 cache, the component-list checks and the
// read-back comparison.
#include "list/list_fixture.h"

#include "testing/event_pump.h"

#include "firmware/firmware_link.h"
#include "firmware/firmware_progress_channel.h"
#include "firmware/firmware_target_name.h"
#include "link/aes.h"
#include "printer_sim/printer_simulator.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <deque>

namespace {

class FirmwareSocketLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    ASSERT_TRUE(server.listen(address, 9001));
    client = new QTcpSocket();
    client->connectToHost(address, 9001);
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return client->state() == QAbstractSocket::ConnectedState && server.hasPendingConnections(); },
        5000));
    peer = server.nextPendingConnection();
    link = std::make_unique<SocketFirmwareLink>(client);
  }
  void TearDown() override {
    link.reset();
    testing_support::processEventsFor(5);
  }
  // Writes from the printer's side and waits until the link has them.
  void printerWrites(const QByteArray &bytes) {
    const qint64 before = link->bytesReceived();
    peer->write(bytes);
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return link->bytesReceived() >= before + bytes.size(); }, 5000));
  }
  void advance(qint64 ms) {
    log.clock().advance(ms);
    testing_support::processEventsFor(3);
  }

  LogCapture log;
  QTcpServer server;
  QTcpSocket *client = nullptr;
  QTcpSocket *peer = nullptr;
  std::unique_ptr<SocketFirmwareLink> link;
};

TEST_F(FirmwareSocketLinkTest, ReplyEndsAQuietGapAfterItsBoundary) {
  struct Case {
    const char *name;
    QByteArray bytes;
  };
  const Case cases[] = {{"13 bytes, no line feed", "#OM>:result=1"}, {"5 bytes and a line feed", "abcd\n"}};
  for (const Case &c : cases) {
    RunningTask<std::optional<QByteArray>> read(link->readReply(5000));
    printerWrites(c.bytes);
    advance(149);
    EXPECT_FALSE(read.done()) << c.name;
    advance(1);
    ASSERT_TRUE(read.done()) << c.name;
    EXPECT_EQ(read.take(), std::optional<QByteArray>(c.bytes)) << c.name;
  }
}

TEST_F(FirmwareSocketLinkTest, ShortReplyWithoutLineFeedTimesOutAndIsDiscarded) {
  RunningTask<std::optional<QByteArray>> read(link->readReply(5000));
  printerWrites("abcde");
  advance(4999);
  EXPECT_FALSE(read.done());
  advance(1);
  ASSERT_TRUE(read.done());
  EXPECT_EQ(read.take(), std::nullopt);
  EXPECT_EQ(link->discardPending(), std::nullopt);  // the partial bytes went with the wait
}

TEST_F(FirmwareSocketLinkTest, PiecesCloserThanTheGapFormOneReply) {
  RunningTask<std::optional<QByteArray>> read(link->readReply(5000));
  printerWrites("#OM>:result=1");
  advance(100);
  printerWrites("abc");
  advance(100);
  EXPECT_FALSE(read.done());
  advance(50);
  ASSERT_TRUE(read.done());
  EXPECT_EQ(read.take(), std::optional<QByteArray>("#OM>:result=1abc"));
}

TEST_F(FirmwareSocketLinkTest, SecondConcurrentReadIsRefusedAndPeerCloseEndsTheWait) {
  RunningTask<std::optional<QByteArray>> first(link->readReply(5000));
  RunningTask<std::optional<QByteArray>> second(link->readReply(5000));
  ASSERT_TRUE(second.done());
  try {
    second.take();
    ADD_FAILURE() << "a second read was allowed";
  } catch (const FirmwareStateError &e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("同一条链路上不允许并发 readReply"));
  }
  peer->write("par");
  peer->disconnectFromHost();
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return first.done(); }, 5000));
  EXPECT_EQ(first.take(), std::optional<QByteArray>("par"));
  EXPECT_TRUE(link->peerClosed());
}

TEST_F(FirmwareSocketLinkTest, UnreadBytesAreHandedOutOnceAndAClosedLinkRefusesToSend) {
  printerWrites("left over");
  EXPECT_EQ(link->discardPending(), std::optional<QByteArray>("left over"));
  EXPECT_EQ(link->discardPending(), std::nullopt);
  link->close();
  link->close();
  RunningTask<void> send(link->send("x"));
  ASSERT_TRUE(send.done());
  EXPECT_THROW(send.take(), FirmwareStateError);
}

TEST(FirmwareReplyBoundary, LengthOrLineFeed) {
  EXPECT_FALSE(firmware_link::firmwareReplyBoundaryReached(QByteArray(12, 'a')));
  EXPECT_TRUE(firmware_link::firmwareReplyBoundaryReached(QByteArray(13, 'a')));
  EXPECT_TRUE(firmware_link::firmwareReplyBoundaryReached("a\n"));
  EXPECT_FALSE(firmware_link::firmwareReplyBoundaryReached({}));
}

class FirmwareProgressReports : public FirmwareListFixture {};

TEST_F(FirmwareProgressReports, ValidReportsWriteTheRowOnceTheApplyCommandIsOut) {
  UpgradeFWController &c = makeController();
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-P"), QStringLiteral("127.3.3.3"))});
  FirmwareProgressChannel channel(&c, nullptr, QStringLiteral("127.3.3.3"), QStringLiteral("QV-P"));
  const PrinterRowRef row = c.printersList.value(0);
  ASSERT_TRUE(row);
  advance(1000);
  channel.receive(aes::encryptAes("req;upgrade;10,1/4"));
  EXPECT_TRUE(row->progressInfo.isEmpty());  // before the apply command: the row keeps its text
  EXPECT_EQ(channel.lastValidReportMs(), log.clock().nowMs());  // but it counts as progress
  channel.upSent = true;
  struct Case {
    const char *report;
    bool valid;
  };
  const Case cases[] = {{"req;upgrade;50,2/4", true},
                        {"req;upgrade;50,5/4", false},
                        {"req;upgrade;120,1/4", false},
                        {"req;upgrade;50,0/4", false}};
  for (const Case &k : cases) {
    row->progressInfo.clear();
    row->progressValue.reset();
    channel.receive(aes::encryptAes(k.report));
    EXPECT_EQ(!row->progressInfo.isEmpty(), k.valid) << k.report;
    if (k.valid) {
      EXPECT_EQ(row->progressInfo, QStringLiteral("\n50.0%  2/4"));
      ASSERT_TRUE(row->progressValue);
      EXPECT_DOUBLE_EQ(*row->progressValue, 0.375);
    }
  }
  // Two reports in one message: the last one wins, in order.
  channel.receive(aes::encryptAes("req;upgrade;20.5,3/4;req;upgrade;100,4/4"));
  EXPECT_EQ(row->progressInfo, QStringLiteral("\n100.0%  4/4"));
  channel.receive(aes::encryptAes("req;upgrade;20.5,3/4"));
  EXPECT_EQ(row->progressInfo, QStringLiteral("\n20.5%  3/4"));
}

TEST_F(FirmwareProgressReports, BytesThatNeverDecryptAreDroppedAfterFiveSeconds) {
  UpgradeFWController &c = makeController();
  FirmwareProgressChannel channel(&c, nullptr, QStringLiteral("127.3.3.4"), QString());
  channel.upSent = true;
  channel.receive(QByteArray(7, 'g'));
  advance(5001);
  channel.receive(QByteArray(1, 'g'));  // the buffer is reset here
  const QByteArray report = aes::encryptAes("req;upgrade;50,1/1");
  const qint64 before = channel.lastValidReportMs();
  advance(10);
  channel.receive(report);
  EXPECT_GT(channel.lastValidReportMs(), before);
}

TEST(FirmwareUsbPoll, StatusSequences) {
  struct Case {
    const char *name;
    std::vector<int> statuses;  // the last one repeats
    UsbPollVerdict verdict;
    int last;
    int reads;  // -1: not checked
    qint64 minElapsedMs;
  };
  const Case cases[] = {
      {"enters and leaves", {0, 0, 6, 6, 0}, UsbPollVerdict::completed, 0, 5, 2000},
      {"never enters", {0}, UsbPollVerdict::neverEnteredUpgrade, 0, -1, 30000},
      {"stays upgrading", {0, 6}, UsbPollVerdict::timedOut, 6, -1, 600000},
      {"status unreadable", {0, -3}, UsbPollVerdict::channelUnavailable, -3, 2, 0},
  };
  for (const Case &c : cases) {
    core::ManualClock clock;
    core::ScopedClock scoped(clock);
    int reads = 0;
    std::vector<int> statuses = c.statuses;
    auto reader = [&]() -> QCoro::Task<int> {
      const int value = statuses[std::min<size_t>(reads, statuses.size() - 1)];
      ++reads;
      co_return value;
    };
    const qint64 start = clock.nowMs();
    RunningTask<UsbPollResult> poll(upgradeFWController::pollUsbUpgradeStatus(reader));
    while (!poll.done() && clock.nowMs() - start < 700000) {
      clock.advance(500);
    }
    ASSERT_TRUE(poll.done()) << c.name;
    const UsbPollResult result = poll.take();
    EXPECT_EQ(result.verdict, c.verdict) << c.name << " " << result.toString().toStdString();
    EXPECT_EQ(result.last, c.last) << c.name;
    if (c.reads >= 0) {
      EXPECT_EQ(reads, c.reads) << c.name;
    }
    EXPECT_GE(clock.nowMs() - start, c.minElapsedMs) << c.name;
    EXPECT_LE(clock.nowMs() - start, c.minElapsedMs + 1000) << c.name;
  }
}

class FirmwarePackageChecks : public FirmwareListFixture {
 protected:
  QString writePackage(const QString &name, const QByteArray &content) {
    QDir().mkpath(firmwareDir());
    const QString path = QDir(firmwareDir()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
};

TEST_F(FirmwarePackageChecks, Md5IsComputedOncePerUnchangedPackage) {
  UpgradeFWController &c = makeController();
  int computed = 0;
  c.md5OfFile = [&computed](QString file) {
    ++computed;
    return firmware_upload_packet::md5AsciiOfFile(file);
  };
  const QString path = writePackage(QStringLiteral("p.tar.bz2"), "package one");
  const QString first = finish(c.firmwarePackageMd5(path));
  EXPECT_EQ(finish(c.firmwarePackageMd5(path)), first);
  EXPECT_EQ(computed, 1);
  writePackage(QStringLiteral("p.tar.bz2"), "package one, replaced");
  EXPECT_NE(finish(c.firmwarePackageMd5(path)), first);
  EXPECT_EQ(computed, 2);
  c.invalidateFirmwarePackagesCache();
  EXPECT_TRUE(c.packageMd5Cache.isEmpty());
}

TEST_F(FirmwarePackageChecks, ComponentListsThatCannotBeSent) {
  const QString good = writePackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), "bsp");
  const QString empty = writePackage(QStringLiteral("QvSeriesOsV2.0.tar.bz2"), "");
  const QString gone = QDir(firmwareDir()).filePath(QStringLiteral("QvSeriesRtPackageV2.0.tar.bz2"));
  FirmwarePackageEntries packages;
  packages.insert(QStringLiteral("Bsp"), {good, {}, 3, QStringLiteral("2.0")});
  packages.insert(QStringLiteral("Os"), {empty, {}, 0, QStringLiteral("2.0")});
  packages.insert(QStringLiteral("Rt"), {gone, {}, 3, QStringLiteral("2.0")});
  packages.insert(QStringLiteral("Qv"), {good, {}, 3, QStringLiteral("2.0")});
  packages.insert(QStringLiteral("AppQv"), {good, {}, 3, QStringLiteral("2.0")});
  struct Case {
    QStringList keys;
    std::optional<FailureReason> reason;
    std::optional<QString> component;
    QString detail;
  };
  const QString conflict = QStringLiteral(
      "固件目标文件名冲突：部件键 \"Qv\" 与 \"AppQv\" 都指向 "
      "\"QvSeriesAppQvPackage.tar.bz2\"，同一轮升级内不可同时发送"
      "（后者会覆盖前者的槽位）。");
  const Case cases[] = {
      {{}, FailureReason::noPackage, std::nullopt, {}},
      {{QStringLiteral("Bsp"), QStringLiteral("Kelt")},
       FailureReason::packageMissing,
       QStringLiteral("Kelt"),
       QStringLiteral("unknown component key")},
      {{QStringLiteral("Sorvel")},
       FailureReason::packageMissing,
       QStringLiteral("Sorvel"),
       QStringLiteral("package not in manifest")},
      {{QStringLiteral("Rt")},
       FailureReason::packageMissing,
       QStringLiteral("Rt"),
       QStringLiteral("package file missing: ") + gone},
      {{QStringLiteral("Os")},
       FailureReason::packageCorrupt,
       QStringLiteral("Os"),
       QStringLiteral("package file is empty: ") + empty},
      {{QStringLiteral("Qv"), QStringLiteral("Bsp"), QStringLiteral("AppQv")},
       FailureReason::unknown,
       std::nullopt,
       conflict},
      {{QStringLiteral("Bsp"), QStringLiteral("AppQv")}, std::nullopt, std::nullopt, {}},
  };
  for (const Case &c : cases) {
    const auto outcome = upgradeFWController::validateUpgradeComponents(c.keys, packages);
    const std::string name = c.keys.join(',').toStdString();
    ASSERT_EQ(outcome.has_value(), c.reason.has_value()) << name;
    if (outcome) {
      EXPECT_EQ(outcome->reason, *c.reason) << name;
      EXPECT_EQ(outcome->component, c.component) << name;
      EXPECT_EQ(outcome->detail.value_or(QString()), c.detail) << name;
    }
  }
  EXPECT_NO_THROW(
      firmware_target_name::assertNoDuplicateTargets({QStringLiteral("Kelt"), QStringLiteral("Kelt")}));
}

TEST_F(FirmwarePackageChecks, PackageMapOfTheScanFolder) {
  writePackage(QStringLiteral("QvSeriesBspV1.9.tar.bz2"), "old");
  const QString newer = writePackage(QStringLiteral("QvSeriesBspV2.10b.tar.bz2"), "newer");
  writePackage(QStringLiteral("notes.txt"), "x");
  UpgradeFWController &c = makeController();
  EXPECT_TRUE(finish(c.initFirmwarePackages()));
  ASSERT_EQ(c.firmwarePackages.size(), 1);
  const FirmwarePackageEntry entry = c.firmwarePackages.value(QStringLiteral("Bsp"));
  EXPECT_EQ(entry.path, newer);
  EXPECT_EQ(entry.fileName, QStringLiteral("QvSeriesBspV2.10b.tar.bz2"));
  EXPECT_EQ(entry.length, 5);
  EXPECT_EQ(entry.version, QStringLiteral("2.10"));
  EXPECT_EQ(c._packageFileFor(QStringLiteral("Bsp")), newer);
  EXPECT_EQ(c._packageFileFor(QStringLiteral("Os")), std::nullopt);
  QFile::remove(newer);
  EXPECT_TRUE(finish(c.initFirmwarePackages()));  // cached for the same folder
}

TEST(FirmwareReadbackComparison, WhichComponentsDidNotAdvance) {
  const QList<UpgradeItem> items = {
      {QStringLiteral("Bsp"), QStringLiteral("2.0"), QStringLiteral("1.0"), {}},
      {QStringLiteral("Os"), QStringLiteral("3.1"), QStringLiteral("3.0"), {}},
      {QStringLiteral("AppQv"), QStringLiteral("9.9"), QStringLiteral("1.0"), {}},  // no identity key
      {QStringLiteral("Rt"), QStringLiteral("1.5"), QStringLiteral("1.0"), {}},
  };
  struct Case {
    const char *name;
    nlohmann::ordered_json identify;
    QStringList left;
  };
  const Case cases[] = {
      {"all advanced", {{"bspVersion", "2.0"}, {"osVersion", "3.2"}, {"m4Version", " 1.5 "}}, {}},
      {"old and missing",
       {{"bspVersion", "1.0"}, {"osVersion", "3.1"}, {"m4Version", ""}},
       {QStringLiteral("Bsp"), QStringLiteral("Rt")}},
      {"nothing reported",
       nlohmann::ordered_json::object(),
       {QStringLiteral("Bsp"), QStringLiteral("Os"), QStringLiteral("Rt")}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(firmware_upgrade_plan::firmwareReadbackNotAdvanced(items, c.identify), c.left) << c.name;
  }
}

}  // namespace
