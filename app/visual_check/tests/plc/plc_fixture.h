#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/plc_pump.h"
#include "visual_check/tests/support/raw_plc_server.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace plc_test {

// What a peer was sent, as (register, value) pairs in arrival order; a 0x10 request
// gives one pair per register.
inline QList<QPair<int, int>> writesOf(const QList<ModbusPeer::Request> &requests) {
  QList<QPair<int, int>> writes;
  for (const auto &request : requests)
    for (int i = 0; i < request.values.size(); ++i)
      writes << qMakePair(request.address + i, request.values.at(i));
  return writes;
}

// A PlcService on a manual clock and a store of its own, with a libmodbus PLC on a
// loopback address; the service points at the PLC, sending stays off until a test
// switches it on.
class PlcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    pointAt(peer.address(), peer.port());
    service.debugListener = [this](const QString &line) { debugLines << line; };
  }
  void TearDown() override {
    service.stopHeartbeat();
    globals::isConnected = false;
    peer.stop();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  void pointAt(const QString &host, int port) {
    service.plcIp = host;
    service.plcPort = port;
  }
  void enableSending() { service.setSendEnabled(true); }

  template <class T>
  T run(QCoro::Task<T> task, qint64 horizonMs = 0) {
    return plc_test::run(clock, std::move(task), horizonMs);
  }
  bool write(int address, int value) { return run(service.writeValue(address, value)); }

  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  int loggedCount(const QString &level, const QString &message) const {
    return logText().count(QStringLiteral("][") + level + QStringLiteral("] ") + message +
                           QStringLiteral("\r\n"));
  }
  bool logged(const QString &level, const QString &message) const { return loggedCount(level, message) > 0; }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  ModbusPeer peer{clock};
  PlcService service;
  QStringList debugLines;
};

}  // namespace plc_test
