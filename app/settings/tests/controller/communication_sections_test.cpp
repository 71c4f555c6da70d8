#include "support/settings_fixture.h"

#include "testing/log_capture.h"

namespace {

using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

class CommunicationSections : public ::testing::Test, protected SettingsControllerFixture {
 protected:
  void readBack(const ordered_json &properties, const ordered_json &series = seriesWithModules(),
                const ordered_json &info = ordered_json{{"MACAddress", "00:1a:2b:3c:4d:5e"}}) {
    globals::allProperty = properties;
    globals::allInfo = info;
    globals::printerSeries = series;
    controller->initStatus();
    finish(controller->setValues());
  }
  static ordered_json seriesWithModules() {
    return ordered_json{{"printerSeries", 0}, {"wifiModel", "W1"}, {"btModel", "B1"}};
  }
  // A printer with a static IPv4 address, IPv6 by hand, serial and I/O settings, a
  // hotspot and Bluetooth.
  static ordered_json communicationReport() {
    return ordered_json{{"uartBaudrate", 3},
                        {"uartDataBits", 1},
                        {"uartParity", 2},
                        {"uartStopBits", 0},
                        {"uartFlowControl", 1},
                        {"startPrintPinOutMode", 1},
                        {"endOfPrintPinOutMode", 3},
                        {"isEnableGeneralIO", false},
                        {"networkPort", 9100},
                        {"isIpv4Dhcp", false},
                        {"ipv4Addr", "192.168.1.10"},
                        {"deviceName", "Label-01"},
                        {"ipv4Mask", "255.255.255.0"},
                        {"ipv4Gateway", "192.168.1.1"},
                        {"domainName", "office.local."},
                        {"ipv6Addr", "fe80::1"},
                        {"isIpv6Dhcp", false},
                        {"ipv6DnsMode", 0},
                        {"ipv6PrefixLength", 64},
                        {"ipv6Gateway", "fe80::fe"},
                        {"ipv6PreferredDns", "2001:db8::53"},
                        {"ipv6AlternateDns", "2001:db8::54"},
                        {"wlanSwitch", false},
                        {"APSwitch", true},
                        {"APBand", 0},
                        {"APSecurity", 2},
                        {"APPassword", "secret12"},
                        {"APIpv4Addr", "192.168.4.1"},
                        {"APPort", 9100},
                        {"btSwitch", true}};
  }
  LogCapture log;
};

TEST_F(CommunicationSections, RefillTakesTheReportedValuesAsCurrentAndBaseline) {
  readBack(communicationReport());
  const auto &c = *controller;
  EXPECT_EQ(c.baudRateItem, 3);
  EXPECT_EQ(c.parityItem, 2);
  EXPECT_EQ(c.flowControlItem, 1);
  EXPECT_EQ(c.old_baudRateItem, 3);
  EXPECT_EQ(c.startPrintItem, 1);
  EXPECT_EQ(c.endPrintItem, 3);
  EXPECT_FALSE(c.startVisible_GeneralIO);
  EXPECT_EQ(c.IPV4, QStringLiteral("192.168.1.10"));
  EXPECT_EQ(c.old_IPV4, QStringLiteral("192.168.1.10"));
  EXPECT_EQ(c.deviceName, QStringLiteral("Label-01"));
  EXPECT_EQ(c.domain, QStringLiteral("office.local"));
  EXPECT_EQ(c.ethernetMACAddress, QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_FALSE(c.IPV6DnsMode_bool);
  EXPECT_EQ(c.wirelessSwitch, true);
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{true, false}));
  EXPECT_EQ(c.securityItem, 2);
  EXPECT_EQ(c.old_APPassword, QStringLiteral("secret12"));
  EXPECT_TRUE(c.blue_switch);
  EXPECT_FALSE(c.bluetoothEnable);
  EXPECT_FALSE(c.wirelessEnable);
  // The fields show what was read.
  auto &m = *controller;
  EXPECT_EQ(m.IPV4Controller().text(), QStringLiteral("192.168.1.10"));
  EXPECT_EQ(m.PortController().text(), QStringLiteral("9100"));
  EXPECT_EQ(m.ipv6PrefixLengthC().text(), QStringLiteral("64"));
  EXPECT_EQ(m.pwdController().text(), QStringLiteral("secret12"));
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(c.hasUnsentEthernetEdits());
}

