// One package on the wire and the send sequence over a scripted link: the bytes
// written, how each reply ends the sequence, stale input and a shrinking file.
#include "scripted_firmware_link.h"

#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include "firmware/firmware_send_sequence.h"
#include "firmware/firmware_upload_packet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for sending packages over a scripted link: replies are read in the order a test lists
// them, and a read past the end of the list counts as no reply. Some tests send one package
// through uploadPackage; others run the whole sequence, which sends the packages in turn, judges
// the answer to each and ends with the apply command. GoogleTest builds a new fixture for each
// test, so the link counters, captured log and directory start empty; a test with several runs
// makes a separate link for each.
class FirmwareUploadSequence : public ::testing::Test {
 protected:
  // A name used again is overwritten, since WriteOnly truncates. QFile flushes and closes when f
  // leaves scope, so the bytes are on disk before the caller uses the path. EXPECT is needed here
  // because ASSERT cannot be used in a function that returns a value.
  QString makeFile(const QString &name, const QByteArray &content) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // Hashes the bytes in memory, independently of the file-reading code under test, and gives 32
  // lowercase hex digits, the form the package header carries.
  static QString md5Of(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  // Runs the sequence over the fixture's link and keeps each progress call as text. The result is
  // waited for here, so the two local callbacks outlive the coroutine that uses them.
  FirmwareSendResult runSequence(const QList<FirmwarePacketSpec> &specs, bool ackOptional = false,
                                 bool singleWrite = false) {
    upgradeFWController::Md5Source md5 = [](QString file) {
      return firmware_upload_packet::md5AsciiOfFile(file);
    };
    auto progress = [this](int index, int count, const QString &key, qint64 sent, qint64 total) {
      progressCalls << QStringLiteral("%1/%2 %3 %4/%5").arg(index).arg(count).arg(key).arg(sent).arg(total);
    };
    return finish(
        upgradeFWController::runFirmwareSendSequence(ackOptional, link, md5, progress, specs, singleWrite));
  }

  LogCapture log;
  QTemporaryDir dir;
  ScriptedFirmwareLink link;
  QStringList progressCalls;
};

TEST_F(FirmwareUploadSequence, OnePackageIsHeaderBytesAndOneLineFeedInBothModes) {
  QByteArray content(1234, '\0');
  // 7 is odd, so i * 7 passes through all 256 byte values in each run of 256 steps. Zero bytes are
  // among them, so code that treated the package as a C string would cut it short.
  for (int i = 0; i < content.size(); ++i) {
    content[i] = char(i * 7);
  }
  content[100] = '\n';  // a line feed inside the package is data
  const QString file = makeFile(QStringLiteral("bsp.tar.bz2"), content);
  // The length field is the package alone, 1234, without the header or the closing line feed. The
  // receiver therefore has to count bytes and cannot look for a line end to find where the package
  // stops.
  const QByteArray header = "#OM>DF5,1234," + md5Of(content).toLatin1() + ",\"QvSeriesBsp.tar.bz2\"\n";
  for (const bool singleWrite : {false, true}) {
    ScriptedFirmwareLink wire;
    wire.replies = {scriptedOk()};
    QList<std::pair<qint64, qint64>> progress;
    const UploadResult result = finish(firmware_upload_packet::uploadPackage(
        false, file, wire, md5Of(content),
        [&](qint64 s, qint64 t) {
          progress.append({s, t});
        },
        singleWrite, QStringLiteral("QvSeriesBsp.tar.bz2")));
    EXPECT_EQ(wire.sent, header + content + '\n') << singleWrite;
    // Unlike the header's length field, the sent count covers everything written: the header, 1234
    // package bytes and 1 line feed.
    EXPECT_EQ(result.sent, header.size() + 1235) << singleWrite;
    EXPECT_EQ(result.status, UploadStatus::ok);
    EXPECT_FALSE(result.tolerated);
    // In pieces the writes are header, content and line feed, as 1234 bytes fit in one piece; in
    // single-write mode the three are joined. The bytes on the wire are the same either way.
    EXPECT_EQ(wire.writes.size(), singleWrite ? 1 : 3);
    // Progress counts package bytes, so it ends at exactly 1234 of 1234 and not at the larger sent
    // count.
    EXPECT_EQ(progress.last(), (std::pair<qint64, qint64>{1234, 1234}));
    // One read per package, with a limit of 120 seconds, in both modes.
    EXPECT_EQ(wire.readTimeouts, QList<qint64>{120000});
  }
}

TEST_F(FirmwareUploadSequence, StreamingSendsMebibytePieces) {
  // Two full pieces plus 10 bytes, so the last piece is a short one and must not be padded or
  // dropped.
  const QByteArray content(2 * 1048576 + 10, 'x');
  const QString file = makeFile(QStringLiteral("os.tar.bz2"), content);
  link.replies = {scriptedOk()};
  finish(firmware_upload_packet::uploadPackage(false, file, link, md5Of(content), {}, false,
                                               QStringLiteral("QvSeriesOs.tar.bz2")));
  ASSERT_EQ(link.writes.size(), 5);  // header, 1 MiB, 1 MiB, 10 bytes, line feed
  EXPECT_EQ(link.writes[1].size(), 1048576);
  EXPECT_EQ(link.writes[3].size(), 10);
  EXPECT_EQ(link.writes[4], QByteArray("\n"));
}

TEST_F(FirmwareUploadSequence, SecondPackageRejectedStopsBeforeTheApplyCommand) {
  const QList<FirmwarePacketSpec> specs = {
      {QStringLiteral("Bsp"), QStringLiteral("QvSeriesBsp.tar.bz2"), makeFile(QStringLiteral("b"), "bsp")},
      {QStringLiteral("Os"), QStringLiteral("QvSeriesOs.tar.bz2"), makeFile(QStringLiteral("o"), "os")},
      {QStringLiteral("Rt"), QStringLiteral("QvSeriesRtPackage.tar.bz2"),
       makeFile(QStringLiteral("r"), "rt")},
  };
  // Nothing is scripted for a third package or the apply command, because the rejection of Os must
  // end the sequence before either is sent.
  link.replies = {scriptedOk(), scriptedRejected()};
  const FirmwareSendResult result = runSequence(specs);
  EXPECT_EQ(result.phase, FirmwareSendPhase::failed);
  ASSERT_TRUE(result.outcome);
  EXPECT_EQ(result.outcome->reason, FailureReason::ackRejected);
  EXPECT_EQ(result.outcome->component, QStringLiteral("Os"));
  EXPECT_EQ(result.outcome->detail, QStringLiteral("df5 rejected"));
  EXPECT_EQ(result.outcome->reply, QStringLiteral("#OM>:result=0"));
  // Bsp stays counted although the run failed, so a caller can tell that part of the upgrade has
  // already reached the printer.
  EXPECT_EQ(result.accepted, 1);
  EXPECT_FALSE(link.sent.contains("#OM>UP"));
  EXPECT_FALSE(link.sent.contains("QvSeriesRtPackage"));
  // The logged size is the whole transfer: writes[0] is the header, and the 4 more bytes are the
  // three of \"bsp\" and the line feed.
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), QStringLiteral("firmware packet accepted: Bsp (") +
                                                  QString::number(link.writes[0].size() + 4) +
                                                  QStringLiteral(" bytes)")));
  // The package index starts at 0. This first call gives a byte total of 1, although the file
  // holds 3 bytes, so a reader of these calls must not take the first total for the package size.
  EXPECT_EQ(progressCalls.first(), QStringLiteral("0/3 Bsp 0/1"));
}

