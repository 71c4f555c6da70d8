// The top bar's local settings: the load with its migration, fallbacks and hand-over
// to the controller and the PLC link, and the save in its fixed order.
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "testing/task_wait.h"
#include "visual_check/plc_service.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using visual_check::TopbarState;

// A store that remembers the order of its writes and can refuse one key.
class RecordingPreferences : public core::MemoryPreferences {
 public:
  // Holds accepted writes only, in order. Tests clear it after preparing the store, since their
  // own set calls are recorded too.
  QStringList writes;
  QString refuse;

 protected:
  void write(const QString &key, const nlohmann::ordered_json &value) override {
    // The refusal comes before the key is recorded or stored, so after an error the list ends with
    // the last key that really reached the store.
    if (key == refuse)
      throw core::PreferencesError("store refused " + key.toStdString());
    writes << key;
    MemoryPreferences::write(key, value);
  }
};

// Runs the top bar state without a page. Its surroundings are replaced by a manual clock, a
// recording store, a temporary log folder and a fresh controller and PLC service in the global
// locator. Tests fill the store, run the load or save to its end, and then compare the state, the
// two services, the store and the log.
class TopbarStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    auto &locator = core::ServiceLocator::instance();
    locator.clear();
    // The locator owns both services; the pointers kept here are only valid until it is cleared or
    // the service is removed.
    controller = &locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
    plc = &locator.put<PlcService>(std::make_unique<PlcService>());
    state.debugListener = [this](const QString &line) { debugLines << line; };
  }
  void TearDown() override {
    // The services go while the test's clock and store are still in place, as the members are
    // destroyed after this method. The log directory is reset here because logDir deletes its
    // folder together with the fixture.
    core::ServiceLocator::instance().clear();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  void load() { finish(state._loadLocalSettings()); }
  // An unreadable or missing log gives an empty text, so a check for a line fails instead of
  // passing unnoticed.
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  RecordingPreferences prefs;
  // Members are destroyed in reverse order, so each scope must be declared after the object it
  // installs and before the state that runs under it. Moving state above these lines would build
  // it before the test's store is in place.
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  QTemporaryDir folder;
  VisualCheckController *controller = nullptr;
  PlcService *plc = nullptr;
  TopbarState state;
  QStringList debugLines;
};

TEST_F(TopbarStateTest, StoredHeartbeatIntervalsAreMigratedOnceAndClampedInMemory) {
  struct IntervalCase {
    const char *name;
    qint64 stored;
    bool marker;
    int inMemory;
    qint64 storedAfter;
  };
  // Without the marker, 5 is taken as seconds and stored as 5000, while 120 stays as it is. The
  // limits of 100 and 600000 apply to the value in memory alone: 0 runs as 100 and 900000 as
  // 600000, but the store keeps 0 and 900000.
  const IntervalCase cases[] = {
      {"5 seconds", 5, false, 5000, 5000},
      {"0 seconds", 0, false, 100, 0},
      {"120 is milliseconds already", 120, false, 120, 120},
      {"900000 with the marker", 900000, true, 600000, 900000},
  };
  // A missing folder would make the load save all settings, the heartbeat interval among them, and
  // so overwrite the stored value these cases check.
  prefs.setString(TopbarState::ImageStoragePathKey, folder.path());  // no save at the end
  for (const IntervalCase &c : cases) {
    SCOPED_TRACE(c.name);
    prefs.setInt(PlcService::HeartbeatIntervalKey, c.stored);
    // All cases share one store, and each load leaves the marker set. Unless it is removed, the
    // next case would count as migrated already.
    if (c.marker)
      prefs.setBool(PlcService::HeartbeatIntervalMigratedKey, true);
    else
      prefs.remove(PlcService::HeartbeatIntervalMigratedKey);
    load();
    EXPECT_EQ(plc->plcHeartbeatIntervalMs, c.inMemory);
    EXPECT_EQ(prefs.getInt(PlcService::HeartbeatIntervalKey), c.storedAfter);
    EXPECT_TRUE(prefs.getBool(PlcService::HeartbeatIntervalMigratedKey));
    load();  // the next load converts nothing more
    EXPECT_EQ(plc->plcHeartbeatIntervalMs, c.inMemory);
    EXPECT_EQ(prefs.getInt(PlcService::HeartbeatIntervalKey), c.storedAfter);
  }
}

