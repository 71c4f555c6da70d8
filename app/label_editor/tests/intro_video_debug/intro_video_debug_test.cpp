// The intro video's debug lines, with video debugging switched on for these tests' processes.
#include "core/sdk_log.h"
#include "help/help_fixture.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "shell/video_debug.h"
#include "support/test_elements.h"
#include "video_player/mpv_library.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace intro_video_debug_test {

// Video debugging is read once per process, at its first use, so these tests need a
// process started with ZANTOR_VIDEO_DEBUG=1: CTest starts them so (the label editor's
// CMakeLists.txt), while the module's other tests run without it.
class IntroVideoDebugTest : public HelpFixture {
 protected:
  void SetUp() override {
    if (qgetenv("ZANTOR_VIDEO_DEBUG") != "1")
      GTEST_SKIP() << "needs a process started with ZANTOR_VIDEO_DEBUG=1 (as CTest starts it)";
  }
  ~IntroVideoDebugTest() override { LabelEditorIntroVideo::setMediaAddress({}); }
  // The debug lines written so far, without their "[VideoDebug] " mark.
  static QStringList lines() {
    QStringList found;
    for (const QString &line : HelpLogCapture::text().split(QLatin1Char('\n'))) {
      const int at = line.indexOf(QStringLiteral("[VideoDebug] "));
      if (at >= 0)
        found << line.mid(at + 13).trimmed();
    }
    return found;
  }
  LabelEditorIntroVideo *show() {
    overlays->showOverlay(std::make_unique<LabelEditorIntroVideo>(*overlays, false));
    step(LabelEditorIntroVideo::AnimationMs + 20);
    return qobject_cast<LabelEditorIntroVideo *>(overlays->entry());
  }

  HelpLogCapture logCapture;
  ScopedInterfaceLanguage chinese{true};
};

TEST_F(IntroVideoDebugTest, AGoodOpenWritesEveryProbeLineInItsForm) {
  ASSERT_TRUE(video_debug::kVideoDebug());
  if (!mpv_library::api())
    GTEST_SKIP() << "libmpv is not installed";
  LabelEditorIntroVideo *video = show();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return lines().contains("intro: videoParams w=640 h=360 dw=640 dh=360 aspect=1.77778 rotate=0");
      },
      15000))
      << lines().join('\n').toStdString();
  const QStringList written = lines();
  const QString location = MpvPlayer::resolveAddress(QLatin1String(LabelEditorIntroVideo::Address));
  ASSERT_GE(written.size(), 5);
  EXPECT_EQ(
      written.at(0),
      "intro: asset=assets/videos/label_editor_intro.mp4, uri=asset:///assets/videos/label_editor_intro.mp4");
  EXPECT_TRUE(QRegularExpression("^intro: VideoController id=[1-9][0-9]* rect=0,0 0x0$")
                  .match(written.at(1))
                  .hasMatch())
      << written.at(1).toStdString();
  EXPECT_EQ(written.at(2), "intro: resolved uri=" + location + " existsSync=true");
  EXPECT_TRUE(written.contains("intro: open OK"));
  EXPECT_TRUE(
      written.filter(QRegularExpression("^intro: VideoController id=[1-9][0-9]* rect=0,0 640x360$")).size() ==
      1);
  // mpv's own lines at debug level, with their level and module.
  EXPECT_FALSE(written.filter(QRegularExpression("^intro: mpv\\[debug\\] [\\w/]+: .+")).isEmpty());
  EXPECT_TRUE(written.filter("intro: open FAILED").isEmpty());
}

TEST_F(IntroVideoDebugTest, AMissingVideoWritesItsResolutionAndTheFailure) {
  LabelEditorIntroVideo::setMediaAddress(QStringLiteral("asset:///assets/videos/not_there.mp4"));
  LabelEditorIntroVideo *video = show();
  ASSERT_NE(video, nullptr);
  step(0);
  const QStringList written = lines();
  EXPECT_TRUE(written.contains("intro: resolved uri= existsSync=false")) << written.join('\n').toStdString();
  EXPECT_TRUE(written.contains("intro: open FAILED: media not found: asset:///assets/videos/not_there.mp4"));
  EXPECT_FALSE(written.contains("intro: open OK"));
  EXPECT_EQ(overlays->entry(), video);
}

}  // namespace intro_video_debug_test
