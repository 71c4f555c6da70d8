#include "core/app_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace core {

namespace {

// A relative XDG variable is ignored, as the base-directory convention asks.
QString baseFolder(const char *variable, const char *homeRelative) {
  const QString given = QFile::decodeName(qgetenv(variable));
  if (!given.isEmpty() && QDir::isAbsolutePath(given)) {
    return QDir::cleanPath(given);
  }
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(homeRelative);
}

// Every missing level is made with mode 0700 (mkpath would give the umask's 0755).
QString madePrivate(const QString &path) {
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString at;
  for (const QString &part : parts) {
    at += QLatin1Char('/') + part;
    const QByteArray native = QFile::encodeName(at);
    ::mkdir(native.constData(), 0700);  // an existing level keeps its mode
  }
  return path;
}

QString programFolder(const char *variable, const char *homeRelative) {
  return madePrivate(baseFolder(variable, homeRelative) + QStringLiteral("/zantor"));
}

}  // namespace

QString appStateFolder() {
  return programFolder("XDG_STATE_HOME", ".local/state");
}

QString appCacheFolder() {
  return programFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace core
