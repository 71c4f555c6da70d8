#pragma once

// The upgrade run against simulated printers on loopback addresses of their own,
// on the test clock: real .tar.bz2 packages in the firmware folder, a harness that
// moves time only while nothing else happens, and the row's history.
#include "list/list_fixture.h"

#include "testing/event_pump.h"
#include "testing/threads_asleep.h"

#include "firmware/firmware_upload_packet.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "printer_sim/firmware_package.h"
#include "printer_sim/printer_simulator.h"
#include "transport/heartbeat_pause.h"
#include "transport/qvmessage_library_calls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

// The connection-status holder with a current printer and nothing else.
class UpgradeSimConnectInfo final : public UpdateConnectInfo {
 public:
  QCoro::Task<> updateConnectInfo(Options) override { co_return; }
  void driverInstallNotification(const nlohmann::ordered_json &) override {}
};

class FirmwareUpgradeSim : public FirmwareListFixture {
 protected:
  void SetUp() override {
    FirmwareListFixture::SetUp();
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + usbDir.path()).toUtf8().constData(), 1);
    finish(transport_func::initDll());
  }
  void TearDown() override {
    printers.clear();
    testing_support::processEventsFor(5);
    core::ServiceLocator::instance().remove<UpdateConnectInfo>({}, true);
    FirmwareListFixture::TearDown();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
  }

  printer_sim::PrinterSimulator &startPrinter(const QString &uid, bool usb = false) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    options.persona.usb.serial = uid;
    if (usb) {
      options.usbFolder = usbDir.path();
    }
    printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(printers.back()->start(&error)) << error.toStdString();
    return *printers.back();
  }
  // A real package in the firmware folder; its path.
  QString putRealPackage(const QString &fileName, const std::optional<QString> &version,
                         int payloadBytes = 3000) {
    QDir().mkpath(firmwareDir());
    QByteArray payload(payloadBytes, '\0');
    for (int i = 0; i < payload.size(); ++i) {
      payload[i] = char((i * 31) ^ (i >> 3));
    }
    const QString path = QDir(firmwareDir()).filePath(fileName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(printer_sim::firmware::makePackage(version, payload));
    return path;
  }
  static UpgradeItem item(const char *component, const char *from, const char *to) {
    return {QString::fromLatin1(component), QString::fromLatin1(to), QString::fromLatin1(from), {}};
  }
  static UpgradeTarget target(const QString &uid, const QString &ip, std::optional<int> usbPort,
                              QList<UpgradeItem> items) {
    UpgradePlan plan;
    plan.items = std::move(items);
    return {uid, ip, usbPort, plan};
  }
  void makeCurrentPrinter(const QString &uid) {
    auto &info =
        core::ServiceLocator::instance().put<UpdateConnectInfo>(std::make_unique<UpgradeSimConnectInfo>());
    info.setCurrentPrinter({{"uid", uid.toStdString()}});
  }
  // Records every status and text a row goes through.
  // The status the row starts from is not part of the history.
  void watchRow(const PrinterRowRef &row) {
    startStatus = row->upgradeStatus;
    QObject::connect(controller.get(), &UpgradeFWController::changed, controller.get(), [this, row] {
      if (row->upgradeStatus && row->upgradeStatus != (statuses.isEmpty() ? startStatus : statuses.last())) {
        statuses << *row->upgradeStatus;
      }
      if (!row->progressInfo.isEmpty() && (texts.isEmpty() || texts.last() != row->progressInfo)) {
        texts << row->progressInfo;
      }
      if (row->upgradeStatus == 2) {
        pausedWhileUpgrading = transport_func::heartBeatPausedAll && globals::statusPollPaused;
      }
    });
  }
  bool textSeen(const QString &text) const { return texts.contains(text); }

  // Runs the event loop until the condition holds. Time moves to the next timer due
  // within horizonMs, and only after the sockets and the printers' threads were quiet
  // for a while, so replies land before any wait for them can run out.
  bool pumpUntil(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    QElapsedTimer guard;
    guard.start();
    int quietRounds = 0;
    testing_support::RestRounds rest;
    while (!condition()) {
      rest.beginRound();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      for (auto &sim : printers) {
        sim->sync();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (condition()) {
        break;
      }
      rest.endRound();
      const qint64 next = log.clock().nextDueMs();
      // A long jump (a reply's whole wait, a read-back pause) needs a much longer calm:
      // a printer thread starved by a loaded machine must not lose its answer to it.
      const qint64 jump = next - log.clock().nowMs();
      const int needed = jump > kShortJumpMs ? kQuietRoundsBeforeLongJump : kQuietRounds;
      const bool canJump = next >= 0 && jump <= horizonMs;
      if ((rest.atRest() || quietRounds >= needed) && canJump) {
        log.clock().advance(std::max<qint64>(0, next - log.clock().nowMs()));
        quietRounds = 0;
        rest.reset();
        continue;
      }
      if (rest.counting() && canJump) {
        continue;  // one more look before the real wait
      }
      QEventLoop idle;
      QTimer::singleShot(2, &idle, &QEventLoop::quit);
      idle.exec();
      ++quietRounds;
      if (guard.elapsed() > 90000) {
        return false;
      }
    }
    return true;
  }
  template <class T>
  void runToEnd(QCoro::Task<T> task, qint64 horizonMs = 1000) {
    RunningTask<T> running(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return running.done(); }, horizonMs));
    running.take();
  }
  static QString md5Of(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  static QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QString identityValue(printer_sim::PrinterSimulator &sim, const char *key) {
    const auto file = sim.state().file(5, QStringLiteral("printerIdentify.json"));
    if (!file) {
      return {};
    }
    const auto json = nlohmann::ordered_json::parse(file->content.toStdString(), nullptr, false);
    return json.contains(key) ? QString::fromStdString(json[key].get<std::string>()) : QString();
  }

  static constexpr int kQuietRounds = 20;
  static constexpr int kQuietRoundsBeforeLongJump = 250;
  static constexpr qint64 kShortJumpMs = 2000;
  static constexpr qint64 kLongHorizonMs = 130000;

  QTemporaryDir usbDir;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> printers;
  std::optional<int> startStatus;
  QList<int> statuses;
  QStringList texts;
  bool pausedWhileUpgrading = false;
};
