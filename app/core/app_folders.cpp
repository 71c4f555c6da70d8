/*
 * Works out the program's paths from environment variables and Qt's standard locations, keeping no
 * state between calls. The state and cache folders are created level by level as their path is
 * built, while the other folders are only looked up. The file functions then join a fixed name to
 * one of these folders.
 */
#include "core/app_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace core {

namespace {

// A relative XDG variable is ignored, as the base-directory convention asks.
QString baseFolder(const char *variable, const char *homeRelative) {
  // An unset variable reads as empty and so falls through to the path under the home folder.
  const QString given = QFile::decodeName(qgetenv(variable));
  if (!given.isEmpty() && QDir::isAbsolutePath(given)) {
    // Cleaning drops a trailing slash, so "/data/state/" becomes "/data/state" before "/zantor" is
    // appended.
    return QDir::cleanPath(given);
  }
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(homeRelative);
}

// Every missing level is made with mode 0700 (mkpath would give the umask's 0755).
QString madePrivate(const QString &path) {
  // The path must be absolute, because the loop puts a slash before every part. mkdir makes one
  // level at a time, so parents come first: "/home/a/.cache" is tried as "/home", "/home/a", then
  // "/home/a/.cache".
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

QString inFolder(const QString &folder, const char *name) {
  // An empty folder must stay an empty path: QDir treats an empty name as the current directory,
  // which would give a file relative to the start folder.
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(name));
}

}  // namespace

QString appStateFolder() {
  return programFolder("XDG_STATE_HOME", ".local/state");
}

QString appCacheFolder() {
  return programFolder("XDG_CACHE_HOME", ".cache");
}

QString appConfigFolder() {
  // Qt builds this path from the organisation and application names, so a call made before they
  // are set gives a different folder.
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString appDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString appLocalDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString appQtCacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString appRuntimeFolder() {
  // XDG_RUNTIME_DIR, or Qt's own 0700 fallback: private to the user.
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString userDocumentsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder.isEmpty() ? QDir::homePath() : folder;
}

QString userDownloadsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Falls back in two steps, to the documents folder and from there to the home folder.
  return folder.isEmpty() ? userDocumentsFolder() : folder;
}

QString applicationLogFile() {
  QString folder = qEnvironmentVariable("ZANTOR_LOG_DIR");
  // An unset variable gives an empty string, which is not absolute either, so it takes the same
  // way to the documents folder.
  if (!QDir::isAbsolutePath(folder)) {  // a relative one would follow the start folder
    folder.clear();
  }
  if (folder.isEmpty()) {
    folder = userDocumentsFolder();
  }
  return QDir(folder).filePath(QLatin1String(kApplicationLogName));
}

QString errorLogFile() {
  return inFolder(appStateFolder(), kErrorLogName);
}

QString preferencesFile() {
  return inFolder(appConfigFolder(), "preferences.ini");
}

QString userConfigFile() {
  return inFolder(appConfigFolder(), "zantor.json");
}

QString singleInstanceSocket(const QString &pipeName) {
  return QDir(appRuntimeFolder()).filePath(QStringLiteral("zantor-") + pipeName);
}

bool keepUserOnly(const QString &file) {
  const QByteArray native = QFile::encodeName(file);
  // An empty path gives false without reaching chmod.
  return !native.isEmpty() && ::chmod(native.constData(), 0600) == 0;
}

}  // namespace core
