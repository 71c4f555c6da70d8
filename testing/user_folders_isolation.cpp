/*
 * Gives the test process a home folder of its own by creating a temporary tree and pointing HOME
 * and the XDG variables into it.
 */
#include "testing/user_folders_isolation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

void isolateUserFolders() {
  // Static, so the folder outlives this call and is removed when the program exits normally.
  static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zantor-test-home-XXXXXX"));
  if (!home.isValid()) {
    std::fprintf(stderr, "cannot create a temporary home folder for the tests\n");
    std::exit(1);
  }
  const QDir dir(home.path());
  const struct {
    const char *variable;
    const char *folder;
  } folders[] = {{"XDG_DATA_HOME", ".local/share"},
                 {"XDG_CONFIG_HOME", ".config"},
                 {"XDG_CACHE_HOME", ".cache"},
                 {"XDG_STATE_HOME", ".local/state"}};
  qputenv("HOME", QFile::encodeName(home.path()));
  for (const auto &entry : folders) {
    const QString path = dir.filePath(QString::fromLatin1(entry.folder));
    // Created up front, so each variable names a folder that exists.
    dir.mkpath(path);
    qputenv(entry.variable, QFile::encodeName(path));
  }
}

}  // namespace testing_support