TEST_F(TopbarStateTest, ADeletedImageFolderFallsBackToDownloadsAndIsSavedWithTheStoredValues) {
  QString gone;
  {
    // The temporary folder is deleted at the end of this block, which leaves a path that was valid
    // once and no longer exists.
    QTemporaryDir removed;
    gone = removed.path();
  }
  prefs.setString(TopbarState::ImageStoragePathKey, gone);
  // The fallback ends in a full save, which writes these keys as well. If it ran before all of
  // them were read, defaults would replace the stored values, so each one gets a value that can be
  // told apart.
  prefs.setInt(TopbarState::ContinuousNgThresholdKey, 7);
  prefs.setInt(TopbarState::WindowMinutesKey, 15);
  prefs.setInt(TopbarState::WindowFailThresholdKey, 9);
  prefs.setBool(TopbarState::ContinuousNgEnabledKey, false);
  prefs.setBool(TopbarState::LogStorageEnabledKey, true);
  prefs.setString(TopbarState::LogStoragePathKey, folder.path());
  prefs.setBool(TopbarState::SecondaryConfirmEnabledKey, true);
  prefs.setString(TopbarState::SendAddressKey, QStringLiteral("http://127.0.0.1:1/report"));
  prefs.writes.clear();
  load();
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  ASSERT_FALSE(downloads.isEmpty());
  EXPECT_EQ(state._imageStoragePath, downloads);
  EXPECT_EQ(prefs.getString(TopbarState::ImageStoragePathKey), downloads);
  EXPECT_EQ(prefs.getInt(TopbarState::ContinuousNgThresholdKey), 7);
  EXPECT_EQ(prefs.getInt(TopbarState::WindowMinutesKey), 15);
  EXPECT_EQ(prefs.getInt(TopbarState::WindowFailThresholdKey), 9);
  // The default of true makes a missing key fail here, so the stored false must really be there.
  EXPECT_FALSE(prefs.getBool(TopbarState::ContinuousNgEnabledKey, true));
  EXPECT_TRUE(prefs.getBool(TopbarState::LogStorageEnabledKey));
  EXPECT_EQ(prefs.getString(TopbarState::LogStoragePathKey), folder.path());
  EXPECT_TRUE(prefs.getBool(TopbarState::SecondaryConfirmEnabledKey));
  EXPECT_EQ(prefs.getString(TopbarState::SendAddressKey), QStringLiteral("http://127.0.0.1:1/report"));
  EXPECT_TRUE(prefs.writes.contains(TopbarState::ImageStoragePathKey));
}

TEST_F(TopbarStateTest, ADeletedLogFolderIsEmptyUntilTheNextSave) {
  QString gone;
  {
    QTemporaryDir removed;
    gone = removed.path();
  }
  // The image folder exists, so the load does not save. That is why the lost log folder is empty
  // in the state and in the controller while the store still has the old path.
  prefs.setString(TopbarState::ImageStoragePathKey, folder.path());
  prefs.setString(TopbarState::LogStoragePathKey, gone);
  prefs.writes.clear();
  load();
  EXPECT_EQ(state._logStoragePath, QString());
  EXPECT_EQ(controller->logStoragePath, QString());
  EXPECT_EQ(prefs.getString(TopbarState::LogStoragePathKey), gone);
  EXPECT_FALSE(prefs.writes.contains(TopbarState::LogStoragePathKey));
  EXPECT_EQ(state._imageStoragePath, folder.path());
}

TEST_F(TopbarStateTest, TheLoadFillsTheServiceAndTheControllerAndRestartsTheHeartbeat) {
  prefs.setString(TopbarState::ImageStoragePathKey, folder.path());
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setString(PlcService::PlcIpKey, QStringLiteral("127.0.0.7"));
  prefs.setInt(PlcService::PlcPortKey, 1505);
  prefs.setString(PlcService::ValueTypeKey, QStringLiteral("int"));
  prefs.setBool(TopbarState::OnlyFetchErrorImagesKey, true);
  prefs.setBool(TopbarState::SaveOcrImagesKey, true);
  prefs.setBool(TopbarState::SecondaryConfirmEnabledKey, true);
  prefs.setBool(TopbarState::LogStorageEnabledKey, true);
  prefs.setString(TopbarState::LogStoragePathKey, folder.path());
  // The product name travels the other way from the settings: the load copies it from the
  // controller into the state.
  controller->currentProductName = QStringLiteral("Widget-7");
  int announced = 0;
  QObject::connect(plc, &PlcService::changed, [&] { ++announced; });
  load();
  EXPECT_TRUE(state._isSendEnabled());
  EXPECT_EQ(announced, 1);  // only the send flag announces
  EXPECT_EQ(state._plcIp(), QStringLiteral("127.0.0.7"));
  EXPECT_EQ(state._plcPort(), 1505);
  EXPECT_EQ(state._plcValueType(), PlcValueType::int32);
  EXPECT_TRUE(state._plcAllowed());
  EXPECT_TRUE(plc->heartbeatRunning());
  EXPECT_TRUE(controller->onlyFetchErrorImages);
  EXPECT_TRUE(controller->saveOcrImages);
  EXPECT_TRUE(controller->secondaryConfirmEnabled);
  EXPECT_TRUE(controller->logStorageEnabled);
  EXPECT_EQ(controller->logStoragePath, folder.path());
  EXPECT_EQ(state._productName, QStringLiteral("Widget-7"));
  EXPECT_TRUE(debugLines.contains(
      QStringLiteral("设置已同步到Controller: onlyFetchErrorImages=true, logStoragePath=") + folder.path() +
      QStringLiteral(", secondaryConfirmEnabled=true")));
  EXPECT_TRUE(debugLines.contains(QStringLiteral("本地设置加载完成 - 存储开关: false, 路径: ") +
                                  folder.path() + QStringLiteral(", 仅获取错误图片: true")));
  // The load has started the heartbeat, so it is stopped before the service is destroyed.
  plc->stopHeartbeat();
}

