// The switchable video debug log of the assistant's video elements, in processes
// started with video debugging on (CTest starts this suite so; it is read once).
#include "assistant_pages/omi_display_video_desktop.h"
#include "assistant_pages/omi_user_display_video.h"
#include "support/video_fixture.h"
#include "video_player/mpv_player.h"

#include <QRegularExpression>

namespace {

// Fixture that reads the debug log back as whole entries. lines() rebuilds the entries from the
// log's text and has() matches a pattern against them; the environment variable decides beforehand
// whether a test runs at all.
class VideoDebugLines : public VideoFixture {
 protected:
  void SetUp() override {
    // The skip returns from SetUp() before the base class has set anything up. gtest still calls
    // TearDown() after a skip, and the started flag keeps that from taking down what was never
    // built.
    if (qgetenv("ZANTOR_VIDEO_DEBUG") != "1") {
      GTEST_SKIP() << "needs a process started with ZANTOR_VIDEO_DEBUG=1 (as CTest starts it)";
    }
    VideoFixture::SetUp();
    started = true;
  }
  void TearDown() override {
    if (started) {
      VideoFixture::TearDown();
    }
  }
  bool started = false;
  // The debug lines written so far, without their mark; a long entry's wrapped
  // continuation lines (indented by the entry's prefix) joined back.
  QStringList lines() const {
    QStringList found;
    // Column of the mark in the entry being read, or -1 when no entry is open.
    int indent = -1;
    for (QString line : log.text().split(QLatin1Char('\n'))) {
      // Without this a Windows line end would stay at the end of the text and spoil patterns
      // anchored there.
      line.remove(QLatin1Char('\r'));
      const int at = int(line.indexOf(QStringLiteral("[VideoDebug] ")));
      if (at >= 0) {
        // 13 is the length of the mark with its trailing space.
        found << line.mid(at + 13);
        indent = at;
      } else if (indent > 0 && line.size() > indent && line.left(indent).trimmed().isEmpty()) {
        // Reached only for a line that is blank up to the mark's column. With the mark at column
        // 30, a line starting with 30 blanks is joined on from column 30. An open entry means
        // found is not empty, so last() is valid.
        found.last() += line.mid(indent);
      } else {
        // Any other line ends the entry, so indented text further on is not added to it.
        indent = -1;
      }
    }
    return found;
  }
  // The pattern is a regular expression that must match a whole entry. Addresses and paths have to
  // be escaped by the caller, or their dots would match any character.
  bool has(const QString &pattern) const {
    const QRegularExpression wanted(QStringLiteral("^") + pattern + QStringLiteral("$"));
    for (const QString &line : lines()) {
      if (wanted.match(line).hasMatch()) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(VideoDebugLines, TheChatsPreviewWritesItsPlayerControllerSizeAndFirstFrame) {
  auto *shown = new OmiDisplayVideoDesktop(fileUrl(Wide), column());
  const QString url = QRegularExpression::escape(fileUrl(Wide));
  // Waits for the first-frame line; the other lines are then checked without waiting, so they must
  // have been written by that time. The outcome itself is left open by the pattern.
  ASSERT_TRUE(runUntil([&] {
    return has(QStringLiteral("omi-preview: firstFrame=FirstFrameOutcome\\.\\w+ rect=.* url=") + url);
  })) << lines().join('\n').toStdString();
  EXPECT_EQ(shown->state(), OmiDisplayVideoDesktop::State::ready);
  EXPECT_TRUE(has(QStringLiteral("omi-preview: mpv\\[\\w+\\] .*: .*")));
  EXPECT_TRUE(
      has(QStringLiteral("omi-preview: VideoController id=\\d+ rect=Rect\\(0, 0, 320, 180\\) url=") + url));
  EXPECT_TRUE(has(QStringLiteral("omi-preview: videoParams w=320 h=180 dw=320 dh=180 rotate=0")));
}

TEST_F(VideoDebugLines, TheAttachmentTileWritesItsOpenAndItsFailure) {
  auto *shown = new UserDisplayVideo(files.filePath(QLatin1String(Square)), column());
  ASSERT_TRUE(runUntil(
      [&] { return has(QStringLiteral("omi-userfile: videoParams w=240 h=180 dw=240 dh=180 rotate=0")); }));
  EXPECT_EQ(shown->state(), UserDisplayVideo::State::ready);
  EXPECT_TRUE(has(QStringLiteral("omi-userfile: open file=") +
                  QRegularExpression::escape(files.filePath(QLatin1String(Square))) +
                  QStringLiteral(" existsSync=true")));
  // A path with no file behind it: the open line is still written, with existsSync=false, and the
  // failure line follows.
  auto *missing = new UserDisplayVideo(files.filePath(QStringLiteral("gone.mp4")), column());
  ASSERT_TRUE(runUntil([&] { return missing->state() == UserDisplayVideo::State::failed; }));
  EXPECT_TRUE(has(QStringLiteral("omi-userfile: open file=.*gone\\.mp4 existsSync=false")));
  EXPECT_TRUE(has(QStringLiteral("omi-userfile: init FAILED: media not found: .*gone\\.mp4")));
}

}  // namespace
