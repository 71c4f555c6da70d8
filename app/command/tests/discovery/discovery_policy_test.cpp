/*
 * Checks the parts of the printer search that need no socket: IPv4 parsing, the choice of
 * broadcast addresses, the reading of network answers and the reading of the USB list. Both
 * readers produce the same Printer records, with the text "nothing" standing for some values the
 * source did not give. A bad network answer yields no printer, while a bad USB entry throws.
 */
#include "command/discovery_network_policy.h"
#include "command/discovery_usb_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using PrinterDiscoveryNetworkPolicy::_parseIpv4;
using PrinterDiscoveryNetworkPolicy::broadcastTargetsFor;
using PrinterDiscoveryNetworkPolicy::parseAnswer;

TEST(DiscoveryIpv4, AcceptsOnlyFourPlainNumbersUpTo255) {
  EXPECT_EQ(_parseIpv4("10.0.0.1"), (std::array<int, 4>{10, 0, 0, 1}));
  EXPECT_EQ(_parseIpv4("255.255.255.0"), (std::array<int, 4>{255, 255, 255, 0}));
  // Leading zeros, signs, empty parts and trailing spaces are refused, not only values above 255.
  for (const char *bad : {"10.01.0.1", "10.0.0", "10.0.0.1.5", "10.0.0.256", "10..0.1", "10.0.0.-1",
                          "10.0.0.+1", "a.b.c.d", "", "10.0.0.1 "}) {
    EXPECT_FALSE(_parseIpv4(bad)) << bad;
  }
}

TEST(DiscoveryBroadcastTargets, OnePerPrivateSlash24) {
  struct Case {
    QStringList addresses;
    QStringList targets;
  };
  const std::vector<Case> cases{
      {{"192.168.5.20"}, {"255.255.255.255", "192.168.5.255"}},
      {{"172.32.0.9", "11.0.0.1", "fe80::1"}, {"255.255.255.255"}},
      {{"172.16.0.9"}, {"255.255.255.255", "172.16.0.255"}},
      {{"172.31.4.4", "10.1.2.3", "10.1.2.99"}, {"255.255.255.255", "172.31.4.255", "10.1.2.255"}},
      {{"192.169.0.1", "192.168.00.1"}, {"255.255.255.255"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(broadcastTargetsFor({DiscoveryInterface{"eth0", 2, c.addresses}}), c.targets)
        << c.addresses.join(',').toStdString();
  }
}

TEST(DiscoveryAnswer, FieldsByCount) {
  struct Case {
    QByteArray text;
    QString name, driverName, model, uid, wifiIP;
  };
  const QString none = QStringLiteral("nothing");
  // The number of fields between semicolons decides the layout. Eight give name, model and uid;
  // nine add the driver name before the model; ten add the Wi-Fi address after the uid. With
  // eleven only the name is taken. Surrounding white space does not count.
  const std::vector<Case> cases{
      {"#ZantorDiscovery;response;1;10.0.0.9;P8;QV-420;U8;#End\n", "P8", none, "QV-420", "U8", ""},
      {"  #ZantorDiscovery;response;1;x;P9;ZANTOR QV-420;QV-420;U9;#End\n ", "P9", "ZANTOR QV-420", "QV-420",
       "U9", ""},
      {"#ZantorDiscovery;response;1;x;P10;D;M;U10;192.168.1.7;#End\n", "P10", "D", "M", "U10", "192.168.1.7"},
      {"#ZantorDiscovery;response;1;x;P11;D;M;U;W;extra;#End\n", "P11", none, none, none, ""},
  };
  for (const Case &c : cases) {
    const auto printer = parseAnswer(c.text, QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(printer) << c.text.toStdString();
    EXPECT_EQ(printer->IP, QStringLiteral("127.0.0.9"));  // the source, never the field
    EXPECT_EQ(printer->name, c.name);
    EXPECT_EQ(printer->driverName, c.driverName);
    EXPECT_EQ(printer->model, c.model);
    EXPECT_EQ(printer->uid, c.uid);
    EXPECT_EQ(printer->wifiIP, c.wifiIP);
  }
  EXPECT_FALSE(parseAnswer("#ZantorDiscovery;response;1;x;P;M;#End", "1.1.1.1"));  // 7 fields
  // Nine fields would be a valid count, so it is the word "request" that rules this out.
  EXPECT_FALSE(parseAnswer("#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;#End\n", "1.1.1.1"));
  EXPECT_FALSE(parseAnswer("\xff\xfe garbage", "1.1.1.1"));
}

TEST(DiscoveryUsbList, EntriesBecomePrintersOncePerPort) {
  QList<Printer> list;
  sdk_func::appendUsbPrinters(
      "ZANTOR QV-420:USB002:QV42000000AB;UnknownPrinter:USB003:X1;ZANTOR QV-420:USB002:OTHER;", list);
  // The third entry repeats port USB002 and is dropped despite its different uid: the first entry
  // for a port wins.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].name, QStringLiteral("ZANTOR QV-420"));
  EXPECT_EQ(list[0].driverName, QStringLiteral("ZANTOR QV-420"));
  EXPECT_EQ(list[0].model, QStringLiteral("QV-420"));
  EXPECT_EQ(list[0].uid, QStringLiteral("QV42000000AB"));
  EXPECT_EQ(list[0].usbport, 2);
  EXPECT_EQ(list[0].IP, QStringLiteral("nothing"));
  EXPECT_EQ(list[1].name, QStringLiteral("UnknownPrinter"));
  EXPECT_EQ(list[1].model, QStringLiteral("UnknownPrinter"));
  EXPECT_EQ(list[1].driverName, QStringLiteral("nothing"));
  EXPECT_EQ(list[1].usbport, 3);

  QList<Printer> empty;
  sdk_func::appendUsbPrinters("", empty);
  EXPECT_TRUE(empty.isEmpty());
}

// Entries are appended as they are read, so a caller that catches the exception still holds the
// earlier printers. The bad entries lack a field, have too short a port, or have letters for its
// number.
TEST(DiscoveryUsbList, MalformedEntryThrowsAndKeepsTheEntriesBeforeIt) {
  for (const char *bad : {"A:USB001:u1;B:USB002;", "A:USB001:u1;B:USB2:u;", "A:USB001:u1;B:USBxyz:u;"}) {
    QList<Printer> list;
    EXPECT_THROW(sdk_func::appendUsbPrinters(bad, list), std::invalid_argument) << bad;
    ASSERT_EQ(list.size(), 1) << bad;
    EXPECT_EQ(list[0].usbport, 1);
  }
}

}  // namespace
