#pragma once

#include "core/manual_clock.h"
#include "core/sdk_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Sends the application log to a fresh folder with the clock stopped, so a test can
// look for an entry exactly as it is written.
class LogCapture {
 public:
  LogCapture() : _scoped(_clock) {
    sdk_func::setLogDirectory(_dir.path());
    sdk_func::setConsoleSink(nullptr);
  }
  ~LogCapture() {
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  QString text() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  bool empty() const { return text().isEmpty(); }

  // How many entries of this level ("INFO", "ERROR", ...) carry exactly this message.
  int count(const QString &level, const QString &message) const {
    const QString prefix = QStringLiteral("[") +
                           _clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                           QStringLiteral("][") + level + QStringLiteral("] ");
    const QString entry = QStringLiteral("\r\n") + prefix +
                          sdk_func::wrap(message, 120, QString(prefix.size(), QLatin1Char(' ')));
    QString all = text();
    if (all.startsWith(QChar(0xFEFF))) {
      all.remove(0, 1);
    }
    return (QStringLiteral("\r\n") + all).count(entry);
  }
  bool has(const QString &level, const QString &message) const { return count(level, message) > 0; }
  // Whether any entry contains the text.
  bool contains(const QString &text) const { return this->text().contains(text); }
  core::ManualClock &clock() { return _clock; }

 private:
  QTemporaryDir _dir;
  core::ManualClock _clock;
  core::ScopedClock _scoped;
};
