// The native BLE module's calls as the app turns them into events; the test plays
// the native side.
#include "mobile/feasy_ble.h"

#include <gtest/gtest.h>

namespace {

// Plays the native module by calling FeasyBle's entry point directly and checks which of its
// signals come out. The fixture subscribes to three signals for the length of one test, and the
// handlers append to one shared record, so a test makes its calls and then reads the lists. The
// handlers run directly in the emitting call, so what a call causes is already recorded when the
// test looks.
struct Recorded {
  QList<FeasyBleProgress> progress;
  QList<FeasyBleDevice> devices;
  QList<FeasyBleConnectionEvent> events;
};

class FeasyBleChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &ble = FeasyBle::instance();
    connections << QObject::connect(&ble, &FeasyBle::progressEvents,
                                    [this](const FeasyBleProgress &p) { got.progress << p; });
    connections << QObject::connect(&ble, &FeasyBle::scanResults,
                                    [this](const FeasyBleDevice &d) { got.devices << d; });
    connections << QObject::connect(&ble, &FeasyBle::connectionEvents,
                                    [this](const FeasyBleConnectionEvent &e) { got.events << e; });
  }
  // FeasyBle is a singleton that outlives the fixture, and the lambdas capture this without a
  // context object, so Qt would not drop them by itself. A later test's call would then write into
  // a destroyed fixture.
  void TearDown() override {
    for (const auto &c : connections) {
      QObject::disconnect(c);
    }
  }
  // An empty result means the call was taken or ignored; a text means its arguments could not be
  // read.
  std::optional<QString> call(const char *method, const QVariant &args) {
    return FeasyBle::instance()._handleNativeCall(QString::fromLatin1(method), args);
  }
  Recorded got;
  QList<QMetaObject::Connection> connections;
};

TEST_F(FeasyBleChannel, ScannedDevices) {
  struct Case {
    QVariantMap map;
    QString id, name;
    int rssi;
  };
  // A missing rssi reads as -127 and a fraction is cut toward zero (-60.7 gives -60). The keys
  // address and completeLocalName stand in for id and name, and a numeric id becomes text.
  const std::vector<Case> cases = {
      {{{"id", "D1"}, {"name", "P1"}}, "D1", "P1", -127},
      {{{"id", "D1"}, {"name", "P1"}, {"rssi", -60.7}}, "D1", "P1", -60},
      {{{"address", "AA:BB"}, {"completeLocalName", "PRINTER-00A1B2-LE"}},
       "AA:BB",
       "PRINTER-00A1B2-LE",
       -127},
      {{{"id", 5}, {"rssi", -40}}, "5", "", -40},
  };
  for (const Case &c : cases) {
    // The record lasts for the whole test, so it is emptied for the size check to count this case
    // alone.
    got.devices.clear();
    EXPECT_EQ(call("scanDevice", c.map), std::nullopt);
    ASSERT_EQ(got.devices.size(), 1);
    EXPECT_EQ(got.devices[0].id, c.id);
    EXPECT_EQ(got.devices[0].name, c.name);
    EXPECT_EQ(got.devices[0].rssi, c.rssi);
  }
}

TEST_F(FeasyBleChannel, Progress) {
  // A total of zero gives the fraction 0.0 even with done set, so nothing is divided by it.
  call("sendProgress", QVariantMap{{"address", "AA"}, {"sentBytes", 10}, {"totalBytes", 0}, {"done", true}});
  // 300 of 200 bytes would be 1.5 and is capped at 1.0, while percent is kept as sent.
  call("sendProgress", QVariantMap{{"sentBytes", 300}, {"totalBytes", 200}, {"percent", 150}});
  call("sendProgress", QVariantMap{{"sentBytes", 50}, {"totalBytes", 200}, {"done", "true"}});
  ASSERT_EQ(got.progress.size(), 3);
  EXPECT_EQ(got.progress[0].fraction(), 0.0);
  EXPECT_TRUE(got.progress[0].done);
  EXPECT_EQ(got.progress[1].fraction(), 1.0);
  EXPECT_EQ(got.progress[1].percent, 150.0);
  EXPECT_EQ(got.progress[2].fraction(), 0.25);
  EXPECT_FALSE(got.progress[2].done) << "a text is not the boolean true";
}

TEST_F(FeasyBleChannel, OnlyDisconnectsOfANamedDeviceAreEvents) {
  call("connectionState", QVariantMap{{"id", " D1 "}, {"state", "disconnected"}});
  call("connectionState", QVariantMap{{"id", "D1"}, {"state", "connected"}});
  call("connectionState", QVariantMap{{"id", "   "}, {"state", "disconnected"}});
  ASSERT_EQ(got.events.size(), 1);
  EXPECT_EQ(got.events[0].id, QStringLiteral("D1"));
}

TEST_F(FeasyBleChannel, OtherCallsChangeNothingAndBadNumbersAreErrors) {
  EXPECT_EQ(call("somethingElse", QVariantMap{{"id", "D1"}}), std::nullopt);
  EXPECT_EQ(call("scanDevice", QStringLiteral("not a map")), std::nullopt);
  // A number that cannot be read drops the whole call: an error comes back and no signal is
  // emitted, even though the id was good.
  EXPECT_NE(call("scanDevice", QVariantMap{{"id", "D1"}, {"rssi", "loud"}}), std::nullopt);
  EXPECT_NE(call("sendProgress", QVariantMap{{"totalBytes", "many"}}), std::nullopt);
  EXPECT_TRUE(got.devices.isEmpty());
  EXPECT_TRUE(got.progress.isEmpty());
  EXPECT_TRUE(got.events.isEmpty());
}

}  // namespace
