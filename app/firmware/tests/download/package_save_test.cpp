// A response body saved as a package: partial file first, checks, rename, and the
// older packages of the component removed; nothing else on disk is touched when a
// save fails or is cancelled.
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_download_sink.h"

#include "download/download_test_config.h"
#include "printer_sim/firmware_package.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace sink = firmware_download_sink;

// A body handed out in the given pieces; an error text ends it with a failure.
class ScriptedPackageStream : public FirmwarePackageStream {
 public:
  // Cuts the body up front: 10 bytes with pieceSize 4 give pieces of 4, 4 and 2, since mid() stops
  // at the end. pieceSize must be above zero, or the loop would not advance.
  ScriptedPackageStream(const QByteArray &body, int pieceSize, QString errorAfterFirst = {})
      : _error(std::move(errorAfterFirst)) {
    for (qsizetype at = 0; at < body.size(); at += pieceSize) {
      _pieces.append(body.mid(at, pieceSize));
    }
  }

  // Hands out one piece per call, then an end chunk that repeats if asked again. It never
  // suspends, which lets save() expect a finished task at once.
  QCoro::Task<FirmwareStreamChunk> next() override {
    ++reads;
    // Checked before the pieces, so a body that fits in one piece fails as well. A non-empty body
    // has delivered one piece by then.
    if (!_error.isEmpty() && reads == 2) {
      co_return FirmwareStreamChunk{{}, false, _error};
    }
    if (_pieces.isEmpty()) {
      co_return FirmwareStreamChunk{{}, true, {}};
    }
    co_return FirmwareStreamChunk{_pieces.takeFirst(), false, {}};
  }

  // Counts calls, including the one answered with the end or the error. Zero means the body was
  // not touched.
  int reads = 0;

 private:
  QList<QByteArray> _pieces;
  QString _error;
};

class FirmwarePackageSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is set here; put() makes the folder on demand, so a test can also check that a
    // refused save leaves it absent.
    folder = _root.filePath(QStringLiteral("Firmware"));
    // Random bytes, so that the package stays about as large as its payload.
    QByteArray payload(20000, '\0');
    QRandomGenerator random(58);
    for (char &c : payload) {
      c = static_cast<char>(random.bounded(256));
    }
    package = printer_sim::firmware::makePackage(QStringLiteral("2.0"), payload);
  }

  void put(const QString &name, const QByteArray &bytes) {
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Sorted by name for comparing whole lists; a partial file left behind would show up here. An
  // absent folder gives an empty list.
  QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
  QByteArray read(const QString &name) const {
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Runs one save to its end, collecting log lines and progress in the fixture. The stream is
  // passed by reference and has to outlive the call. An undeclared length is recorded as a total
  // of -1.
  FirmwareSaveResult save(FirmwarePackageStream &stream, const QString &address, std::optional<qint64> length,
                          int status = 200, std::function<bool()> cancelled = {}) {
    auto task = sink::saveFirmwarePackageStream(
        stream, length, std::move(cancelled), [this](const QString &line) { logs.append(line); },
        [this](qint64 received, std::optional<qint64> total) {
          progress.append({received, total.value_or(-1)});
        },
        status, folder, address);
    RunningTask<FirmwareSaveResult> running(std::move(task));
    EXPECT_TRUE(running.done());
    return running.take();
  }

  FirmwareDownloadConfig _config{
      R"({"updateServerUrl": "https://update.zantor.example", "firmwarePackageHost": "pkg.zantor.example"})"};
  QTemporaryDir _root;
  QString folder;
  QByteArray package;
  QStringList logs;
  QList<std::pair<qint64, qint64>> progress;
};

// The last path segment becomes the name of the saved file. The host equals firmwarePackageHost in
// _config; another host is refused as untrusted.
const QString kSaveAddress = QStringLiteral("https://pkg.zantor.example/fw/QvSeriesBspV2.0.tar.bz2");

TEST_F(FirmwarePackageSave, SavedPackageReplacesTheOlderOnesOfItsComponent) {
  // Older than 2.0 and of the same component, so it goes. V2.0a counts as 2.0 under another name
  // and goes too. V3.0 is newer and stays; QvSeriesRtPackageV1.0 stays despite its lower number
  // because it is another component.
  put(QStringLiteral("QvSeriesBspV1.9.tar.bz2"), "old");
  put(QStringLiteral("QvSeriesBspV2.0a.tar.bz2"), "same version, other name");
  put(QStringLiteral("QvSeriesBspV3.0.tar.bz2"), "newer");
  put(QStringLiteral("QvSeriesRtPackageV1.0.tar.bz2"), "other component");
  // Expected to be gone after the save, yet not listed in result.deleted.
  put(QStringLiteral("QvSeriesBspV2.0.tar.bz2.part"), "left over from an earlier attempt");
  put(QStringLiteral("readme.txt"), "notes");

  ScriptedPackageStream stream(package, 4096);
  const FirmwareSaveResult result = save(stream, kSaveAddress, package.size());

  EXPECT_EQ(result.outcome, DownloadOutcome::ok) << result.toString().toStdString();
  EXPECT_EQ(result.saved, QDir(folder).filePath(QStringLiteral("QvSeriesBspV2.0.tar.bz2")));
  EXPECT_EQ(result.deleted, (QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2"),
                                         QStringLiteral("QvSeriesBspV2.0a.tar.bz2")}));
  EXPECT_EQ(files(),
            (QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("QvSeriesBspV3.0.tar.bz2"),
                         QStringLiteral("QvSeriesRtPackageV1.0.tar.bz2"), QStringLiteral("readme.txt")}));
  EXPECT_EQ(read(QStringLiteral("QvSeriesBspV2.0.tar.bz2")), package);
  EXPECT_EQ(logs, QStringList{QStringLiteral("本地已有更新版本，保留: QvSeriesBspV3.0.tar.bz2")});
  ASSERT_FALSE(progress.isEmpty());
  // Progress counts the bytes so far. The first entry is exactly 4096 only because the random
  // payload keeps the package larger than one piece.
  EXPECT_EQ(progress.first(), std::make_pair(qint64(4096), qint64(package.size())));
  EXPECT_EQ(progress.last(), std::make_pair(qint64(package.size()), qint64(package.size())));
  EXPECT_EQ(result.toString(),
            QStringLiteral("FirmwareSaveResult(ok, reason=null, saved=") + *result.saved +
                QStringLiteral(", deleted=[QvSeriesBspV1.9.tar.bz2, QvSeriesBspV2.0a.tar.bz2])"));
}

