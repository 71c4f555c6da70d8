// Saving a picture or video of an answer: the dialog's suggestion, the notices, the
// bytes on disk, and what a failure leaves behind.
#include "assistant_pages/omi_media_save.h"
#include "core/clock.h"
#include "http_read/bounded_reply.h"
#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "support/media_fixture.h"
#include "testing/flooded_reader.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

using Fault = cloud_sim::OmiFileFault;

TEST(MediaSaveName, TheSuggestionIsTheLastPathSegment) {
  const struct {
    const char *url;
    OmiSavedMedia kind;
    const char *name;
  } cases[] = {
      {"http://media.test/a/clip.mp4?x=1", OmiSavedMedia::video, "clip.mp4"},
      {"http://media.test", OmiSavedMedia::video, "video_1700000000123.mp4"},
      {"http://media.test/", OmiSavedMedia::image, "image_1700000000123.jpg"},
      {"http://media.test/a/b%2Fc%5Cd.png", OmiSavedMedia::image, "b_c_d.png"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(omi_media_displays::suggestedFileName(QUrl(QString::fromLatin1(c.url)), c.kind, 1700000000123),
              QString::fromUtf8(c.name))
        << c.url;
  }
}

class MediaSave : public MediaFixture {
 protected:
  // Runs a save of the file to saveAs, recording what its notice showed on the way.
  void save(const QString &name, OmiSavedMedia kind, qint64 stepMs = 0) {
    RunningTask<void> saving(omi_media_displays::saveMediaToFile(fileUrl(name), kind));
    ASSERT_TRUE(runUntil(
        [&] {
          for (shell::LowerDialogTips *notice : notices()) {
            const QString seen =
                notice->message + QLatin1Char('|') +
                (notice->progress ? QString::number(*notice->progress, 'f', 2) : QStringLiteral("-"));
            if (shown.isEmpty() || shown.last() != seen) {
              shown << seen;
            }
          }
          return saving.done();
        },
        stepMs, 20000));
  }
  QString target() const { return saveFolder.filePath(QStringLiteral("saved.bin")); }

  QStringList shown;
};

TEST_F(MediaSave, ACancelledDialogTellsSoAndDownloadsNothing) {
  save(QStringLiteral("clip.mp4"), OmiSavedMedia::video);
  EXPECT_EQ(dialog->suggestedNames, QStringList{QStringLiteral("clip.mp4")});
  EXPECT_EQ(fileRequests(QStringLiteral("clip.mp4")), 0);
  EXPECT_TRUE(noticeTexts().contains(QStringLiteral("已取消：未选择保存路径")));
}

TEST_F(MediaSave, AnAddressThatCannotBeParsedOpensTheErrorDialog) {
  RunningTask<void> saving(
      omi_media_displays::saveMediaToFile(QStringLiteral("http://[::1"), OmiSavedMedia::image));
  ASSERT_TRUE(runUntil([&] { return saving.done(); }));
  drain();
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->showMessage().startsWith(i18n::tr(QStringLiteral("downloadFail")) + QLatin1Char('\n')))
      << tip->showMessage().toStdString();
  EXPECT_TRUE(dialog->suggestedNames.isEmpty());
  shell::ShowDialogTips::overlayControllers().hideOverlay();
}

TEST_F(MediaSave, AVideoIsWrittenAsServedWithItsProgress) {
  dialog->saveAs = target();
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::SlowBody, 404, 0, 256 * 1024, 250});
  save(QStringLiteral("clip.mp4"), OmiSavedMedia::video, 50);
  EXPECT_EQ(readFile(target()), servedBytes(QStringLiteral("clip.mp4")));
  const QString downloading = i18n::tr(QStringLiteral("downloadingVideo"));
  // The pieces may reach the reader split or joined, so which snapshots show depends on
  // the machine: each names its size against the whole and fills the bar as far, growing.
  QList<double> fractions;
  for (const QString &seen : shown) {
    const QString prefix = downloading + QLatin1Char(' ');
    if (!seen.startsWith(prefix) || !seen.contains(QStringLiteral(" MB / 1.0 MB|"))) {
      continue;
    }
    const double mb = seen.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toDouble();
    const double fraction = seen.section(QLatin1Char('|'), 1).toDouble();
    EXPECT_NEAR(mb, fraction, 0.05 + 1e-9) << seen.toStdString();
    fractions << fraction;
  }
  EXPECT_GE(fractions.size(), 2) << shown.join('\n').toStdString();
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end())) << shown.join('\n').toStdString();
  // The final snapshot fills the bar as the notice turns into the success.
  EXPECT_EQ(shown.last(), i18n::tr(QStringLiteral("downloadSuccess")) + QStringLiteral("|1.00"));
}

