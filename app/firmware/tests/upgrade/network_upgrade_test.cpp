// Whole upgrades over the network against the simulator: packages, progress, the
// restart and the read-back, and the ways a network upgrade fails.
#include "upgrade_sim_fixture.h"

namespace {

// Runs the upgrade queue of a real controller, mostly against simulated printers on loopback
// addresses. A test writes its package files first, because initFirmwarePackages scans the folder,
// then adds printer rows and runs a queue of targets. Results are checked on the row
// (upgradeStatus 1 for success, -1 for failure, with failPhase and the operator's text), in the
// captured log and in what the simulator received. Time is read from the test clock, so long waits
// between read-backs need not be sat through.
class FirmwareNetworkUpgrade : public FirmwareUpgradeSim {};

TEST_F(FirmwareNetworkUpgrade, TwoPackagesThenRestartThenTheNewVersionsAreReadBack) {
  const QString bsp = putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  const QString os = putRealPackage(QStringLiteral("QvSeriesOsV3.0.tar.bz2"), QStringLiteral("3.0"), 5000);
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-NET"));
  // A 40 second restart outlasts the first read-back but not the second, which gives the miss and
  // then the confirmation checked below.
  sim.faults().update([](auto &f) { f.rebootMs = 40000; });
  const QString ip = sim.address().toString();
  // The current printer is named in lower case and the target in upper case; the pause expected
  // below shows that the difference must not keep the two from matching.
  makeCurrentPrinter(QStringLiteral("qv-net"));
  // These flags are global and outlive a test, so they are set to a known state first; otherwise
  // the check that they are restored would prove nothing.
  transport_func::heartBeatPausedAll = false;
  globals::statusPollPaused = false;
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-NET"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  ASSERT_TRUE(row);
  // Has to come before the queue starts, or the first status and texts would be missed.
  watchRow(row);

  // The queue runs up to its first wait as soon as it is created, so the controller already
  // reports an upgrade on the next line, before any events are pumped.
  RunningTask<void> queue(c.runUpgradeQueue({target(
      QStringLiteral("QV-NET"), ip, std::nullopt, {item("Bsp", "1.2.3", "2.0"), item("Os", "2.0", "3.0")})}));
  EXPECT_TRUE(c.checkPrinterIsUpdating());
  // A second start while this one runs is refused and changes nothing.
  RunningTask<void> second(c.runUpgradeQueue({target(QStringLiteral("QV-NET"), ip, std::nullopt, {})}));
  // The refused call finishes without waiting, so it is done before the first queue has moved on.
  EXPECT_TRUE(second.done());
  EXPECT_TRUE(log.contains(QStringLiteral("firmware upgrade queue already running, request ignored")));
  ASSERT_TRUE(pumpUntil([&] { return queue.done(); }, kLongHorizonMs));
  queue.take();

  // The missed first read-back leaves no trace here: a retry must not show the operator a failure
  // that is later taken back.
  EXPECT_EQ(statuses, (QList<int>{2, 3, 1})) << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(row->upgradeStatus, 1);
  // Success clears the text and the progress value, while a failed row keeps its text for the
  // operator to read.
  EXPECT_TRUE(row->progressInfo.isEmpty());
  EXPECT_FALSE(row->progressValue);
  EXPECT_FALSE(c.checkPrinterIsUpdating());
  // What the printer received is what the folder holds.
  EXPECT_EQ(md5Of(sim.state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2"))->content),
            md5Of(fileBytes(bsp)));
  EXPECT_EQ(md5Of(sim.state().file(5, QStringLiteral("QvSeriesOs.tar.bz2"))->content), md5Of(fileBytes(os)));
  EXPECT_EQ(identityValue(sim, "bspVersion"), QStringLiteral("2.0"));
  EXPECT_EQ(identityValue(sim, "osVersion"), QStringLiteral("3.0"));
  // The texts the operator saw, in order of kind.
  EXPECT_TRUE(textSeen(QStringLiteral("\nSending Bsp (1/2) 0%")));
  EXPECT_TRUE(textSeen(QStringLiteral("\nWaiting for printer confirmation: Os. Do not power off.")));
  // Which progress reports get shown depends on timing, so either text is enough.
  EXPECT_TRUE(textSeen(QStringLiteral("\n50.0%  1/2")) || textSeen(QStringLiteral("\n100.0%  2/2")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(
      textSeen(QStringLiteral("\nUpgrade started; the printer is rebooting. Do not power off.\nReading the "
                              "firmware version back to confirm the upgrade.")));
  // The first read-back met the rebooting printer; the second confirmed.
  EXPECT_TRUE(log.contains(ip + QStringLiteral(" 升级后回读版本第 1/3 次未成功（打印机可能仍在重启）")));
  EXPECT_TRUE(log.contains(ip + QStringLiteral(" 固件升级已回读确认: Bsp 1.2.3->2.0, Os 2.0->3.0")));
  // The current printer's heartbeat and status poll were paused, then restored.
  EXPECT_TRUE(pausedWhileUpgrading);
  EXPECT_TRUE(log.contains(QStringLiteral("(ref=1)")));
  EXPECT_FALSE(transport_func::heartBeatPausedAll);
  EXPECT_FALSE(globals::statusPollPaused);
  // Pauses are counted, and a count left above zero would carry over into later upgrades in the
  // same process.
  EXPECT_EQ(UpgradeFWController::upgradePauseRefCount, 0);
}

// A damaged package is refused before anything reaches the printer, with the text
// that tells the operator to download it again; the printer keeps its firmware.
TEST_F(FirmwareNetworkUpgrade, DamagedPackagesAreRefusedBeforeAnythingIsSent) {
  const QString path =
      putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"), 60000);
  const QByteArray good = fileBytes(path);
  UpgradeFWController &c = makeController();
  // The scan sees the good file and the damage comes afterwards, so the refusals below rest on the
  // check made when the upgrade runs, not on the scan.
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-BAD"));
  const QString ip = sim.address().toString();
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-BAD"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  ASSERT_TRUE(row);
  const QString versionBefore = identityValue(sim, "bspVersion");

  QByteArray middle = good;
  for (qsizetype i = middle.size() / 2; i < middle.size() / 2 + 16; ++i) {
    // Inverting the bits changes each of the 16 bytes whatever its value was, while the length of
    // the file stays the same.
    middle[i] = char(~middle[i]);
  }
  QByteArray payload(60000, 'p');
  // Each entry breaks a different layer: a cut bzip2 stream, a damaged one, a file that is not
  // compressed at all, a well-formed archive with no version in it, and no bytes at all.
  const std::vector<std::pair<const char *, QByteArray>> damaged = {
      {"first half", good.left(good.size() / 2)},
      {"corrupted in the middle", middle},
      {"not bzip2", QByteArray("VERSION 2.0\n") + payload},
      {"tar without VERSION", printer_sim::firmware::makePackage(std::nullopt, payload)},
      {"empty", QByteArray()},
  };
  for (const auto &[what, bytes] : damaged) {
    SCOPED_TRACE(what);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Needed before the queue runs: f is still in scope, and QFile may hold written bytes in its
    // buffer until it is closed.
    f.close();
    // Controller, row and simulator are shared by the five rounds, so each round also shows that a
    // failed queue leaves the controller able to run the next one.
    runToEnd(c.runUpgradeQueue(
        {target(QStringLiteral("QV-BAD"), ip, std::nullopt, {item("Bsp", "1.2.3", "2.0")})}));
    EXPECT_EQ(row->upgradeStatus, -1);
    EXPECT_TRUE(row->progressInfo.endsWith(QStringLiteral(
        "Firmware package failed verification: Bsp. The file may be incomplete — download it again.")))
        << row->progressInfo.toStdString();
    // The simulator's command list covers the earlier rounds too, so a package sent in one of them
    // would still show up here.
    const QStringList seen = sim.state().commands();
    EXPECT_FALSE(seen.contains(QStringLiteral("#OM>DF")) || seen.contains(QStringLiteral("#OM>UP")))
        << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(sim.state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2")));
    EXPECT_EQ(identityValue(sim, "bspVersion"), versionBefore);
  }
}

// A package whose version reads but is the one the printer has: it is sent, and the
// read-back after the restart finds nothing advanced.
TEST_F(FirmwareNetworkUpgrade, PackageOfTheOldVersionEndsAsNotAdvancedAfterThreeReadBacks) {
  // The file name says 2.0 but the version inside is 1.2.3, the one the printer already reports.
  // The name is enough to plan the upgrade, and the read-back is what exposes the difference.
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("1.2.3"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-SAME"));
  const QString ip = sim.address().toString();
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-SAME"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  transport_func::heartBeatPausedAll = false;
  const qint64 start = log.clock().nowMs();
  runToEnd(
      c.runUpgradeQueue({target(QStringLiteral("QV-SAME"), ip, std::nullopt, {item("Bsp", "1.2.3", "2.0")})}),
      kLongHorizonMs);
  // Three read-backs with growing waits take at least 210 seconds on the test clock, which leaves
  // a slow printer time to finish writing.
  EXPECT_GE(log.clock().nowMs() - start, 210000);
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_EQ(row->failPhase, QStringLiteral("verify"));
  // The text has two parts: the notice that the image was already sent comes first and the reason
  // last, so the start and the end are checked separately.
  EXPECT_TRUE(row->progressInfo.endsWith(
      QStringLiteral("\nThe version read back after the upgrade has not changed. Run the upgrade again.")));
  EXPECT_TRUE(row->progressInfo.startsWith(QStringLiteral("\nFirmware image already sent;")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"readback did not advance for Bsp\"")));
  EXPECT_TRUE(log.contains(
      ip + QStringLiteral(" 升级后回读第 3/3 次读到版本但未前进: Bsp（可能仍在写 flash，继续退避）")));
  EXPECT_FALSE(transport_func::heartBeatPausedAll);  // another printer: never paused
}

TEST_F(FirmwareNetworkUpgrade, RejectedSecondPackageStopsBeforeTheApplyCommand) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  putRealPackage(QStringLiteral("QvSeriesOsV3.0.tar.bz2"), QStringLiteral("3.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-REJ"));
  sim.faults().update([](auto &f) {
    // If the stale \"result=1\" were taken as the answer to Bsp, the replies would shift by one:
    // Os would get the acceptance meant for Bsp, and its own rejection would be read as the answer
    // to the apply command.
    f.df5RejectPackage = 2;
    f.staleBytesOnConnect = "#OM>:result=1";
    // No progress port: its three attempts, 2 s apart on the test clock, let the
    // stale bytes land before the first header goes.
    f.statusPortClosed = true;
  });
  sim.sync();
  const QString ip = sim.address().toString();
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-REJ"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  runToEnd(c.runUpgradeQueue({target(QStringLiteral("QV-REJ"), ip, std::nullopt,
                                     {item("Bsp", "1.2.3", "2.0"), item("Os", "2.0", "3.0")})}),
           kLongHorizonMs);
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_EQ(row->failPhase, QStringLiteral("send"));
  EXPECT_FALSE(sim.state().commands().contains(QStringLiteral("#OM>UP")));
  // 13 bytes here, as the leftover has no line end.
  EXPECT_TRUE(
      log.contains(QStringLiteral("firmware link: 发送 QvSeriesBsp.tar.bz2 之前丢弃了 13 字节残留应答 "
                                  "\"#OM>:result=1\"")));
  EXPECT_TRUE(log.contains(QStringLiteral("firmware packet accepted: Bsp (")));
  // The whole text is compared: the notice about the missing progress port stays in front, and the
  // rejection follows with the component and the printer's raw reply.
  EXPECT_EQ(row->progressInfo,
            QStringLiteral(
                "\nFirmware image already sent; progress channel unavailable. Do NOT power off or resend — "
                "wait for the printer to finish, then check again.\nPrinter rejected the firmware package: "
                "Os (printer reply: #OM>:result=0). The remaining packages were not sent."));
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"reason\":\"ackRejected\"")));
}

