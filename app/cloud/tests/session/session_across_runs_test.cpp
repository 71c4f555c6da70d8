// The stored session across two program runs: the first signs in, the second
// restores with one renewal of the token the first stored, through the keyring
// (SessionAcrossRunsKeyring, under testing/with-keyring) or, without a session bus,
// through the fallback file (SessionAcrossRuns).
#include "cloud_sim/cloud_simulator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class SessionRunPair {
 public:
  SessionRunPair() {
    QString error;
    started = sim.start({}, &error);
    sim.addUser({QStringLiteral("ann@x.org"), QStringLiteral("secret-pw1")});
  }

  // Runs the probe (a program run of its own) in the shared home; gives what it printed.
  QString run(const QStringList &args, bool withBus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("ZANTOR_LOG_DIR"), home.path());
    if (!withBus) {
      env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }
    QProcess probe;
    probe.setProcessEnvironment(env);
    const QString probeProgram =
        QCoreApplication::applicationDirPath() + QStringLiteral("/cloud_session_probe");
    if (qEnvironmentVariableIsSet("ZANTOR_PROBE_WRAPPER")) {
      probe.start(qEnvironmentVariable("ZANTOR_PROBE_WRAPPER"), QStringList{probeProgram} + args);
    } else {
      probe.start(probeProgram, args);
    }
    // The fake cloud answers on a thread of its own, so this process may block.
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
  }
  QString supportFile(const QString &name) const {
    return home.filePath(QStringLiteral("data/Zantor Electronics Co., Ltd./ZANTOR/") + name);
  }
  QString refreshTokenSent() {
    const auto renewals = sim.requestsTo(QStringLiteral("/auth/token/refresh"));
    if (renewals.size() != 1) {
      ADD_FAILURE() << renewals.size() << " renewals";
      return {};
    }
    return QString::fromStdString(
        nlohmann::json::parse(renewals[0].body.toStdString())["refresh_token"].get<std::string>());
  }
  QStringList loginArgs() const {
    return {QStringLiteral("login"), sim.baseUrl(), QStringLiteral("ann@x.org"),
            QStringLiteral("secret-pw1")};
  }

  cloud_sim::CloudSimulator sim;
  bool started = false;
  QTemporaryDir home;
};

TEST(SessionAcrossRunsKeyring, TheNextRunRestoresFromTheKeyring) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    GTEST_SKIP() << "needs testing/with-keyring (no session bus)";
  }
  SessionRunPair pair;
  ASSERT_TRUE(pair.started);
  EXPECT_EQ(pair.run(pair.loginArgs(), true), "adopted");
  EXPECT_FALSE(QFile::exists(pair.supportFile(QStringLiteral(".zantor_session"))));
  // What the keyring holds, as another program sees it.
  QProcess lookup;
  lookup.start(QStandardPaths::findExecutable(QStringLiteral("secret-tool")),
               {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("ZANTOR"),
                QStringLiteral("user"), QStringLiteral("zantor_refresh_token")});
  ASSERT_TRUE(lookup.waitForFinished(20000));
  const QString kept = QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
  ASSERT_FALSE(kept.isEmpty());

  EXPECT_EQ(pair.run({QStringLiteral("restore"), pair.sim.baseUrl()}, true), "restore: restored");
  EXPECT_EQ(pair.refreshTokenSent(), kept);
}

TEST(SessionAcrossRuns, WithoutABusTheNextRunRestoresFromTheFallbackFile) {
  SessionRunPair pair;
  ASSERT_TRUE(pair.started);
  EXPECT_EQ(pair.run(pair.loginArgs(), false), "adopted");
  QFile salt(pair.supportFile(QStringLiteral(".zantor_session_salt")));
  QFile session(pair.supportFile(QStringLiteral(".zantor_session")));
  ASSERT_TRUE(salt.open(QIODevice::ReadOnly));
  ASSERT_TRUE(session.open(QIODevice::ReadOnly));
  const QByteArray key = QCryptographicHash::hash(salt.readAll(), QCryptographicHash::Sha256);
  QByteArray token = QByteArray::fromBase64(session.readAll());
  for (int i = 0; i < token.size(); ++i) {
    token[i] = char(token[i] ^ key[i % 32]);
  }
  ASSERT_FALSE(token.isEmpty());

  EXPECT_EQ(pair.run({QStringLiteral("restore"), pair.sim.baseUrl()}, false), "restore: restored");
  EXPECT_EQ(pair.refreshTokenSent(), QString::fromUtf8(token));
  // The restore stored the rotated token in the file again.
  session.close();
  ASSERT_TRUE(session.open(QIODevice::ReadOnly));
  EXPECT_NE(QByteArray::fromBase64(session.readAll()).size(), 0);
}

}  // namespace