TEST_F(CommunicationSections, OnlyTheNumberZeroReadsAsManualIpv6Dns) {
  const std::pair<ordered_json, bool> cases[] = {{0, false}, {0.0, false},  {1, true},
                                                 {2, true},  {false, true}, {"0", true}};
  for (const auto &[mode, automatic] : cases) {
    ordered_json report = communicationReport();
    report["ipv6DnsMode"] = mode;
    readBack(report);
    EXPECT_EQ(controller->IPV6DnsMode_bool, automatic) << mode.dump();
  }
}

TEST_F(CommunicationSections, WrongTypesEndTheRefill) {
  const std::pair<const char *, ordered_json> bad[] = {
      {"uartBaudrate", "3"},  {"endOfPrintPinOutMode", 1.5}, {"isEnableGeneralIO", 1}, {"isIpv4Dhcp", 0},
      {"ipv4Addr", 19216811}, {"ipv6PrefixLength", "64"},    {"btSwitch", "on"}};
  for (const auto &[key, value] : bad) {
    ordered_json report = communicationReport();
    report[key] = value;
    globals::allProperty = report;
    controller->initStatus();
    EXPECT_THROW(finish(controller->setValues()), std::invalid_argument) << key;
  }
}

TEST_F(CommunicationSections, EditingTheIpv4AddressSendsTheWholeIpv4GroupAsReported) {
  readBack(ordered_json{{"isIpv4Dhcp", false},
                        {"ipv4Addr", "192.168.1.10"},
                        {"ipv4Mask", "255.255.255.0"},
                        {"ipv4Gateway", "192.168.1.1"},
                        {"networkPort", 9100},
                        {"deviceName", "Label-01"}});
  auto &c = *controller;
  c.update_IPV4(QStringLiteral("192.168.1.20"));
  EXPECT_EQ(globals::setProperty.dump(), ordered_json({{"isIpv4Dhcp", false},
                                                       {"ipv4Addr", "192.168.1.20"},
                                                       {"ipv4Mask", "255.255.255.0"},
                                                       {"ipv4Gateway", "192.168.1.1"}})
                                             .dump());
  EXPECT_TRUE(c.ipSettingsEdited);
  EXPECT_TRUE(c.changed_Ethernet);
  EXPECT_EQ(c.changedSectionCount, 1);
  // The link side sees the address about to change.
  EXPECT_TRUE(c.hasUnsentEthernetEdits());
  EXPECT_EQ(c.ethernetEdited().ipv4Address, QStringLiteral("192.168.1.20"));
  EXPECT_EQ(c.ethernetReadBack().ipv4Address, QStringLiteral("192.168.1.10"));
  // A second field of the group counts once.
  c.update_subnetMask(QStringLiteral("255.255.0.0"));
  EXPECT_EQ(globals::setProperty["ipv4Mask"], "255.255.0.0");
  EXPECT_EQ(c.changedSectionCount, 1);

  c.update_subnetMask(QStringLiteral("255.255.255.0"));
  c.update_IPV4(QStringLiteral("192.168.1.10"));
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(c.ipSettingsEdited);
  EXPECT_FALSE(c.changed_Ethernet);
  EXPECT_EQ(c.changedSectionCount, 0);
  EXPECT_FALSE(c.hasUnsentEthernetEdits());
}

TEST_F(CommunicationSections, RevertingTheEthernetCardWithdrawsAllFifteenKeys) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_IPV4(QStringLiteral("192.168.1.20"));
  c.update_IPV6(QStringLiteral("fe80::2"));
  // Keys another writer left, e.g. a discarded import.
  for (const char *key : {"ipv4PreferredDns", "ipv4AlternateDns", "networkPort", "deviceName"}) {
    globals::setProperty[key] = "stale";
  }
  c.update_IPV6(QStringLiteral("fe80::1"));
  c.update_IPV4(QStringLiteral("192.168.1.10"));
  EXPECT_TRUE(globals::setProperty.empty()) << globals::setProperty.dump();
  EXPECT_EQ(c.changedSectionCount, 0);
}

