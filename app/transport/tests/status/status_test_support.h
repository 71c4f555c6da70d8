#pragma once

#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/tests/secrets_fixture.h"
#include "printer_sim/printer_simulator.h"
#include "support/sim_pump.h"
#include "transport/status_listener.h"
#include "transport/visual_check_hooks.h"

#include <qcoro/qcorotask.h>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace status_test {

inline const QByteArray kKey = QByteArrayLiteral("status-test-k16b");

// The channel key in the environment only, so the tests never read the shipped or
// the user's configuration.
class ChannelKey : public ChannelKeyFixture {
 public:
  ChannelKey() : ChannelKeyFixture(kKey) {}
};

// The application log in a folder of its own, off the console.
class LogFolder {
 public:
  LogFolder() {
    sdk_func::setLogDirectory(_dir.path());
    sdk_func::setConsoleSink(nullptr);
  }
  ~LogFolder() {
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  QString text() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  int count(const QString &fragment) const { return int(text().count(fragment)); }

 private:
  QTemporaryDir _dir;
};

// Records every call of the status listener as one line of text.
class RecordingListener : public transport_func::StatusListener {
 public:
  void updateStatusEx(int code, const transport_func::StatusReportDetails &d) override {
    calls << QStringLiteral("statusEx %1 ip=%2 headOpen=%3 errorCode=%4 host=%5 msg=%6")
                 .arg(code)
                 .arg(d.ip)
                 .arg(int(d.headOpen))
                 .arg(d.errorCode)
                 .arg(d.hostname, d.errorMsg);
    sessions << d.sourceSession;
  }
  void updateStatus(int code, const QString &ip, QTcpSocket *session) override {
    calls << QStringLiteral("status %1 ip=%2").arg(code).arg(ip);
    sessions << session;
  }
  void updateQvScriptInfo(const QString &text) override { calls << QStringLiteral("qvscript ") + text; }
  void updateDisposablesLeft(int media, int ribbon, const QString &ip) override {
    calls << QStringLiteral("left %1 %2 ip=%3").arg(media).arg(ribbon).arg(ip);
  }
  void getFrameImageNums(int n) override { calls << QStringLiteral("frames %1").arg(n); }
  void getGradeStep(const QString &text) override { calls << QStringLiteral("upgrade ") + text; }
  bool desktopTakeoverBlocksRecovery(const QString &) override { return blocksRecovery; }
  void desktopStatusSessionStarted(const QString &ip, QTcpSocket *) override {
    calls << QStringLiteral("sessionStarted ") + ip;
  }
  void checkFWUpgrade() override { ++fwChecks; }

  int countStartingWith(const QString &prefix) const {
    int n = 0;
    for (const QString &call : calls) {
      n += call.startsWith(prefix) ? 1 : 0;
    }
    return n;
  }

  QStringList calls;
  QList<QTcpSocket *> sessions;
  bool blocksRecovery = false;
  int fwChecks = 0;
};

// Installs a listener for the scope of a test.
class ScopedListener {
 public:
  explicit ScopedListener(transport_func::StatusListener &listener) {
    transport_func::setChangeUi(&listener);
  }
  ~ScopedListener() { transport_func::setChangeUi(nullptr); }
};

// Records what the status dispatch asks of the visual check.
class RecordingVisualHooks : public VisualCheckHooks {
 public:
  QCoro::Task<bool> fetchLatestInspectionFrameForAuto(bool runFlag, bool forceFetch) override {
    fetches << QStringLiteral("%1/%2").arg(int(runFlag)).arg(int(forceFetch));
    co_return true;
  }
  void handleImageStorageRequest(bool isError) override { storage << isError; }
  void setPostInfoErrorCodes(const QList<int> &ids) override { errorCodes << ids; }

  QStringList fetches;
  QList<bool> storage;
  QList<QList<int>> errorCodes;
};

// The test clock stands still unless a case moves it by stepMs a round.
using sim_pump::pumpUntil;
using sim_pump::runTask;

}  // namespace status_test
