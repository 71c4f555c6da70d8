#include "core/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sets one environment variable for the scope and gives the old value back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char *name, const QByteArray &value)
      : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedVariable() {
    if (_had) {
      qputenv(_name, _old);
    } else {
      qunsetenv(_name);
    }
  }

 private:
  const char *_name;
  bool _had;
  QByteArray _old;
};

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString &path) {
  // Qt adds the ReadUser bits of the running user; the owner and other bits are the mode.
  return QFileInfo(path).permissions() &
         (kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

struct FolderCase {
  const char *name;
  const char *variable;
  const char *homeDefault;
  std::function<QString()> folder;
};

const FolderCase kFolders[] = {
    {"state", "XDG_STATE_HOME", ".local/state", core::appStateFolder},
    {"cache", "XDG_CACHE_HOME", ".cache", core::appCacheFolder},
};

// The folder lies where the variable points, and every level the call makes is the
// user's alone: a missing base is made 0700 too, not with the umask's 0755.
TEST(AppFolders, LieUnderTheXdgBaseAndAreMadeForTheUserAlone) {
  for (const FolderCase &c : kFolders) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.filePath(QStringLiteral("deep/base"));
    ScopedVariable variable(c.variable, QFile::encodeName(base));
    const QString folder = c.folder();
    EXPECT_EQ(folder, base + QStringLiteral("/zantor")) << c.name;
    EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name;
    for (const QString &made : {folder, base, root.filePath(QStringLiteral("deep"))}) {
      EXPECT_EQ(modeOf(made), kOwnerOnly) << c.name << " " << made.toStdString();
    }
    EXPECT_EQ(c.folder(), folder) << c.name;  // a second call finds it
  }
}

// Unset, empty or relative (which the base-directory convention says to ignore): the
// default under the home folder.
TEST(AppFolders, FallBackToTheHomeDefaultWithoutAnAbsoluteVariable) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ScopedVariable homeVariable("HOME", QFile::encodeName(home.path()));
  for (const FolderCase &c : kFolders) {
    for (const QByteArray &given : {QByteArray(), QByteArray("relative/state")}) {
      ScopedVariable variable(c.variable, given);
      const QString expected =
          home.path() + QLatin1Char('/') + QLatin1String(c.homeDefault) + QStringLiteral("/zantor");
      EXPECT_EQ(c.folder(), expected) << c.name << " " << given.constData();
      EXPECT_TRUE(QFileInfo(expected).isDir()) << c.name;
      EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("relative"))));
    }
  }
}

// An existing folder keeps the mode its owner gave it.
TEST(AppFolders, AnExistingFolderKeepsItsMode) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("zantor"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QFileDevice::Permissions chosen = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
  ASSERT_TRUE(QFile::setPermissions(folder, chosen));
  ScopedVariable variable("XDG_STATE_HOME", QFile::encodeName(root.path()));
  EXPECT_EQ(core::appStateFolder(), folder);
  EXPECT_EQ(modeOf(folder), chosen);
}

}  // namespace