TEST_F(CommunicationSections, PortAndNameTravelAlone) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_Port(9200);
  EXPECT_EQ(globals::setProperty.dump(), R"({"networkPort":9200})");
  EXPECT_FALSE(c.ipSettingsEdited);
  EXPECT_FALSE(c.hasUnsentEthernetEdits());
  c.update_deviceName(QStringLiteral("Label-02"));
  EXPECT_EQ(globals::setProperty.dump(), R"({"networkPort":9200,"deviceName":"Label-02"})");
  EXPECT_EQ(c.changedSectionCount, 1);
  c.update_Port(9100);
  EXPECT_EQ(globals::setProperty.dump(), R"({"deviceName":"Label-02"})");
}

TEST_F(CommunicationSections, TheIpv6DnsSwitchSendsTheIpv6GroupWithTheModeAsANumber) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_IPV6DnsMode_bool(true);
  EXPECT_EQ(globals::setProperty.dump(), ordered_json({{"isIpv6Dhcp", false},
                                                       {"ipv6DnsMode", 1},
                                                       {"ipv6Addr", "fe80::1"},
                                                       {"ipv6PrefixLength", 64},
                                                       {"ipv6Gateway", "fe80::fe"},
                                                       {"ipv6PreferredDns", "2001:db8::53"},
                                                       {"ipv6AlternateDns", "2001:db8::54"}})
                                             .dump());
  EXPECT_TRUE(c.ipSettingsEdited);
  // An IPv6 edit alone does not move the IPv4 address the reconnect dials.
  EXPECT_EQ(c.ethernetEdited().ipv4Address, c.ethernetReadBack().ipv4Address);
}

TEST_F(CommunicationSections, UnreportedKeysOfAGroupStayOut) {
  readBack(ordered_json{{"isIpv4Dhcp", true}, {"ipv4Addr", "10.0.0.5"}});
  controller->update_IPV4DHCP(false);
  EXPECT_EQ(globals::setProperty.dump(), R"({"isIpv4Dhcp":false,"ipv4Addr":"10.0.0.5"})");
}

TEST_F(CommunicationSections, SerialKeysArePendingOnlyWhereTheirSetterRan) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_baudRateItem(7);
  c.update_dataBitsItem(0);
  c.update_baudRateItem(3);
  EXPECT_EQ(globals::setProperty.dump(), R"({"uartBaudrate":3,"uartDataBits":0})");
  EXPECT_TRUE(c.changed_SerialPort);
  EXPECT_EQ(c.changedSectionCount, 1);
  c.update_dataBitsItem(1);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(c.changedSectionCount, 0);
}

TEST_F(CommunicationSections, GeneralIoOnAndOffAgainLeavesNothing) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_btns_GeneralIO(true);
  EXPECT_TRUE(c.startVisible_GeneralIO);
  EXPECT_EQ(globals::setProperty.dump(), R"({"isEnableGeneralIO":true})");
  c.update_startPrintItem(0);
  EXPECT_EQ(c.changedSectionCount, 1);
  c.update_startPrintItem(1);
  c.update_btns_GeneralIO(false);
  EXPECT_FALSE(c.startVisible_GeneralIO);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(c.changed_GeneralIO);
  EXPECT_EQ(c.changedSectionCount, 0);
}

TEST_F(CommunicationSections, AnUnknownBandIsKeptAndSentBackUnlessAButtonIsPressed) {
  ordered_json report = communicationReport();
  report["APBand"] = 2;
  readBack(report);
  auto &c = *controller;
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{false, false}));
  EXPECT_EQ(c.protocolIndex, 2);
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral(
                          "setValues: APBand=2 不是 0/1，不点亮频段按钮（整数原样保留写回，解析不出按 0）")),
            1);
  c.update_APPassword(QStringLiteral("secret123"));
  EXPECT_EQ(globals::setProperty.dump(), ordered_json({{"APSwitch", true},
                                                       {"APBand", 2},
                                                       {"APSecurity", 2},
                                                       {"APPassword", "secret123"},
                                                       {"APIpv4Addr", "192.168.4.1"},
                                                       {"APPort", 9100}})
                                             .dump());
  c.update_btns_WirelessHotspot(1);
  EXPECT_EQ(globals::setProperty["APBand"], 1);
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{false, true}));
  EXPECT_EQ(c.changedSectionCount, 1);
}