TEST_F(FirmwareUploadSequence, HowRepliesEndTheSequence) {
  struct Case {
    const char *name;
    QList<std::optional<QByteArray>> replies;
    bool ackOptional;
    FirmwareSendPhase phase;
    std::optional<FailureReason> reason;
    const char *detail;
    int accepted;
    bool upSent;
  };
  const QByteArray malformed = QByteArrayLiteral("#OM>:result");  // 11 bytes
  // Replies are used up in order: one per package, then one for the apply command. In \"both
  // accepted\" the third reply answers #OM>UP. With ackOptional a missing or unreadable reply
  // passes at all three places; without it, silence fails a package but leaves the apply command
  // merely unconfirmed, since the printer may have started the upgrade.
  const Case cases[] = {
      {"both accepted",
       {scriptedOk(), scriptedOk(), scriptedOk()},
       false,
       FirmwareSendPhase::upAccepted,
       std::nullopt,
       nullptr,
       2,
       true},
      {"no df5 reply",
       {scriptedOk(), std::nullopt},
       false,
       FirmwareSendPhase::failed,
       FailureReason::ackTimeout,
       "no df5 reply",
       1,
       false},
      {"unreadable df5 reply",
       {malformed},
       false,
       FirmwareSendPhase::failed,
       FailureReason::ackRejected,
       "malformed df5 reply",
       0,
       false},
      {"optional acknowledgement",
       {std::nullopt, malformed, std::nullopt},
       true,
       FirmwareSendPhase::upAccepted,
       std::nullopt,
       nullptr,
       2,
       true},
      {"apply refused",
       {scriptedOk(), scriptedOk(), scriptedRejected()},
       false,
       FirmwareSendPhase::failed,
       FailureReason::upRejected,
       "printer rejected #OM>UP",
       2,
       true},
      {"apply unanswered",
       {scriptedOk(), scriptedOk(), std::nullopt},
       false,
       FirmwareSendPhase::upUnconfirmed,
       std::nullopt,
       nullptr,
       2,
       true},
  };
  for (const Case &c : cases) {
    ScriptedFirmwareLink wire;
    wire.replies = c.replies;
    const QList<FirmwarePacketSpec> specs = {
        {QStringLiteral("Bsp"), QStringLiteral("QvSeriesBsp.tar.bz2"), makeFile(QStringLiteral("b"), "bsp")},
        {QStringLiteral("Os"), QStringLiteral("QvSeriesOs.tar.bz2"), makeFile(QStringLiteral("o"), "os")},
    };
    upgradeFWController::Md5Source md5 = [](QString file) {
      return firmware_upload_packet::md5AsciiOfFile(file);
    };
    const FirmwareSendResult result =
        finish(upgradeFWController::runFirmwareSendSequence(c.ackOptional, wire, md5, {}, specs, false));
    EXPECT_EQ(result.phase, c.phase) << c.name;
    EXPECT_EQ(result.accepted, c.accepted) << c.name;
    // The apply command ends in CR LF, while a package header ends in a bare line feed.
    EXPECT_EQ(wire.sent.endsWith("#OM>UP\r\n"), c.upSent) << c.name;
    if (c.reason) {
      ASSERT_TRUE(result.outcome) << c.name;
      EXPECT_EQ(result.outcome->reason, *c.reason) << c.name;
      EXPECT_EQ(result.outcome->detail, QString::fromUtf8(c.detail)) << c.name;
    } else {
      // An unconfirmed apply is not a failure: no outcome is set, and the verdict on the apply
      // reply is there for the caller to act on.
      EXPECT_FALSE(result.outcome) << c.name;
      EXPECT_TRUE(result.upVerdict) << c.name;
    }
  }
  // The log belongs to the fixture and gathers the lines of all cases; these two come from
  // \"optional acknowledgement\", where Bsp got no reply and Os an unreadable one.
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"),
              QStringLiteral("firmware packet tolerated by ackOptional: Bsp verdict=noReply raw=\"\"")));
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), QStringLiteral("firmware packet tolerated by ackOptional: Os "
                                                             "verdict=malformed raw=\"#OM>:result\"")));
}

