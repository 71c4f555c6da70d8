/*
 * Checks the main window as HostWindow::create leaves it and as it behaves once shown: placement,
 * minimum size, dark background, plug-in lists, the channel to the application and the first-frame
 * signal. The fixture creates a new window for each test but does not show it, so tests that need
 * painting call show themselves. Posted events are delivered by hand, because no event loop runs
 * here. Several expectations rest on Qt's offscreen platform.
 */
#include "runner/host_window.h"
#include "runner/build_info.h"
#include "runner/plugin_registry.h"
#include "runner/unsaved_documents_guard.h"
#include "runner/window_placement.h"

#include "testing/source_dir.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a window that
    // could not be created.
    ASSERT_TRUE(
        window.create(QString::fromUtf8(runner::kWindowTitle), runner::kWindowOrigin, runner::kWindowSize));
  }
  runner::HostWindow window;
};

TEST_F(HostWindowTest, IsPlacedHiddenUntilTheApplicationShowsIt) {
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("ZANTOR"));
  const QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The offscreen screen is unscaled, so Qt's pixels are the device's.
  ASSERT_DOUBLE_EQ(runner::screenDpi(*screen), screen->logicalDotsPerInch());
  // At 96 dpi this is 10, 10 and 1280 x 720 unchanged; at another density the expectation scales
  // with the screen.
  const QRect expected =
      runner::scaledWindowRect(QPoint(10, 10), QSize(1280, 720), runner::screenDpi(*screen));
  EXPECT_EQ(window.geometry(), expected);
}

TEST_F(HostWindowTest, MinimumSizeFollowsTheDisplays) {
  EXPECT_EQ(window.minimumSize(), runner::minimumWindowSizeForScreens());
  // The offscreen display (800 x 600) is small and caps nothing below 600 x 500.
  const QScreen *screen = QGuiApplication::primaryScreen();
  // The cap from an 800 x 600 display is 792 x 592, which is above the 600 x 500 base, so the base
  // stands. With a display of another size only the comparison above applies.
  if (screen->size() == QSize(800, 600)) {
    EXPECT_EQ(window.minimumSize(), QSize(600, 500));
  }
}

TEST_F(HostWindowTest, DarkWhereTheTitleBarCannotBe) {
  // The offscreen platform has no title bar at all.
  EXPECT_FALSE(window.titleBarProblem().isEmpty());
  // Lightness runs from 0 to 255, so below 64 means the darkest quarter.
  EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 64);
  EXPECT_TRUE(window.autoFillBackground());
}

TEST_F(HostWindowTest, RegistersThePluginsInOrderAndNamesTheMissingOnes) {
  QStringList all = window.registeredPlugins() + window.unavailablePlugins();
  // A fixed count: a plug-in added to the table has to be counted here and in
  // CreatingAgainReplacesTheChannel.
  EXPECT_EQ(all.size(), 17);
  QStringList expectedRegistered;
  QStringList expectedUnavailable;
  // The expectation comes from the table itself: an entry with a provider belongs in the
  // registered list, one with a null provider in the unavailable list, and both keep the table's
  // order.
  for (const auto &p : runner::kPlugins) {
    (p.provider ? expectedRegistered : expectedUnavailable).append(QString::fromUtf8(p.name));
  }
  EXPECT_EQ(window.registeredPlugins(), expectedRegistered);
  EXPECT_EQ(window.unavailablePlugins(), expectedUnavailable);
  EXPECT_EQ(window.registeredPlugins().first(), QStringLiteral("update_check"));
  EXPECT_EQ(window.registeredPlugins().last(), QStringLiteral("single_instance"));
}

// Run-time permissions are served: the phone flows ask and a desktop grants them.
TEST_F(HostWindowTest, RunTimePermissionsAreServedByTheDesktopPlatform) {
  EXPECT_TRUE(window.registeredPlugins().contains(QStringLiteral("permissions")));
  EXPECT_FALSE(window.unavailablePlugins().contains(QStringLiteral("permissions")));
}