TEST_F(CommunicationSections, HotspotBandButtonsAndUnparseableValues) {
  ordered_json report = communicationReport();
  report["APBand"] = "x";
  report["APSecurity"] = " 1 ";
  report["APPort"] = "nine";
  readBack(report);
  auto &c = *controller;
  EXPECT_EQ(c.protocolIndex, 0);
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{false, false}));
  EXPECT_EQ(c.securityItem, 1);
  EXPECT_EQ(c.port_WirelessHotspot, 9100);
  // Pressing 2.4G lights it; an index outside the two leaves the band.
  c.update_btns_WirelessHotspot(0);
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{true, false}));
  EXPECT_TRUE(c.changed_WirelessHotspot);
  c.update_btns_WirelessHotspot(-1);
  EXPECT_EQ(c.btns_WirelessHotspot, (QList<bool>{false, false}));
  EXPECT_EQ(c.protocolIndex, 0);
  EXPECT_FALSE(c.changed_WirelessHotspot);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(CommunicationSections, WithoutWlanOrHotspotKeysTheLaterSectionsKeepTheirValues) {
  readBack(communicationReport());
  ASSERT_TRUE(controller->blue_switch);
  for (const char *missing : {"wlanSwitch", "APSwitch"}) {
    ordered_json report = communicationReport();
    report.erase(missing);
    report["btSwitch"] = false;
    readBack(report);
    const auto &c = *controller;
    EXPECT_FALSE(c.wirelessSwitch) << missing;
    EXPECT_EQ(c.APPassword, QString()) << missing;
    EXPECT_EQ(c.port_WirelessHotspot, 9100) << missing;
    EXPECT_TRUE(c.blue_switch) << missing;
  }
}

TEST_F(CommunicationSections, MissingModulesMakeTheirSwitchesInoperable) {
  readBack(communicationReport(), ordered_json{{"printerSeries", 0}});
  EXPECT_TRUE(controller->bluetoothEnable);
  EXPECT_TRUE(controller->wirelessEnable);
  readBack(communicationReport(), ordered_json{{"printerSeries", 0}, {"btModel", "B1"}});
  EXPECT_FALSE(controller->bluetoothEnable);
  EXPECT_TRUE(controller->wirelessEnable);
}

TEST_F(CommunicationSections, TheBluetoothSwitchFollowsTheCommonRule) {
  readBack(communicationReport());
  auto &c = *controller;
  c.update_blue_switch(false);
  EXPECT_EQ(globals::setProperty.dump(), R"({"btSwitch":false})");
  EXPECT_EQ(c.changedSectionCount, 1);
  c.update_blue_switch(true);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(c.changedSectionCount, 0);
}

TEST_F(CommunicationSections, ResetsLeaveTheDefaults) {
  readBack(communicationReport());
  controller->update_IPV4(QStringLiteral("192.168.1.20"));
  controller->init();
  const auto &c = *controller;
  EXPECT_EQ(c.IPV4, QString());
  EXPECT_EQ(c.Port, 9100);
  EXPECT_EQ(c.ipv6PrefixLength, 64);
  EXPECT_EQ(c.domain, QStringLiteral("N/A"));
  EXPECT_EQ(c.ethernetMACAddress, QStringLiteral("N/A"));
  EXPECT_FALSE(c.ipSettingsEdited);
  EXPECT_TRUE(c.bluetoothEnable);
  EXPECT_EQ(controller->IPV4Controller().text(), QString());
  EXPECT_FALSE(c.hasUnsentEthernetEdits());
  EXPECT_EQ(c.changedSectionCount, 0);
}

}  // namespace