TEST_F(FirmwareUploadSequence, SendFailuresAndAnEmptyList) {
  const FirmwarePacketSpec bsp{QStringLiteral("Bsp"), QStringLiteral("QvSeriesBsp.tar.bz2"),
                               makeFile(QStringLiteral("b"), "bsp")};
  {
    const FirmwareSendResult result = runSequence({});
    EXPECT_EQ(result.outcome->reason, FailureReason::noPackage);
    EXPECT_EQ(result.outcome->detail, QStringLiteral("no packet accepted; #OM>UP not sent"));
    EXPECT_TRUE(link.sent.isEmpty());
  }
  {
    ScriptedFirmwareLink wire;
    // In single-write mode the first send is the whole package. ackOptional is true here, yet it
    // excuses only doubtful replies, not a failed send.
    wire.refuseSendAt = 1;
    upgradeFWController::Md5Source md5 = [](QString file) {
      return firmware_upload_packet::md5AsciiOfFile(file);
    };
    const FirmwareSendResult result =
        finish(upgradeFWController::runFirmwareSendSequence(true, wire, md5, {}, {bsp}, true));
    EXPECT_EQ(result.outcome->reason, FailureReason::sendFailed);
    EXPECT_EQ(result.outcome->component, QStringLiteral("Bsp"));
    EXPECT_EQ(result.outcome->detail,
              QStringLiteral("FirmwareLinkSendException: USB 发送失败（sendData 返回 false）"));
  }
  {
    ScriptedFirmwareLink wire;
    wire.refuseSendAt = 2;  // the package goes, the apply command is refused
    upgradeFWController::Md5Source md5 = [](QString file) {
      return firmware_upload_packet::md5AsciiOfFile(file);
    };
    const FirmwareSendResult result =
        finish(upgradeFWController::runFirmwareSendSequence(true, wire, md5, {}, {bsp}, true));
    EXPECT_EQ(result.outcome->reason, FailureReason::sendFailed);
    // The apply command belongs to no package, so the failure names no component, while accepted
    // still counts Bsp.
    EXPECT_EQ(result.outcome->component, std::nullopt);
    EXPECT_EQ(result.accepted, 1);
    EXPECT_EQ(
        result.outcome->detail,
        QStringLiteral("#OM>UP send failed: FirmwareLinkSendException: USB 发送失败（sendData 返回 false）"));
  }
}

