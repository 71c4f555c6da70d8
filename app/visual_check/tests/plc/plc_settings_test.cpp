// The PLC link's stored settings: defaults, the one-time migration of intervals stored
// in seconds, the clamp, the value type, and a store that cannot be read.
#include "plc/plc_fixture.h"

#include "core/service_locator.h"
#include "visual_check/visual_check_controller.h"

namespace plc_test {
namespace {

// Nothing is loaded here, so these are the values a service has before loadFromPrefs runs. Sending
// is off while the PLC and its heartbeat are on, so switching sending on is the one step still
// needed before writes go out.
TEST(PlcServiceDefaults, AreThoseOfTheLine) {
  const PlcService service;
  EXPECT_FALSE(service.isSendEnabled());
  EXPECT_TRUE(service.plcEnabled);
  EXPECT_EQ(service.plcIp, QStringLiteral("192.168.1.10"));
  EXPECT_EQ(service.plcPort, 505);
  EXPECT_TRUE(service.plcHeartbeatEnabled);
  EXPECT_EQ(service.plcHeartbeatIntervalMs, 5000);
  EXPECT_EQ(service.plcValueType, PlcValueType::short16);
  EXPECT_FALSE(service.fc10Unsupported);
  EXPECT_FALSE(service.heartbeatRunning());
}

// Without the marker a small stored value is taken as seconds, multiplied by 1000 and written
// back: 3 becomes 3000 in memory and in the store. The clamp to 100 through 600000 ms touches
// memory alone, so a stored 50 runs as 100 and stays 50 on disk.
TEST_F(PlcTest, StoredIntervalsAreMigratedOnceAndClampedInMemoryOnly) {
  struct IntervalCase {
    const char *name;
    // Empty means the key is not written at all, which is not the same as a stored 0: the absent
    // key keeps the 5000 default, while 0 is clamped to 100.
    std::optional<qint64> stored;
    bool marker;
    int inMemory;
    std::optional<qint64> storedAfter;
  };
  const IntervalCase cases[] = {
      {"seconds without the marker", 3, false, 3000, 3000},
      {"milliseconds below the floor with the marker", 50, true, 100, 50},
      {"above the ceiling", 700000, true, 600000, 700000},
      {"a long interval without the marker stays", 8000, false, 8000, 8000},
      {"zero seconds", 0, false, 100, 0},
      {"nothing stored", std::nullopt, false, 5000, 5000},
  };
  for (const IntervalCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A store per row, because the load leaves the migration marker behind and a marker from one
    // row would stop the conversion in the next.
    core::MemoryPreferences store;
    core::ScopedPreferences scoped(store);
    if (c.stored)
      store.setInt(PlcService::HeartbeatIntervalKey, *c.stored);
    if (c.marker)
      store.setBool(PlcService::HeartbeatIntervalMigratedKey, true);
    PlcService fresh;
    run(fresh.loadFromPrefs());
    EXPECT_EQ(fresh.plcHeartbeatIntervalMs, c.inMemory);
    // The fallback of -1 tells an absent key from a stored 0, as no row stores -1.
    EXPECT_EQ(store.getInt(PlcService::HeartbeatIntervalKey, -1), c.storedAfter.value_or(-1));
    // The marker is set even where nothing was converted or stored, so a small value saved later
    // counts as milliseconds.
    EXPECT_TRUE(store.getBool(PlcService::HeartbeatIntervalMigratedKey));
    // A second start converts nothing more.
    PlcService again;
    // Converting twice would turn 3000 into 3000000, which the clamp would show as 600000.
    run(again.loadFromPrefs());
    EXPECT_EQ(again.plcHeartbeatIntervalMs, c.inMemory);
  }
}

// Two settings do not keep their value when their key is absent: the send flag goes back to off
// and the value type to short16. The address and the PLC switch do keep theirs.
TEST_F(PlcTest, TheStoredSettingsReplaceWhatIsSetAndAbsentOnesKeepIt) {
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setBool(PlcService::PlcEnabledKey, false);
  prefs.setString(PlcService::PlcIpKey, QStringLiteral("127.0.0.9"));
  prefs.setInt(PlcService::PlcPortKey, 70000);  // kept as stored; writes refuse it
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  prefs.setString(PlcService::ValueTypeKey, QStringLiteral("int"));
  int notified = 0;
  QObject::connect(&service, &PlcService::changed, [&] { ++notified; });
  run(service.loadFromPrefs());
  EXPECT_TRUE(service.isSendEnabled());
  EXPECT_FALSE(service.plcEnabled);
  EXPECT_EQ(service.plcIp, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(service.plcPort, 70000);
  EXPECT_FALSE(service.plcHeartbeatEnabled);
  EXPECT_EQ(service.plcValueType, PlcValueType::int32);
  // At least one signal is required; how many a load emits is left open.
  EXPECT_GE(notified, 1);

  // An empty store: the send flag falls back to off, everything else stays.
  core::MemoryPreferences empty;
  // The service was built while the other store was in place, so this also shows that the store is
  // looked up at load time.
  core::ScopedPreferences scoped(empty);
  run(service.loadFromPrefs());
  EXPECT_FALSE(service.isSendEnabled());
  EXPECT_FALSE(service.plcEnabled);
  EXPECT_EQ(service.plcIp, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(service.plcValueType, PlcValueType::short16);  // absent means "short"
  // The match is exact: "INT" and "int32" do not select 32-bit values, though "int" did above.
  for (const QString &other : {QStringLiteral("short"), QStringLiteral("INT"), QStringLiteral("int32")}) {
    empty.setString(PlcService::ValueTypeKey, other);
    run(service.loadFromPrefs());
    EXPECT_EQ(service.plcValueType, PlcValueType::short16) << other.toStdString();
  }
}

// A port beyond int must not wrap into a port that answers: 2^32 + 505 is no 505.
TEST_F(PlcTest, AStoredPortBeyondIntIsNoPortAtAll) {
  // The value is 4294967801; cut to 32 bits it would read as 505.
  prefs.setInt(PlcService::PlcPortKey, (qint64(1) << 32) + 505);
  run(service.loadFromPrefs());
  EXPECT_NE(service.plcPort, 505);
  service.plcIp = peer.address();
  enableSending();
  EXPECT_FALSE(write(48, 280));
  EXPECT_EQ(peer.acceptCount(), 0);
  // A started but failed connection would also leave the accept count at 0, so this counter is
  // what shows that the port was refused before any attempt.
  EXPECT_EQ(service.connectionsStarted, 0);
}

// The keys are read in a fixed order, and this test depends on it: the send flag and the address
// come before the port and are taken, the interval comes after it and is not reached, so the
// stored 2000 has no effect.
TEST_F(PlcTest, AValueOfTheWrongTypeStopsTheLoadWithWhatWasReadSoFar) {
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setString(PlcService::PlcIpKey, QStringLiteral("127.0.0.9"));
  prefs.setString(PlcService::PlcPortKey, QStringLiteral("505"));
  prefs.setInt(PlcService::HeartbeatIntervalKey, 2000);
  run(service.loadFromPrefs());
  EXPECT_TRUE(service.isSendEnabled());
  EXPECT_EQ(service.plcIp, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(service.plcPort, peer.port());  // as before the load
  EXPECT_EQ(service.plcHeartbeatIntervalMs, 5000);
  // The failure ends in a log line, not in an exception, so a bad store does not keep the caller
  // from going on.
  EXPECT_TRUE(logText().contains(QStringLiteral("][INFO] PlcService 加载本地设置失败: ")))
      << logText().toStdString();
}

TEST_F(PlcTest, TheControllerCallbacksReachThePlc) {
  auto &locator = core::ServiceLocator::instance();
  // The locator is shared by the whole process, so it is emptied first to make the lookup below
  // fail.
  locator.clear();
  service._registerControllerCallbacks();
  EXPECT_TRUE(
      logged(QStringLiteral("INFO"), QStringLiteral("PlcService 注册回调失败: no instance registered for ") +
                                         QString::fromLatin1(typeid(VisualCheckController).name())));

  auto &controller = locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
  service._registerControllerCallbacks();
  ASSERT_TRUE(controller.onPlcSwitchFailed && controller.onPeriodFail && controller.onRepeatedFail);
  enableSending();
  // This callback makes a single write at once and needs no clock time. The two below wait 200 ms
  // before their parameters, hence their horizon.
  run(controller.onPlcSwitchFailed(2762, 250));
  run(controller.onPeriodFail(30, 5), 200);
  run(controller.onRepeatedFail(3), 200);
  EXPECT_EQ(writesOf(peer.requests()),
            (QList<QPair<int, int>>{{2762, 250}, {18, 270}, {19, 30}, {20, 5}, {15, 260}, {16, 3}}));
  locator.clear();
}

// The controller outlives the service whose callbacks it holds, so the callbacks must notice that
// the service has been destroyed before they use it.
TEST_F(PlcTest, ACallbackOfAServiceThatIsGoneDoesNothing) {
  auto &locator = core::ServiceLocator::instance();
  locator.clear();
  auto &controller = locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
  {
    PlcService shortLived;
    shortLived.plcIp = peer.address();
    shortLived.plcPort = peer.port();
    // Sending is on, so the silence below cannot come from the switch.
    shortLived.setSendEnabled(true);
    shortLived._registerControllerCallbacks();
  }
  run(controller.onPlcSwitchFailed(2762, 250));
  run(controller.onPeriodFail(30, 5));
  EXPECT_EQ(peer.acceptCount(), 0);
  locator.clear();
}

}  // namespace
}  // namespace plc_test
