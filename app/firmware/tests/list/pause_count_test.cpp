// The upgrade pause of the application's current printer, and the one controller
// that the application's accessor hands out.
#include "testing/log_capture.h"

#include "command/cmd_info.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/upgrade_fw_controller.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "transport/heartbeat_pause.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The connection-status holder with a current printer and nothing else.
class PauseTestConnectInfo final : public UpdateConnectInfo {
 public:
  QCoro::Task<> updateConnectInfo(Options) override { co_return; }
  void driverInstallNotification(const nlohmann::ordered_json &) override {}
};

TEST(UpgradePauseCount, OnlyTheCurrentPrinterPausesAndTheLastReleaseRestores) {
  LogCapture log;
  auto &locator = core::ServiceLocator::instance();
  auto &info = locator.put<UpdateConnectInfo>(std::make_unique<PauseTestConnectInfo>());
  info.setCurrentPrinter({{"IP", "127.1.2.3"}, {"uid", "qv-main"}});
  transport_func::heartBeatPausedAll = false;
  globals::statusPollPaused = true;  // as it was before: comes back as it was
  UpgradeFWController controller;

  const _UpgradeMutexToken other = controller._acquireUpgradeMutex(QStringLiteral("QV-OTHER"));
  EXPECT_FALSE(other.isPrimary);
  EXPECT_EQ(UpgradeFWController::upgradePauseRefCount, 0);
  EXPECT_FALSE(transport_func::heartBeatPausedAll);
  const _UpgradeMutexToken none = controller._acquireUpgradeMutex(QString());
  EXPECT_FALSE(none.isPrimary);

  const _UpgradeMutexToken first = controller._acquireUpgradeMutex(QStringLiteral(" QV-Main "));
  EXPECT_TRUE(first.isPrimary);
  EXPECT_EQ(first.key, QStringLiteral("QV-MAIN"));
  EXPECT_TRUE(log.has(
      QStringLiteral("INFO"),
      QStringLiteral("firmware upgrade: 目标机是当前主打印机(QV-MAIN)，已暂停心跳与状态轮询(ref=1)")));
  const _UpgradeMutexToken second = controller._acquireUpgradeMutex(QStringLiteral("qv-main"));
  EXPECT_EQ(UpgradeFWController::upgradePauseRefCount, 2);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  EXPECT_TRUE(globals::statusPollPaused);

  controller._releaseUpgradeMutex(other);  // not primary: nothing happens
  controller._releaseUpgradeMutex(first);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  controller._releaseUpgradeMutex(second);
  EXPECT_EQ(UpgradeFWController::upgradePauseRefCount, 0);
  EXPECT_FALSE(transport_func::heartBeatPausedAll);
  EXPECT_TRUE(globals::statusPollPaused);
  controller._releaseUpgradeMutex(second);  // one release too many stays at 0
  EXPECT_EQ(UpgradeFWController::upgradePauseRefCount, 0);
  EXPECT_FALSE(transport_func::heartBeatPausedAll);

  globals::statusPollPaused = false;
  locator.remove<UpdateConnectInfo>({}, true);
  // Without a connection-status holder no printer is the current one.
  EXPECT_FALSE(controller._acquireUpgradeMutex(QStringLiteral("QV-MAIN")).isPrimary);
}

TEST(UpgradeControllerAccessor, EveryHolderGetsTheFirstRegisteredController) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  QTemporaryDir cache;
  firmware_default_dir::setPlatformBaseDir(cache.path());
  firmware_registration::install();
  auto &locator = core::ServiceLocator::instance();
  locator.remove<UpgradeFWController>({}, true);
  UpgradeFWController &first = sdk_func::upgradeFWController();
  EXPECT_EQ(&sdk_func::upgradeFWController(), &first);
  EXPECT_EQ(locator.tryFind<UpgradeFWController>(), &first);
  EXPECT_EQ(first.defaultFwPath,
            QDir(cache.path()).filePath(QStringLiteral("Firmware")));  // set up on first use
  locator.remove<UpgradeFWController>({}, true);
  firmware_default_dir::setPlatformBaseDir({});
}

}  // namespace