TEST_F(FirmwareNetworkUpgrade, WithoutTheProgressPortTheUpgradeGoesOnProgressUnknown) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-NOP"));
  sim.faults().update([](auto &f) {
    f.statusPortClosed = true;
    // With no answer to the apply command and no progress port, the read-back is the one remaining
    // way to learn the result. Both gaps are therefore logged and passed over, and the row still
    // ends at 1.
    f.upSilent = true;
  });
  sim.sync();
  const QString ip = sim.address().toString();
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-NOP"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  watchRow(row);
  runToEnd(
      c.runUpgradeQueue({target(QStringLiteral("QV-NOP"), ip, std::nullopt, {item("Bsp", "1.2.3", "2.0")})}),
      kLongHorizonMs);
  EXPECT_TRUE(log.contains(ip + QStringLiteral(" 9000 上报通道不可用，升级继续（进度不可见，不判失败）")));
  EXPECT_TRUE(log.contains(ip + QStringLiteral(" #OM>UP 未收到可判定的应答(noReply)，转入回读确认")));
  EXPECT_TRUE(
      textSeen(QStringLiteral("\nFirmware image already sent; progress channel unavailable. Do NOT power off "
                              "or resend — wait for the printer to finish, then check again.\nUpgrade "
                              "started; the printer is rebooting. Do not power off.")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(row->upgradeStatus, 1);
}

TEST_F(FirmwareNetworkUpgrade, PrinterThatRefusesTheConnectionFailsInTheConnectPhase) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  const QString ip = printer_sim::pickLoopbackAddress().toString();  // nobody listens there
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-OFF"), ip)});
  const PrinterRowRef row = c.printersList.value(0);
  runToEnd(
      c.runUpgradeQueue({target(QStringLiteral("QV-OFF"), ip, std::nullopt, {item("Bsp", "1.2.3", "2.0")})}));
  EXPECT_EQ(row->upgradeStatus, -1);
  // Port 9001 takes the commands and must be reachable, unlike the progress port 9000, whose loss
  // the upgrade survives.
  EXPECT_EQ(row->failPhase, QStringLiteral("connect"));
  EXPECT_EQ(row->progressInfo,
            QStringLiteral("\nCannot connect to printer ") + ip +
                QStringLiteral(":9001. Check the network connection and the printer power."));
}

