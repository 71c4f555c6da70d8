/*
 * Points XDG_DATA_HOME at a temporary directory for the length of one test, so that the folder
 * FontRepository reports lies inside it. SetUp must run before anything uses that folder, and
 * TearDown puts the variable back. The helpers fill and read the folder, and finishTask runs a
 * coroutine to its end on the event loop.
 */
#pragma once

#include "label_editor/repositories/font_repository.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A private application-support folder (XDG_DATA_HOME) for the font tests, with
// helpers that put real font files and made-up ones into it.
class FontFolderFixture : public ::testing::Test {
 protected:
  static inline const QString kNotoMath =
      QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf");
  static inline const QString kNotoSans =
      QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
  static inline const QString kInterBold = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Bold.otf");

  void SetUp() override {
    // An unset variable is kept apart from one set to an empty value, because TearDown restores
    // the two differently.
    _previous =
        qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME")) : std::nullopt;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    folder = FontRepository::userFontsFolder();
    // A fatal failure here makes the test body be skipped, so no test writes into a folder outside
    // home.
    ASSERT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
  }
  void TearDown() override {
    if (_previous)
      qputenv("XDG_DATA_HOME", *_previous);
    else
      qunsetenv("XDG_DATA_HOME");
  }

  QString inFolder(const QString &name) const { return folder + QLatin1Char('/') + name; }
  // Copies a real font file into the fonts folder under a name of the test's.
  QString placeFont(const QString &source, const QString &name) {
    QDir().mkpath(folder);
    const QString target = inFolder(name);
    // QFile::copy does not overwrite, so each name can be placed once per test.
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    return target;
  }
  // A file of size bytes that is no font.
  static QString writeJunk(const QString &path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    return path;
  }
  static QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList folderEntries() const {
    // The System flag lists pipes and broken links too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  }

  // An exception thrown by the task comes out of this call, which the EXPECT_THROW tests depend
  // on.
  template <class T>
  T finishTask(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 20000));
    return running.take();
  }

  QTemporaryDir home;
  QString folder;
  LogCapture log;

 private:
  std::optional<QByteArray> _previous;
};