TEST_F(MediaSave, AVideoWithoutALengthShowsAMovingBarAndAGrowingSize) {
  dialog->saveAs = target();
  Fault fault{Fault::Kind::SlowBody, 404, 0, 256 * 1024, 250};
  fault.slowWithoutLength = true;
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), fault);
  RunningTask<void> saving(
      omi_media_displays::saveMediaToFile(fileUrl(QStringLiteral("clip.mp4")), OmiSavedMedia::video));
  const QString downloading = i18n::tr(QStringLiteral("downloadingVideo")) + QLatin1Char(' ');
  // The sizes shown on the way. Which ones depends on how the pieces reach the reader
  // (two may come in one read), so the test asks for a size that grows, not for given ones.
  QList<double> sizes;
  ASSERT_TRUE(runUntil(
      [&] {
        for (shell::LowerDialogTips *notice : notices()) {
          if (!notice->message.startsWith(downloading) || !notice->message.endsWith(QStringLiteral(" MB"))) {
            continue;
          }
          EXPECT_EQ(notice->progress, std::nullopt) << notice->message.toStdString();  // a moving bar
          const double mb = notice->message.mid(downloading.size()).chopped(3).toDouble();
          if (sizes.isEmpty()) {
            testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("save_task_notice"));
          }
          if (sizes.isEmpty() || sizes.last() != mb) {
            sizes << mb;
          }
        }
        return saving.done();
      },
      50));
  EXPECT_GE(sizes.size(), 2) << "one size only: the bar did not move";
  EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
  EXPECT_LE(sizes.last(), 1.0);
  EXPECT_EQ(readFile(target()), servedBytes(QStringLiteral("clip.mp4")));
  EXPECT_EQ(notices().last()->message, i18n::tr(QStringLiteral("downloadSuccess")));
  EXPECT_EQ(notices().last()->progress, 1.0);  // full at the end
}

TEST_F(MediaSave, AnyStatusButTwoHundredFailsWithItsCode) {
  dialog->saveAs = target();
  const struct {
    Fault fault;
    int status;
  } cases[] = {{Fault{Fault::Kind::Status, 206}, 206},
               {Fault{Fault::Kind::NotFound}, 404},
               {Fault{Fault::Kind::Unavailable}, 503}};
  for (const auto &c : cases) {
    shown.clear();
    sim.setOmiFileFault(QStringLiteral("clip.mp4"), c.fault);
    save(QStringLiteral("clip.mp4"), OmiSavedMedia::video);
    EXPECT_EQ(shown.last().section('|', 0, 0),
              i18n::tr(QStringLiteral("downloadFail")) + QStringLiteral(" (%1)").arg(c.status));
    EXPECT_FALSE(QFile::exists(target()));
  }
}

TEST_F(MediaSave, AFileThatCannotBeWrittenFailsTheDownload) {
  // Not a folder: nothing can be created below it, whoever runs the test.
  QFile blocker(saveFolder.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  dialog->saveAs = blocker.fileName() + QStringLiteral("/clip.mp4");
  save(QStringLiteral("clip.mp4"), OmiSavedMedia::video);
  EXPECT_EQ(shown.last().section('|', 0, 0), i18n::tr(QStringLiteral("downloadFail")));
  EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("blocker")});
}

TEST_F(MediaSave, ABrokenDownloadKeepsTheOldFileAndLeavesNoPart) {
  QFile old(target());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the old clip");
  old.close();
  dialog->saveAs = target();
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::StallAfterBytes, 404, 300000});
  save(QStringLiteral("clip.mp4"), OmiSavedMedia::video, 5000);
  EXPECT_EQ(shown.last().section('|', 0, 0), i18n::tr(QStringLiteral("downloadFail")));
  EXPECT_EQ(readFile(target()), QByteArray("the old clip"));
  EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("saved.bin")});
}

