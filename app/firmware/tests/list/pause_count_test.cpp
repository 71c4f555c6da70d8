// The upgrade pause count of the primary printer, and the one controller that the
// application's accessor hands out.
#include "command/cmd_info.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/upgrade_fw_controller.h"
#include "link/globals.h"
#include "transport/heartbeat_pause.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UpgradePauseCount, SavesAndRestoresThePauseFlags) {
  globals::isConnected = true;
  globals::currentIp = QStringLiteral("127.1.2.3");
  transport_func::heartBeatPausedAll = false;
  globals::statusPollPaused = false;
  UpgradeFWController controller;
  controller._acquireUpgradeMutex(QStringLiteral("127.9.9.9"));  // not the primary printer
  EXPECT_EQ(controller.upgradeMutexDepth(), 0);
  controller._acquireUpgradeMutex(globals::currentIp);
  controller._acquireUpgradeMutex(globals::currentIp);
  EXPECT_EQ(controller.upgradePauseRefCount(), 2);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  EXPECT_TRUE(globals::statusPollPaused);
  controller._releaseUpgradeMutex(globals::currentIp);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  controller._releaseUpgradeMutex(globals::currentIp);
  EXPECT_FALSE(transport_func::heartBeatPausedAll);
  EXPECT_FALSE(globals::statusPollPaused);
  controller._releaseUpgradeMutex(globals::currentIp);
  EXPECT_EQ(controller.upgradeMutexDepth(), 0);
  globals::isConnected = false;
  globals::currentIp.clear();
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