TEST_F(FirmwareNetworkUpgrade, QueueMarksTheWaitingTargetsAndRefusesBadPlansBeforeSending) {
  const QString bsp = putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  putRealPackage(QStringLiteral("QvSeriesAppQvPackageV5.0.tar.bz2"), QStringLiteral("5.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  // Puts the same package under a second key, so Qv and AppQv both lead to
  // QvSeriesAppQvPackage.tar.bz2 on the printer, where the second upload would replace the first.
  c.firmwarePackages.insert(QStringLiteral("AppQv"), c.firmwarePackages.value(QStringLiteral("Qv")));
  // No simulator is started for these addresses. The three plans must fail before a connection is
  // tried, which failPhase \"plan\" confirms; a connection attempt would end in \"connect\".
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-A"), QStringLiteral("127.9.0.1")),
                      firmwareTestPrinter(QStringLiteral("QV-B"), QStringLiteral("127.9.0.2")),
                      firmwareTestPrinter(QStringLiteral("QV-C"), QStringLiteral("127.9.0.3"))});
  QMap<QString, QStringList> history;
  QObject::connect(controller.get(), &UpgradeFWController::changed, controller.get(), [&] {
    for (const PrinterRowRef &row : std::as_const(c.printersList)) {
      QStringList &h = history[row->uid];
      // Keeps a text only when it differs from the last one, and skips the empty text a row starts
      // with. After the first entry an empty text does count, so B gives \"Queued (2/3)\", then an
      // empty entry as it starts, then its failure.
      if ((h.isEmpty() && !row->progressInfo.isEmpty()) || (!h.isEmpty() && h.last() != row->progressInfo)) {
        h << row->progressInfo;
      }
    }
  });
  QFile::remove(bsp);  // deleted after the scan
  // Three plans that fail in different ways: two keys with one target name, a package file that is
  // gone, and no packages at all. One bad plan must not keep the queue from reaching the next
  // target.
  RunningTask<void> queue(c.runUpgradeQueue({
      target(QStringLiteral("QV-A"), QStringLiteral("127.9.0.1"), std::nullopt,
             {item("Qv", "1.0", "5.0"), item("AppQv", "1.0", "5.0")}),
      target(QStringLiteral("QV-B"), QStringLiteral("127.9.0.2"), std::nullopt,
             {item("Bsp", "1.2.3", "2.0")}),
      target(QStringLiteral("QV-C"), QStringLiteral("127.9.0.3"), std::nullopt, {}),
  }));
  ASSERT_TRUE(pumpUntil([&] { return queue.done(); }));
  queue.take();
  // The first target starts at once, so it is never shown as waiting.
  EXPECT_FALSE(history[QStringLiteral("QV-A")].join('|').contains(QStringLiteral("Queued")));
  ASSERT_GE(history[QStringLiteral("QV-B")].size(), 3);
  EXPECT_EQ(history[QStringLiteral("QV-B")][0], QStringLiteral("Queued (2/3)"));
  EXPECT_EQ(history[QStringLiteral("QV-B")][1], QString());  // cleared as B starts
  EXPECT_EQ(history[QStringLiteral("QV-C")][0], QStringLiteral("Queued (3/3)"));
  for (const PrinterRowRef &row : std::as_const(c.printersList)) {
    EXPECT_EQ(row->upgradeStatus, -1) << row->uid.toStdString();
    EXPECT_EQ(row->failPhase, QStringLiteral("plan")) << row->uid.toStdString();
  }
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("\"reason\":\"unknown\",\"printerReply\":null,\"detail\":"
                                "\"固件目标文件名冲突：部件键 \\\"Qv\\\" 与 \\\"AppQv\\\" "
                                "都指向 \\\"QvSeriesAppQvPackage.tar.bz2\\\"")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"package file missing: ") + bsp + QStringLiteral("\"")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"reason\":\"noPackage\"")));
  EXPECT_FALSE(c.isUpgradeQueueRunning);
  EXPECT_FALSE(c.checkPrinterIsUpdating());
  EXPECT_EQ(c.printerNameOf(QStringLiteral("QV-B"), QStringLiteral("?")), QStringLiteral("QV420"));
  // A uid that is not in the list gives back the caller's fallback text.
  EXPECT_EQ(c.printerNameOf(QStringLiteral("QV-Z"), QStringLiteral("?")), QStringLiteral("?"));
}