TEST_F(FirmwareUploadSequence, PackageThatShrinksWhileSendingIsCorrupt) {
  const QString path = makeFile(QStringLiteral("big"), QByteArray(2 * 1048576, 'z'));
  link.onSend = [&](int n, const QByteArray &) {
    // Send 1 is the header, which has already declared 2097152 bytes, and send 2 the first piece.
    // The cut falls on the piece boundary, so the next read finds the end of the file with 1048576
    // bytes sent, and the declared length can no longer be met.
    if (n == 2) {  // the first piece is out: the file loses its second half
      QFile::resize(path, 1048576);
    }
  };
  const FirmwareSendResult result =
      runSequence({{QStringLiteral("Os"), QStringLiteral("QvSeriesOs.tar.bz2"), path}});
  ASSERT_TRUE(result.outcome);
  EXPECT_EQ(result.outcome->reason, FailureReason::packageCorrupt);
  EXPECT_EQ(result.outcome->component, QStringLiteral("Os"));
  EXPECT_EQ(result.outcome->detail,
            QStringLiteral("固件包在发送途中变短（已发 1048576 / 声明 2097152 字节）: ") + path);
  EXPECT_FALSE(link.sent.contains("#OM>UP"));
}

TEST_F(FirmwareUploadSequence, StaleBytesAreLoggedAndNeverTakenAsTheReply) {
  // The stale bytes say accepted and the scripted reply says rejected, so a status of ok would
  // show that the leftover was taken as the answer. The log counts 13 characters plus CR and LF,
  // 15 bytes, and writes the two control bytes as hex escapes.
  link.stale = QByteArrayLiteral("#OM>:result=1\r\n");
  link.replies = {scriptedRejected()};
  const QString file = makeFile(QStringLiteral("b"), "bsp");
  const UploadResult result = finish(firmware_upload_packet::uploadPackage(
      false, file, link, md5Of("bsp"), {}, false, QStringLiteral("QvSeriesBsp.tar.bz2")));
  EXPECT_EQ(result.status, UploadStatus::rejected);
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("firmware link: 发送 QvSeriesBsp.tar.bz2 之前丢弃了 15 "
                                                     "字节残留应答 \"#OM>:result=1\\x0d\\x0a\"")));
}

TEST_F(FirmwareUploadSequence, Md5OfAFileIsStreamedAndAMissingFileGivesNoDigest) {
  // Three full mebibytes and 5 bytes, so a digest that lost the short tail would differ from the
  // one taken in memory.
  const QByteArray content(3 * 1048576 + 5, 'q');
  const QString path = makeFile(QStringLiteral("m"), content);
  EXPECT_EQ(finish(firmware_upload_packet::md5AsciiOfFile(path)), md5Of(content));
  const QString missing = QDir(dir.path()).filePath(QStringLiteral("gone"));
  try {
    finish(firmware_upload_packet::md5AsciiOfFile(missing));
    // Reached only if no exception came; without it a digest returned for a missing file would
    // pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const FirmwareStateError &e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("MD5 分块计算未产出结果：") + missing);
  }
}

}  // namespace