TEST_F(FirmwarePackageSave, ExistingFileOfTheSameNameIsReplaced) {
  put(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), "an older download of the same name");
  // 1 << 20 is 1048576, more than the package holds, so the body comes in one piece. Without a
  // declared length the size check has nothing to compare.
  ScriptedPackageStream stream(package, 1 << 20);
  EXPECT_EQ(save(stream, kSaveAddress, std::nullopt).outcome, DownloadOutcome::ok);
  EXPECT_EQ(read(QStringLiteral("QvSeriesBspV2.0.tar.bz2")), package);
  EXPECT_EQ(files(), QStringList{QStringLiteral("QvSeriesBspV2.0.tar.bz2")});
}

TEST_F(FirmwarePackageSave, FailedSavesLeaveNoPartialFileAndTouchNothing) {
  struct Case {
    const char *label;
    QString address;
    int status;
    QByteArray body;
    std::optional<qint64> length;
    QString streamError;
    DownloadOutcome outcome;
    QString reason;
    // False for refusals decided from the address, status or file name; those must come before the
    // first read.
    bool bodyRead;
  };
  // Sent without a declared length, so the missing 20 bytes have to be noticed in the data itself.
  const QByteArray cut = package.left(package.size() - 20);
  // Plain http keeps the right host and fails on the scheme, though the reason names the host. The
  // 404 has an HTML body, but the status is judged first. The error page is recognised behind a
  // line break and blanks. The wrong length is a whole package announced with one byte too many.
  const Case cases[] = {
      {"untrusted",
       QStringLiteral("https://evil.example/QvSeriesBspV2.0.tar.bz2"),
       200,
       package,
       std::nullopt,
       {},
       DownloadOutcome::untrustedSource,
       QStringLiteral("untrusted-host(evil.example)"),
       false},
      {"plain http",
       QStringLiteral("http://pkg.zantor.example/QvSeriesBspV2.0.tar.bz2"),
       200,
       package,
       std::nullopt,
       {},
       DownloadOutcome::untrustedSource,
       QStringLiteral("untrusted-host(pkg.zantor.example)"),
       false},
      {"not found",
       kSaveAddress,
       404,
       "<html>missing</html>",
       std::nullopt,
       {},
       DownloadOutcome::failed,
       QStringLiteral("http-404"),
       false},
      {"no name",
       QStringLiteral("https://pkg.zantor.example/fw/"),
       200,
       package,
       std::nullopt,
       {},
       DownloadOutcome::failed,
       QStringLiteral("empty-file-name"),
       false},
      {"html body",
       kSaveAddress,
       200,
       "\r\n  <html>error page</html>",
       std::nullopt,
       {},
       DownloadOutcome::failed,
       QStringLiteral("html-response"),
       true},
      {"wrong length",
       kSaveAddress,
       200,
       package,
       package.size() + 1,
       {},
       DownloadOutcome::failed,
       QStringLiteral("size-mismatch(expected=%1,actual=%2)").arg(package.size() + 1).arg(package.size()),
       true},
      {"cut body",
       kSaveAddress,
       200,
       cut,
       std::nullopt,
       {},
       DownloadOutcome::failed,
       QStringLiteral("truncated-no-eos"),
       true},
      {"receive error", kSaveAddress, 200, package, std::nullopt, QStringLiteral("connection reset"),
       DownloadOutcome::failed, QStringLiteral("stream-error(connection reset)"), true},
  };
  for (const Case &c : cases) {
    // Each case starts with just the old package, so leftovers of one case cannot fail the next.
    QDir(folder).removeRecursively();
    put(QStringLiteral("QvSeriesBspV1.9.tar.bz2"), "old");
    ScriptedPackageStream stream(c.body, 4096, c.streamError);
    const FirmwareSaveResult result = save(stream, c.address, c.length, c.status);
    EXPECT_EQ(result.outcome, c.outcome) << c.label;
    EXPECT_EQ(result.reason, c.reason) << c.label;
    EXPECT_EQ(result.saved, std::nullopt) << c.label;
    EXPECT_TRUE(result.deleted.isEmpty()) << c.label;
    EXPECT_EQ(stream.reads > 0, c.bodyRead) << c.label;
    // One list covers three things: no partial file, no new package, and the old one still there.
    // Older packages may therefore be deleted only once the new one is in place.
    EXPECT_EQ(files(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")}) << c.label;
    EXPECT_EQ(read(QStringLiteral("QvSeriesBspV1.9.tar.bz2")), QByteArray("old")) << c.label;
  }
}

TEST_F(FirmwarePackageSave, RefusedBeforeAnythingIsWrittenCreatesNoFolder) {
  ScriptedPackageStream stream(package, 4096);
  EXPECT_EQ(save(stream, kSaveAddress, std::nullopt, 500).reason, QStringLiteral("http-500"));
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(FirmwarePackageSave, CancelStopsAtTheNextPieceAndRemovesThePartialFile) {
  put(QStringLiteral("QvSeriesBspV1.9.tar.bz2"), "old");
  ScriptedPackageStream stream(package, 1024);
  // The first three questions get false, the fourth gets true. Four reads with three progress
  // entries mean that the question comes after a piece is read and before it is written.
  int asked = 0;
  const FirmwareSaveResult result =
      save(stream, kSaveAddress, package.size(), 200, [&asked] { return ++asked > 3; });
  EXPECT_EQ(result.outcome, DownloadOutcome::cancelled);
  EXPECT_EQ(result.reason, QStringLiteral("cancelled"));
  EXPECT_EQ(stream.reads, 4);  // three pieces written, the fourth never
  EXPECT_EQ(progress.size(), 3);
  EXPECT_EQ(files(), QStringList{QStringLiteral("QvSeriesBspV1.9.tar.bz2")});
}

TEST_F(FirmwarePackageSave, FolderThatCannotBeMadeIsAPrepareFailure) {
  // The folder's place is taken by a file.
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScriptedPackageStream stream(package, 4096);
  const FirmwareSaveResult result = save(stream, kSaveAddress, std::nullopt);
  EXPECT_EQ(result.outcome, DownloadOutcome::failed);
  // Ends the test here on failure, because the next line dereferences the reason. Only the start
  // of that text is compared.
  ASSERT_TRUE(result.reason);
  EXPECT_TRUE(result.reason->startsWith(QStringLiteral("prepare-failed("))) << result.reason->toStdString();
  EXPECT_EQ(stream.reads, 0);
}

TEST(FirmwareSupersededPackages, NameThatIsNoPackageDeletesNothing) {
  QTemporaryDir dir;
  QFile old(dir.filePath(QStringLiteral("QvSeriesBspV1.0.tar.bz2")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  QStringList logs;
  // The name firmware.bin gives no component and version to compare with, so nothing can be called
  // older and the skip is logged.
  const QStringList deleted = sink::deleteSupersededPackages(
      dir.path(), [&logs](const QString &line) { logs.append(line); }, QStringLiteral("firmware.bin"));
  EXPECT_TRUE(deleted.isEmpty());
  EXPECT_EQ(logs, QStringList{QStringLiteral("新包文件名无法解析，跳过旧包清理: firmware.bin")});
  EXPECT_TRUE(old.exists());
  // An absent folder is no error: the list is empty, here with an empty log callback.
  EXPECT_TRUE(sink::deleteSupersededPackages(dir.filePath(QStringLiteral("absent")), {},
                                             QStringLiteral("QvSeriesBspV2.0.tar.bz2"))
                  .isEmpty());
}

}  // namespace
