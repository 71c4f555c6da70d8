// The rules of the compatibility Bluetooth device list: which names are the maker's
// printers, their order, the signal bars, how scan batches fold into one entry per
// device, and the manual address's first text.
#include "mobile_settings/compat_ble_devices.h"

#include "link/globals_compat.h"
#include "platform/ble/ble_client.h"

#include <gtest/gtest.h>

namespace {

using compat_ble_devices::CompatBleDevice;

TEST(CompatBleDevices, OnlyNamesBeginningWithThePrefixAreTheMakersPrinters) {
  // Case and surrounding spaces do not matter, but the prefix must stand unbroken at the start:
  // letters before it or a hyphen inside it refuse the name, and so does an empty name.
  const QList<std::pair<QString, bool>> names{{QStringLiteral(" zantorbt-01 "), true},
                                              {QStringLiteral("ZANTORBT"), true},
                                              {QStringLiteral("MyZANTORBT"), false},
                                              {QStringLiteral("ZANTOR-BT"), false},
                                              {QString(), false}};
  for (const auto &[name, target] : names)
    EXPECT_EQ(compat_ble_devices::isTarget({QStringLiteral("ID"), name, -50}), target) << name.toStdString();
}

TEST(CompatBleDevices, SignalBarsFollowTheBands) {
  // The values sit on both sides of each band edge: -60 still gives 3 bars and -61 gives 2, -75
  // gives 2 and -76 gives 1.
  const QList<std::pair<int, int>> bands{{-40, 3}, {-60, 3}, {-61, 2}, {-75, 2}, {-76, 1}, {-127, 1}};
  for (const auto &[rssi, bars] : bands)
    EXPECT_EQ(compat_ble_devices::signalBars(rssi), bars) << rssi;
}

TEST(CompatBleDevices, TheDefaultGoesFirstThenTheStrongerSignal) {
  // The third entry has the strongest signal but no matching name, so a list of two shows that it
  // was filtered out and not merely sorted.
  const QList<CompatBleDevice> devices{{QStringLiteral("AA:01"), QStringLiteral("ZANTORBT-A"), -50},
                                       {QStringLiteral("aa:02"), QStringLiteral("ZANTORBT-B"), -80},
                                       {QStringLiteral("AA:03"), QStringLiteral("Phone"), -10}};
  // The default id is a global, so it is cleared before the first check and again at the end; a
  // value left behind could reorder the lists of later tests in the same process.
  globals::mobileCompatDefaultBleId.clear();
  QList<CompatBleDevice> shown = compat_ble_devices::shown(devices);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].id, QStringLiteral("AA:01"));
  globals::mobileCompatDefaultBleId = QStringLiteral("AA:02");  // ids compare in upper case
  // The default now puts the weaker device first, -80 ahead of -50.
  shown = compat_ble_devices::shown(devices);
  EXPECT_EQ(shown[0].id, QStringLiteral("aa:02"));
  globals::mobileCompatDefaultBleId.clear();
}

TEST(CompatBleDevices, BatchesFoldIntoOneEntryPerDeviceWithItsLatestSignal) {
  QList<CompatBleDevice> devices;
  // The entry with an empty id is dropped, which is why two devices and not three remain after
  // both batches.
  compat_ble_devices::mergeBatch(devices, {{QStringLiteral("AA:01"), QStringLiteral("ZANTORBT-A"), -70},
                                           {QStringLiteral(""), QStringLiteral("no id"), -20}});
  // The id aa:01 matches the stored AA:01 despite its case, so that entry's signal moves from -70
  // to -55, while AA:02 is appended although it has no name.
  compat_ble_devices::mergeBatch(
      devices, {{QStringLiteral("aa:01"), QString(), -55}, {QStringLiteral("AA:02"), QString(), -90}});
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].name, QStringLiteral("ZANTORBT-A"));  // an update without the name keeps it
  EXPECT_EQ(devices[0].rssi, -55);
  EXPECT_EQ(devices[1].id, QStringLiteral("AA:02"));
}

TEST(CompatBleDevices, TheManualAddressStartsFromTheDefaultElseTheFirstSaved) {
  const QList<QMap<QString, QString>> saved{{{QStringLiteral("id"), QStringLiteral("B")}},
                                            {{QStringLiteral("id"), QStringLiteral("C")}}};
  // A non-empty default wins over the saved list; with neither, the result is an empty text.
  EXPECT_EQ(compat_ble_devices::initialAddress(QStringLiteral("A"), saved), QStringLiteral("A"));
  EXPECT_EQ(compat_ble_devices::initialAddress(QString(), saved), QStringLiteral("B"));
  EXPECT_EQ(compat_ble_devices::initialAddress(QString(), {}), QString());
  // A carriage return and line feed together count as one break and give one space.
  EXPECT_EQ(compat_ble_devices::oneLine(QStringLiteral("a\nb\r\nc")), QStringLiteral("a b c"));
}

}  // namespace
