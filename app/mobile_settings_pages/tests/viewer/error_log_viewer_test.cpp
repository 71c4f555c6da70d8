#include "../report/report_fixture.h"

#include "mobile_settings_pages/error_log_viewer_dialog.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

using V = ErrorLogViewerDialog;

// The log folder of the fixture with a log file written by the test.
class ErrorLogViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::isNonChineseLanguage = true;
    QFile::remove(sdk_func::getLogFile());
  }
  void TearDown() override {
    globals::isNonChineseLanguage = false;
    if (auto *viewer = V::shown()) {
      viewer->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void writeLog(const QByteArray &bytes) {
    QFile file(sdk_func::getLogFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // Reads as the viewer does, advancing the clock through its pauses.
  QString read() {
    RunningTask<QString> reading(V::_readLogFileInBackground());
    for (int i = 0; i < 200 && !reading.done(); ++i) {
      env.clock().advance(1);
    }
    EXPECT_TRUE(reading.done());
    return reading.done() ? reading.take() : QString();
  }
  // Lines "line 00001\n" ... of 11 bytes each, up to size bytes.
  static QByteArray lines(qint64 size) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i) {
      bytes += QStringLiteral("line %1\n").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    }
    bytes.truncate(size);
    return bytes;
  }

  report_test::PhoneSettingsEnvironment env;
};

TEST_F(ErrorLogViewerTest, ReadsByTheFileSize) {
  EXPECT_EQ(read(), QStringLiteral("Log file not found."));
  writeLog({});
  EXPECT_EQ(read(), QStringLiteral("Log file is empty."));

  const QByteArray whole = lines(V::kWholeReadLimit);
  writeLog(whole);
  V::lastReadTrace = {};
  EXPECT_EQ(read(), QString::fromLatin1(whole));
  EXPECT_EQ(V::lastReadTrace.chunks, 0);  // one read, no chunks

  const QByteArray chunked = lines(V::kWholeReadLimit + 1);
  writeLog(chunked);
  EXPECT_EQ(read(), QString::fromLatin1(chunked));
  EXPECT_EQ(V::lastReadTrace.chunks, 9);
  EXPECT_EQ(V::lastReadTrace.lastChunkBytes, 1);
  EXPECT_EQ(V::lastReadTrace.pauses, 3);

  const QByteArray window = lines(V::kTailWindow);
  writeLog(window);
  EXPECT_EQ(read(), QString::fromLatin1(window));

  const QByteArray large = lines(300000);
  writeLog(large);
  QByteArray tail = large.right(V::kTailWindow);
  tail = tail.mid(tail.indexOf('\n') + 1);
  const QString shown = read();
  EXPECT_EQ(shown,
            QStringLiteral("... (File too large, showing last 256KB)\n\n") + QString::fromLatin1(tail));
  EXPECT_TRUE(shown.endsWith(QString::fromLatin1(large.right(11))));
}

TEST_F(ErrorLogViewerTest, AnInvalidByteFailsASmallReadAndIsReplacedInALargeOne) {
  writeLog(QByteArray("good\n\xff bad\n"));
  EXPECT_TRUE(read().startsWith(QStringLiteral("Error reading log file: ")));
  QByteArray big = lines(40000);
  big[20000] = char(0xff);
  writeLog(big);
  const QString shown = read();
  EXPECT_TRUE(shown.contains(QChar(0xFFFD)));
  EXPECT_FALSE(shown.startsWith(QStringLiteral("Error reading")));
}

TEST_F(ErrorLogViewerTest, AChineseInterfaceGetsTheChineseTexts) {
  globals::isNonChineseLanguage = false;
  EXPECT_EQ(read(), QStringLiteral("日志文件未找到。"));
  writeLog({});
  EXPECT_EQ(read(), QStringLiteral("日志文件为空。"));
  EXPECT_EQ(V::text("Log content copied to clipboard"), QStringLiteral("日志内容已复制到剪贴板"));
  EXPECT_EQ(V::text("Confirm Clear"), QStringLiteral("确认清空"));
}

TEST_F(ErrorLogViewerTest, CopyWhileLoadingCopiesNothingAndCloses) {
  writeLog(lines(100000));
  QWidget window;
  window.resize(390, 844);
  window.show();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QPointer<V> viewer = V::open(&window);
  ASSERT_TRUE(viewer->_loading);
  viewer->copyButton()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
  EXPECT_EQ(env.notices->shown.last(), QStringLiteral("success:Log content copied to clipboard"));
  EXPECT_EQ(env.notices->durations.last(), 2000);
  QCoreApplication::processEvents();
  for (int i = 0; i < 50; ++i) {
    env.clock().advance(1);  // the read still running ends without touching the dialog
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(viewer.isNull());
}

TEST_F(ErrorLogViewerTest, ClearEmptiesTheFileAfterConfirmation) {
  QWidget window;
  window.resize(390, 844);
  window.show();
  QPointer<V> viewer = V::open(&window);
  RunningTask<void> noFile(viewer->_clearLog());  // no file: nothing changes, nothing shown
  EXPECT_FALSE(QFile::exists(sdk_func::getLogFile()));
  EXPECT_TRUE(env.notices->shown.isEmpty());

  writeLog(lines(5000));
  env.notices->answer = MobileDialogResult::cancel;
  RunningTask<void> refused(viewer->_clearLog());
  EXPECT_EQ(QFile(sdk_func::getLogFile()).size(), 5000);
  env.notices->answer = MobileDialogResult::confirm;
  RunningTask<void> cleared(viewer->_clearLog());
  ASSERT_TRUE(cleared.done());
  EXPECT_EQ(QFile(sdk_func::getLogFile()).size(), 0);
  EXPECT_EQ(viewer->_content, QStringLiteral("Log cleared."));
  ASSERT_FALSE(env.notices->confirmations.isEmpty());
  EXPECT_EQ(env.notices->confirmations.last().title, QStringLiteral("Confirm Clear"));
  EXPECT_EQ(env.notices->confirmations.last().confirmText, QStringLiteral("Clear"));
}

TEST_F(ErrorLogViewerTest, ALoadShowsTheEndOfALargeLog) {
  for (bool chinese : {false, true}) {
    globals::isNonChineseLanguage = !chinese;
    writeLog(lines(300000));
    QWidget window;
    window.resize(390, 844);
    window.show();
    QPointer<V> viewer = V::open(&window);
    RunningTask<void> loading(viewer->_loadLogContent());
    ASSERT_TRUE(loading.done());
    EXPECT_FALSE(viewer->showsSpinner());
    QCoreApplication::processEvents();
    QScrollBar *bar = viewer->textView()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    testing_support::saveScreenImage(window.grab().toImage(), chinese
                                                                  ? QStringLiteral("error_log_viewer_chinese")
                                                                  : QStringLiteral("error_log_viewer"));
    viewer->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
  }
}

}  // namespace