// The label editor renders PDF pages with Qt PDF, which every build links.
TEST_F(HostWindowTest, PdfPageRenderingIsListedAsQtPdf) {
  EXPECT_TRUE(window.registeredPlugins().contains(QStringLiteral("pdf_pages")));
  EXPECT_FALSE(window.unavailablePlugins().contains(QStringLiteral("pdf_pages")));
  // Found by its order number, not by its position in the table. The check on the iterator is
  // fatal because the lines after it dereference it.
  const auto pdf = std::find_if(runner::kPlugins.begin(), runner::kPlugins.end(),
                                [](const runner::PluginDescriptor &p) { return p.order == 10; });
  ASSERT_NE(pdf, runner::kPlugins.end());
  EXPECT_STREQ(pdf->name, "pdf_pages");
  EXPECT_STREQ(pdf->provider, "Qt PDF: QPdfDocument");
  EXPECT_EQ(pdf->missing, nullptr);
}

TEST_F(HostWindowTest, UpdateBlockedNoticeBecomesOneChannelInvocation) {
  QStringList calls;
  window.channel()->setAppHandler([&calls](const QString &method, const QVariant &argument) {
    calls.append(method);
    // The notice carries no argument, which arrives as an invalid QVariant.
    EXPECT_FALSE(argument.isValid());
    return app_entry::MethodResult::success();
  });
  // postEvent takes ownership, so the event has to be on the heap; sendPostedEvents then delivers
  // it to this window before the calls are compared.
  QCoreApplication::postEvent(&window, new QEvent(runner::kUpdateBlockedMessage));
  QCoreApplication::sendPostedEvents(&window);
  EXPECT_EQ(calls, QStringList{QStringLiteral("onUpdateBlockedByUnsavedDocuments")});
}

TEST_F(HostWindowTest, ChannelAnswersTheApplicationsCalls) {
  auto *channel = window.channel();
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->invokeOnRunner(QStringLiteral("setHasUnsavedDocuments"), false).isSuccess());
  EXPECT_EQ(channel->invokeOnRunner(QStringLiteral("openFile"), QStringLiteral("x.znte")).kind,
            app_entry::MethodResult::Kind::NotImplemented);
}

TEST_F(HostWindowTest, CreatingAgainReplacesTheChannel) {
  // The fixture has already created the window once. The sum stays 17, and does not become 34,
  // only if the second create starts the plug-in lists afresh.
  ASSERT_TRUE(window.create(QStringLiteral("ZANTOR"), runner::kWindowOrigin, runner::kWindowSize));
  EXPECT_EQ(window.registeredPlugins().size() + window.unavailablePlugins().size(), 17);
}

TEST_F(HostWindowTest, FirstFrameIsSignalledOnceAfterShowing) {
  int frames = 0;
  QObject::connect(&window, &runner::HostWindow::firstFrame, [&frames] { ++frames; });
  window.show();
  // The expose and the paint come as posted events: no waiting on time.
  for (int i = 0; i < 100 && frames == 0; ++i) {
    // The limit of 100 rounds makes a missing signal fail the assertion below instead of looping
    // for ever.
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(frames, 1);
  // Two more paints, one queued by update and one made at once by repaint, must not raise the
  // count.
  window.update();
  QCoreApplication::processEvents();
  window.repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(frames, 1);
}

// Content that paints every pixel itself leaves the window nothing to paint.
TEST_F(HostWindowTest, FirstFrameCountsTheContentsPaint) {
  auto *content = new QWidget;
  content->setAutoFillBackground(true);
  // Tells Qt that the content covers all its own pixels, so Qt need not paint the window behind
  // it; the signal then has to come from the content's paint.
  content->setAttribute(Qt::WA_OpaquePaintEvent);
  window.setCentralWidget(content);
  int frames = 0;
  QObject::connect(&window, &runner::HostWindow::firstFrame, [&frames] { ++frames; });
  window.show();
  for (int i = 0; i < 100 && frames == 0; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(frames, 1);
}

TEST_F(HostWindowTest, EmptyMainWindowScreenshot) {
  window.show();
  const QImage shot = window.grab().toImage();
  // The image is measured in device pixels and the window in logical ones: at a ratio of 2, a
  // window of 800 x 600 gives 1600 x 1200.
  EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
  // ZANTOR_WRITE_SCREENS=1 refreshes the picture in the documentation.
  if (qEnvironmentVariableIntValue("ZANTOR_WRITE_SCREENS") == 1) {
    const QString dir = testing_support::sourceDir() + QStringLiteral("/docs/screens/runner");
    // QImage::save creates no folders, so the path has to exist first.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/main_window_empty.png")));
  }
  // Dark all over: no content yet.
  EXPECT_LT(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)).lightness(), 64);
}

}  // namespace