// The comparison ignores neither case nor spaces: "INT" and "int " with a trailing blank both end
// as short16, just like an unrelated word.
TEST_F(TopbarStateTest, TheValueTypeIsInt32OnlyForExactlyInt) {
  prefs.setString(TopbarState::ImageStoragePathKey, folder.path());
  for (const QString &stored : {QStringLiteral("INT"), QStringLiteral("short"), QStringLiteral("int ")}) {
    prefs.setString(PlcService::ValueTypeKey, stored);
    load();
    EXPECT_EQ(state._plcValueType(), PlcValueType::short16) << stored.toStdString();
  }
}

TEST_F(TopbarStateTest, SendingOffForbidsThePlcWhateverItsOwnSwitchSays) {
  state._setPlcEnabled(true);
  state._setIsSendEnabled(false);
  EXPECT_FALSE(state._plcAllowed());
  state._setIsSendEnabled(true);
  // The PLC's own switch kept its value while sending was off, so turning sending on again is
  // enough to allow it.
  EXPECT_TRUE(state._plcAllowed());
  state._setPlcEnabled(false);
  EXPECT_FALSE(state._plcAllowed());
}

TEST_F(TopbarStateTest, TheSaveWritesItsKeysInOrderAndStopsAtTheFirstError) {
  // The order decides what survives an error: keys before the refused one are stored, and those
  // after it keep their old values. A new setting has to be added here at the place where the save
  // writes it.
  const QStringList order = {
      TopbarState::ImageStorageEnabledKey,
      TopbarState::ImageStoragePathKey,
      TopbarState::OnlyFetchErrorImagesKey,
      TopbarState::OnlySaveErrorImagesKey,
      TopbarState::SaveOcrImagesKey,
      TopbarState::LogStoragePathKey,
      TopbarState::LogStorageEnabledKey,
      PlcService::SendEnabledKey,
      TopbarState::PrinterIdKey,
      TopbarState::EqIdKey,
      TopbarState::SendAddressKey,
      PlcService::PlcEnabledKey,
      PlcService::PlcIpKey,
      PlcService::PlcPortKey,
      PlcService::HeartbeatEnabledKey,
      PlcService::HeartbeatIntervalKey,
      PlcService::ValueTypeKey,
      TopbarState::ContinuousNgThresholdKey,
      TopbarState::WindowMinutesKey,
      TopbarState::WindowFailThresholdKey,
      TopbarState::ContinuousNgEnabledKey,
      TopbarState::WindowNgEnabledKey,
      TopbarState::SecondaryConfirmEnabledKey,
  };
  state._setPlcValueType(PlcValueType::int32);
  finish(state._saveLocalSettings());
  EXPECT_EQ(prefs.writes, order);
  EXPECT_EQ(prefs.getString(PlcService::ValueTypeKey), QStringLiteral("int"));
  // Only the load sets the migration marker; a save leaves it alone.
  EXPECT_FALSE(prefs.contains(PlcService::HeartbeatIntervalMigratedKey));

  prefs.writes.clear();
  prefs.refuse = PlcService::PlcIpKey;
  finish(state._saveLocalSettings());
  // PlcIpKey has index 12 in the list, so exactly the 12 keys before it are expected and nothing
  // behind it.
  EXPECT_EQ(prefs.writes, order.mid(0, order.indexOf(PlcService::PlcIpKey)));
  EXPECT_TRUE(
      logText().contains(QStringLiteral("][INFO] 保存本地设置失败: store refused ") + PlcService::PlcIpKey));
}

TEST_F(TopbarStateTest, WithoutThePlcServiceTheLoadIsLoggedAndTheSettingsStillGoToTheController) {
  // This destroys the service, so plc must not be used in the rest of the test.
  core::ServiceLocator::instance().remove<PlcService>();
  prefs.setString(TopbarState::ImageStoragePathKey, folder.path());
  state._onlyFetchErrorImages = true;
  load();
  EXPECT_TRUE(logText().contains(QStringLiteral("][INFO] 加载本地设置失败: no instance registered for ")));
  // The load fails at the missing service, yet the value set in memory above arrives, which shows
  // that the hand-over to the controller still happens after a failure.
  EXPECT_TRUE(controller->onlyFetchErrorImages);
  EXPECT_FALSE(state._plcAllowed());
}

}  // namespace