TEST_F(MediaSave, AStalledBodyFailsAfterSixtySecondsWithoutAByte) {
  dialog->saveAs = target();
  sim.setOmiFileFault(QStringLiteral("clip.mp4"), Fault{Fault::Kind::StallAfterBytes, 404, 4096});
  RunningTask<void> saving(
      omi_media_displays::saveMediaToFile(fileUrl(QStringLiteral("clip.mp4")), OmiSavedMedia::image));
  ASSERT_TRUE(runUntil([&] { return fileRequests(QStringLiteral("clip.mp4")) == 1; }));
  advance(omi_media_displays::kSaveStallMs - 100);
  EXPECT_FALSE(saving.done());
  advance(200);
  ASSERT_TRUE(runUntil([&] { return saving.done(); }));
  EXPECT_TRUE(noticeTexts().contains(i18n::tr(QStringLiteral("downloadFail"))));
  EXPECT_FALSE(QFile::exists(target()));
  EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A peer that sends a byte a second keeps the silence timer from ever running out: the
// save ends at its first window below the least rate, says so in words and leaves no
// file; the same save then works.
TEST_F(MediaSave, ADrippingBodyEndsAtItsLeastRateInWords) {
  const struct {
    const char *served;
    OmiSavedMedia kind;
    const char *shown;
  } cases[] = {
      {"photo.png", OmiSavedMedia::image, "pictureSaveTookTooLong"},
      {"clip.mp4", OmiSavedMedia::video, "videoSaveTookTooLong"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.served);
    const QString served = QString::fromLatin1(c.served);
    Fault drip{Fault::Kind::SlowBody};
    drip.slowChunkBytes = 1;
    drip.slowDelayMs = 1000;
    drip.slowWithoutLength = true;
    sim.setOmiFileFault(served, drip);
    dialog->saveAs = target();
    const int before = fileRequests(served);
    RunningTask<void> saving(omi_media_displays::saveMediaToFile(fileUrl(served), c.kind));
    ASSERT_TRUE(runUntil([&] { return fileRequests(served) == before + 1; }));
    const qint64 start = core::clock().nowMs();
    const qint64 limit = omi_media_displays::kSaveStallMs + http_read::Deadline::kRateWindowMs;
    ASSERT_TRUE(
        runUntil([&] { return saving.done() || core::clock().nowMs() - start > limit + 5000; }, 1000, 60000));
    EXPECT_TRUE(saving.done());
    EXPECT_LE(core::clock().nowMs() - start, limit + 1000);
    EXPECT_EQ(notices().last()->message, i18n::tr(QString::fromLatin1(c.shown)));
    EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    sim.setOmiFileFault(served, std::nullopt);
    shown.clear();
    save(served, c.kind);
    EXPECT_EQ(shown.last().section('|', 0, 0), i18n::tr(QStringLiteral("downloadSuccess")));
    EXPECT_EQ(readFile(target()), servedBytes(served));
    QFile::remove(target());
  }
}

// A picture answered by a peer that sends without pause is refused once past the
// picture route's cap, as the bytes arrive, in words, and leaves no file behind.
TEST_F(MediaSave, AFloodedPictureIsRefusedAtItsCapAndLeavesNoFile) {
  using testing_support::HttpFloodPeer;
  const QHostAddress address = testing_support::ownFloodAddress();
  HttpFloodPeer peer(address, {HttpFloodPeer::Framing::Chunked, std::nullopt, 200, "image/png"});
  ASSERT_NE(peer.port(), 0);
  dialog->saveAs = target();
  RunningTask<void> saving(omi_media_displays::saveMediaToFile(
      QStringLiteral("http://%1:%2/picture.png").arg(address.toString()).arg(peer.port()),
      OmiSavedMedia::image));
  const qint64 kMargin = testing_support::floodMargin();
  const qint64 cap = omi_media_displays::kMaxSavedPictureBytes;
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return saving.done(); }, cap + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes unread";
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes and the save goes on";
  EXPECT_LT(peer.bodyBytesSent(), cap + kMargin);
  drain();
  EXPECT_EQ(notices().last()->message, i18n::tr(QStringLiteral("answerTooLarge")));
  EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The bytes must be of the kind saved: a picture decodes, a video's container is
// known. Anything else is refused in words and the file already there stays as it was.
TEST_F(MediaSave, ABodyNotOfTheKindSavedIsRefusedAndTheOldFileStays) {
  const struct {
    const char *served;
    OmiSavedMedia kind;
    const char *shown;  // the text key the notice ends with
  } cases[] = {
      {"notes.txt", OmiSavedMedia::image, "savedNotPicture"},
      {"clip.mp4", OmiSavedMedia::image, "savedNotPicture"},
      {"notes.txt", OmiSavedMedia::video, "savedNotVideo"},
      {"photo.png", OmiSavedMedia::video, "savedNotVideo"},
      {"photo.png", OmiSavedMedia::image, "downloadSuccess"},
      {"clip.mp4", OmiSavedMedia::video, "downloadSuccess"},
  };
  for (const auto &c : cases) {
    const QString served = QString::fromLatin1(c.served);
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("the old file");
    old.close();
    dialog->saveAs = target();
    shown.clear();
    save(served, c.kind);
    const bool saved = QLatin1String(c.shown) == QLatin1String("downloadSuccess");
    EXPECT_EQ(shown.last().section('|', 0, 0), i18n::tr(QString::fromLatin1(c.shown))) << c.served;
    EXPECT_EQ(readFile(target()), saved ? servedBytes(served) : QByteArray("the old file")) << c.served;
    EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("saved.bin")})
        << c.served;
  }
}

}  // namespace
