#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// The environment of a `zantor` started by a test: offscreen, with its home,
// configuration, state, cache and runtime folders and logs inside the test's temporary folder, and a
// cloud base address the start-up accepts but the test never reaches.
inline QProcessEnvironment programEnvironment(const QTemporaryDir &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("ZANTOR_LOG_DIR"), home.path());
  env.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("https://cloud.zantor.invalid"));
  return env;
}

// Makes the configuration and runtime folders that programEnvironment names; the
// runtime folder is the owner's alone, as the desktop's runtime folder is.
inline void prepareProgramHome(const QTemporaryDir &home) {
  QDir(home.path()).mkpath(QStringLiteral("config"));
  QDir(home.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace testing_support