TEST_F(FirmwareNetworkUpgrade, UnchangedPackageIsHashedOnceForTwoPrinters) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  int hashed = 0;
  // Counts the calls and still computes the real digest, so the uploads themselves are unchanged.
  c.md5OfFile = [&hashed](QString file) {
    ++hashed;
    return firmware_upload_packet::md5AsciiOfFile(file);
  };
  printer_sim::PrinterSimulator &one = startPrinter(QStringLiteral("QV-1"));
  printer_sim::PrinterSimulator &two = startPrinter(QStringLiteral("QV-2"));
  for (auto *sim : {&one, &two}) {
    sim->faults().update([](auto &f) { f.upRejected = true; });  // ends each upgrade right after the packages
  }
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-1"), one.address().toString()),
                      firmwareTestPrinter(QStringLiteral("QV-2"), two.address().toString())});
  RunningTask<void> queue(c.runUpgradeQueue(
      {target(QStringLiteral("QV-1"), one.address().toString(), std::nullopt, {item("Bsp", "1.2.3", "2.0")}),
       target(QStringLiteral("QV-2"), two.address().toString(), std::nullopt,
              {item("Bsp", "1.2.3", "2.0")})}));
  // The cached packages and digests may not be dropped at this point, as the queue still needs
  // them; the flag puts the clean-up off until the queue ends.
  c.closedWhileUpgrading = true;  // the window closed while the queue runs
  // Stops between the two printers: the first has failed on its apply command and the second has
  // still to run.
  ASSERT_TRUE(pumpUntil([&] { return hashed == 1 && c.printersList.value(0)->upgradeStatus == -1; }));
  EXPECT_FALSE(c.firmwarePackages.isEmpty());  // still needed by the second printer
  EXPECT_TRUE(c.checkPrinterIsUpdating());
  ASSERT_TRUE(pumpUntil([&] { return queue.done(); }));
  queue.take();
  // Both printers got the package, yet it was hashed once: the second upload took the digest from
  // the cache.
  EXPECT_EQ(hashed, 1);
  EXPECT_EQ(log.text().count(QStringLiteral("firmware package read whole: ")), 1);  // checked once too
  EXPECT_TRUE(c.firmwarePackages.isEmpty());  // dropped at the queue's end
  EXPECT_TRUE(c.packageMd5Cache.isEmpty());
  EXPECT_TRUE(c.packagesReadWhole.isEmpty());
  // Cleared together with the caches, so the next queue does not start out as if the window were
  // closed.
  EXPECT_FALSE(c.closedWhileUpgrading);
  for (auto *sim : {&one, &two}) {
    EXPECT_TRUE(sim->state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2")).has_value());
  }
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"reason\":\"upRejected\"")));
}

}  // namespace
