#pragma once

// What the firmware controller tests share: the test clock, a memory preference
// store, a fresh log, the firmware cache folder in a temporary folder, the English
// texts, page hooks that record the tips and covers shown, and the fake update
// server on a loopback address of its own whose version file offers nothing newer
// (a test serves another one through updateServer).
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include "testing/closed_update_server.h"

#include "core/app_config.h"
#include "update_sim/update_server_simulator.h"

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/upgrade_fw_controller.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct FirmwareShownTip {
  QString code;
  bool success;
  QString text;
};

class FirmwareListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    firmware_default_dir::setPlatformBaseDir(cache.path());
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    PrinterPageHooks hooks;
    hooks.showCustomTip = [this](const QString &code, bool success, const QString &text) {
      tips.push_back({code, success, text});
    };
    hooks.showLoadingCover = [this](const QString &message, bool) -> std::function<void()> {
      covers << message;
      ++coversShown;
      return [this] { --coversShown; };
    };
    locator.put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>(std::move(hooks)));
    ASSERT_TRUE(updateServer.listen(update_sim::pickLoopbackAddress()));
    serveVersionFile("{}");
    // The update server's settings over the shipped defaults (the channel key and
    // the rest stay as the programs have them).
    qunsetenv("ZANTOR_UPDATE_SERVER_URL");
    QFile settings(updateSettingsDir.filePath(QStringLiteral("zantor.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QByteArray(R"({"updateServerUrl": ")") + updateServer.baseUrl().toString().toUtf8() +
                   R"(", "firmwareAllowLoopbackHttp": "true"})");
    settings.close();
    core::AppConfig::Sources sources = core::AppConfig::defaultSources();
    sources.userFile = settings.fileName();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(sources));
  }
  void TearDown() override {
    controller.reset();
    core::AppConfig::setCurrent(nullptr);
    testing_support::useClosedUpdateServer();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PrinterPageHooks>({}, true);
    locator.remove<Localization>({}, true);
    firmware_default_dir::setPlatformBaseDir({});
  }

  // A controller whose folders are ready (the default folder under the cache).
  UpgradeFWController &makeController() {
    controller = std::make_unique<UpgradeFWController>();
    finish(controller->initFirmwareEnvironment());
    return *controller;
  }
  QString firmwareDir() const { return QDir(cache.path()).filePath(QStringLiteral("Firmware")); }
  void putPackage(const char *name) {
    QDir().mkpath(firmwareDir());
    QFile f(QDir(firmwareDir()).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BZh9");
  }
  void advance(qint64 ms) { log.clock().advance(ms); }
  void serveVersionFile(const QByteArray &body, int status = 200) {
    updateServer.setRoute(QStringLiteral("/release/version.json"), update_sim::Route{status, body});
  }
  // The address of a package served under /fw/ on the update server.
  QString updateAddress(const QString &name) const {
    return updateServer.baseUrl().toString() + QStringLiteral("/fw/") + name;
  }
  // The log with the wrapping of long entries undone (a JSON line reads whole).
  QString flatLog() const {
    static const QRegularExpression wrapped(QStringLiteral("\r\n {32,}"));
    return log.text().remove(wrapped);
  }
  bool flatLogHas(const QString &text) const { return flatLog().contains(text); }

  LogCapture log;
  update_sim::UpdateServerSimulator updateServer;
  QTemporaryDir updateSettingsDir;
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir cache;
  std::unique_ptr<UpgradeFWController> controller;
  std::vector<FirmwareShownTip> tips;
  QStringList covers;
  int coversShown = 0;
};

inline Printer firmwareTestPrinter(const QString &uid, const QString &ip, int usbport = 0,
                                   const QString &name = QStringLiteral("QV420")) {
  Printer p;
  p.uid = uid;
  p.IP = ip;
  p.usbport = usbport;
  p.name = name;
  p.model = QStringLiteral("QV-420");
  return p;
}
