// The identity and address rules of phone printer entries, and the moves between the
// connected and available lists.
#include "mobile/printer_connection_state.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;
using PCS = PrinterConnectionState;

// Checks how a phone printer entry, a loose JSON object, is reduced to an identity key and an
// address, and how entries move between the available and connected lists. The key's prefix
// follows connectType (net, ble or usb, with network for a missing type), and its rest is the
// first usable identifier in a fixed order. Comparing two entries as one physical printer is a
// separate rule, which can match across connection types. The list functions change the lists
// passed to them, so each step of a list test builds on what the steps before it left.
TEST(PrinterEntryIdentity, KeysAndAddressesOfEntries) {
  // Key and address are checked on the same entry because they can come from different fields: a
  // uid may settle the key while the address stays "Unknown".
  struct Case {
    const char *what;
    json entry;
    const char *key;
    const char *address;
  };
  // For Bluetooth the order is physical id, serial, uid, then MAC. The caption "BLE : AA:BB" is
  // too short for a MAC, so that entry falls through to its transport id x1, upper-cased to X1.
  // For network entries a bare "IP :" is a placeholder and the other address fields are tried,
  // whereas an empty caption counts as given and ends the search. A USB uid wins over name and
  // port, and a port reads the same as text or as a number.
  const std::vector<Case> cases = {
      {"no connectType is network, uid trimmed", {{"uid", " A1 "}}, "net_uid_A1", "Unknown"},
      {"caption with address", {{"connection", "IP : 10.0.0.5"}}, "net_ip_10.0.0.5", "10.0.0.5"},
      {"placeholder caption falls to wifiIP",
       {{"connection", "IP :"}, {"wifiIP", "192.168.1.9"}},
       "net_ip_192.168.1.9",
       "192.168.1.9"},
      {"placeholder with trailing blank falls to IP",
       {{"connection", "IP : "}, {"IP", " 10.0.0.9 "}},
       "net_ip_10.0.0.9",
       "10.0.0.9"},
      {"nothing", json::object(), "", "Unknown"},
      {"an empty caption wins over IP and wifiIP",
       {{"connection", ""}, {"wifiIP", "192.168.1.9"}, {"IP", "10.0.0.1"}},
       "",
       ""},
      {"BLE with a caption",
       {{"connectType", 2}, {"connection", "BLE : AA:BB"}, {"bleTransportId", "x1"}},
       "ble_id_X1",
       "Bluetooth"},
      {"BLE physical id first",
       {{"connectType", 2}, {"blePhysicalId", " ab12 "}, {"deviceSN", "SN1"}, {"uid", "U"}},
       "ble_physical_AB12",
       "Unknown"},
      {"BLE serial before uid",
       {{"connectType", 2}, {"deviceSN", " SN1 "}, {"uid", "U"}},
       "ble_sn_SN1",
       "Unknown"},
      {"BLE uid before MAC",
       {{"connectType", 2}, {"uid", "U7"}, {"bleMac", "a1b2c3d4e5f6"}},
       "ble_uid_U7",
       "Unknown"},
      {"BLE only bleMac",
       {{"connectType", 2}, {"bleMac", "a1b2c3d4e5f6"}},
       "ble_mac_A1:B2:C3:D4:E5:F6",
       "Unknown"},
      {"BLE MAC from a BLUETOOTH caption",
       {{"connectType", 2}, {"connection", "bluetooth aa-bb-cc-dd-ee-ff"}},
       "ble_mac_AA:BB:CC:DD:EE:FF",
       "Bluetooth"},
      {"BLE only bleTransportId",
       {{"connectType", 2}, {"bleTransportId", "ab:cd"}},
       "ble_id_AB:CD",
       "Unknown"},
      {"BLE id from IP", {{"connectType", 2}, {"IP", " ff:01 "}}, "ble_id_FF:01", "ff01"},
      {"BLE nothing", {{"connectType", 2}}, "", "Unknown"},
      {"USB name and port", {{"connectType", 0}, {"name", "P1"}, {"usbport", " 2 "}}, "usb_P1_2", "Unknown"},
      {"USB numeric port", {{"connectType", 0}, {"name", "P1"}, {"usbport", 3}}, "usb_P1_3", "Unknown"},
      {"USB nothing", {{"connectType", 0}}, "usb_null_", "Unknown"},
      {"USB uid", {{"connectType", 0}, {"uid", "U1"}, {"name", "P1"}}, "usb_uid_U1", "Unknown"},
      {"caption with an IPv4 and a port",
       {{"connection", "IP : 10.0.0.5:9001"}},
       "net_ip_10.0.0.59001",
       "10.0.0.59001"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PCS::_connectionKey(c.entry), QString::fromUtf8(c.key)) << c.what;
    EXPECT_EQ(PCS::getPrinterIP(c.entry), QString::fromUtf8(c.address)) << c.what;
  }
}

TEST(PrinterEntryIdentity, MacSpellings) {
  // A MAC needs twelve hex digits, with colons, dashes or nothing between them, and comes out
  // upper-case with colons. In " mac=aa:bb:cc:dd:ee:ff; " the letters a and c of the label are hex
  // digits too, but must not enter the result. Too few digits, an empty text and a JSON null give
  // no value rather than an error.
  const std::vector<std::pair<json, std::optional<QString>>> cases = {
      {"aa-bb-cc-dd-ee-ff", QStringLiteral("AA:BB:CC:DD:EE:FF")},
      {"aabbccddeeff", QStringLiteral("AA:BB:CC:DD:EE:FF")},
      {" mac=aa:bb:cc:dd:ee:ff; ", QStringLiteral("AA:BB:CC:DD:EE:FF")},
      {"a1b2c3", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto &[value, expected] : cases) {
    EXPECT_EQ(PCS::_normalizeMac(value), expected) << value.dump();
  }
}

TEST(PrinterEntryIdentity, CanonicalBleNames) {
  // The two entries differ in case, in blanks and in the field that holds the name, but share the
  // six hex digits before "-LE". Both reduce to PRINTER-00A1B2: trimmed, upper-cased and without
  // the suffix.
  const json lower = {{"connectType", 2}, {"name", "printer-00A1B2-LE"}};
  const json upper = {{"connectType", 2}, {"advertisedName", " PRINTER-00a1b2-le "}};
  EXPECT_EQ(PCS::_canonicalBleNameKey(lower), QStringLiteral("PRINTER-00A1B2"));
  EXPECT_EQ(PCS::_canonicalBleNameKey(upper), QStringLiteral("PRINTER-00A1B2"));
  // The rule applies to Bluetooth entries; without a connectType the same name yields no key.
  EXPECT_EQ(PCS::_canonicalBleNameKey({{"name", "printer-00A1B2-LE"}}), QString()) << "network entry";
  // Four hex digits instead of six: the name is not taken as identifying a printer.
  EXPECT_EQ(PCS::_canonicalBleNameKey({{"connectType", 2}, {"name", "printer-00A1-LE"}}), QString());
  // advertisedName before localName before name
  EXPECT_EQ(
      PCS::_canonicalBleNameKey({{"connectType", 2}, {"localName", "b-111111-LE"}, {"name", "c-222222-LE"}}),
      QStringLiteral("B-111111"));
  // No id, serial or MAC is shared here, so the canonical name alone makes them the same printer.
  EXPECT_TRUE(PCS::_samePhysicalPrinter(lower, upper));
}

TEST(PrinterEntryIdentity, SamePhysicalPrinterLooksOnlyAtTheFirstEntrysEvidence) {
  const json bare = {{"connectType", 2}};
  const json withSn = {{"connectType", 2}, {"deviceSN", "SN9"}};
  // An entry with nothing to identify it matches no other, whichever side it stands on.
  EXPECT_FALSE(PCS::_samePhysicalPrinter(bare, withSn));
  EXPECT_FALSE(PCS::_samePhysicalPrinter(withSn, bare));
  // The second entry has no connectType and would count as a network one; an equal serial,
  // trimmed, is enough all the same.
  EXPECT_TRUE(PCS::_samePhysicalPrinter(withSn, {{"deviceSN", " SN9 "}}));
  EXPECT_TRUE(PCS::_samePhysicalPrinter({{"blePhysicalId", "ab"}}, {{"blePhysicalId", " AB "}}));
  // One uid seen over the network and over Bluetooth is one printer, although the connection keys
  // differ in prefix.
  EXPECT_TRUE(
      PCS::_samePhysicalPrinter({{"uid", "U1"}, {"connectType", 1}}, {{"uid", "U1"}, {"connectType", 2}}));
  // Two empty uids are missing evidence, not equal evidence; otherwise all printers without a uid
  // would merge into one.
  EXPECT_FALSE(PCS::_samePhysicalPrinter({{"uid", ""}}, {{"uid", ""}}));
}

// Two network printers and one list fixture.
class PrinterEntryLists : public ::testing::Test {
 protected:
  // Without a connectType these count as network printers known by their uid, so a has the key
  // net_uid_A.
  json a = {{"uid", "A"}, {"name", "A"}};
  json b = {{"uid", "B"}, {"name", "B"}};
  json c = {{"uid", "C"}, {"name", "C"}};
  QList<json> available;
  QList<json> connected;
};

TEST_F(PrinterEntryLists, AddConnectedOfANewPrinterDemotesTheOthersAndAppendsItAsPrimary) {
  available = {b, c};
  // a was not in the available list; adding it succeeds regardless.
  EXPECT_TRUE(PCS::addConnected(available, connected, a));
  EXPECT_TRUE(PCS::addConnected(available, connected, b));
  ASSERT_EQ(connected.size(), 2);
  // The primary mark is the text "true" or "false", not a JSON boolean, so a comparison with a
  // bool would fail.
  EXPECT_EQ(connected[0]["isPrimary"], "false");
  EXPECT_EQ(connected[0]["connectionState"], "last_used");
  EXPECT_EQ(connected[1]["uid"], "B");
  EXPECT_EQ(connected[1]["isPrimary"], "true");
  EXPECT_EQ(connected[1]["connectionState"], "connected");
  ASSERT_EQ(available.size(), 1) << "b left the available list";
  EXPECT_EQ(available[0]["uid"], "C");
}

TEST_F(PrinterEntryLists, AddConnectedOfAKnownPrinterMergesKeepsItsPrimaryMarkAndDemotesNobody) {
  PCS::addConnected(available, connected, a);
  PCS::addConnected(available, connected, b);  // b primary, a last_used
  json again = b;
  // The incoming copy claims not to be primary and carries a new serial. The serial is merged in,
  // but the mark stays with the stored entry, so a reconnect cannot take it away.
  again["isPrimary"] = "false";
  again["deviceSN"] = "SN-B";
  PCS::addConnected(available, connected, again);
  ASSERT_EQ(connected.size(), 2);
  EXPECT_EQ(connected[1]["isPrimary"], "true");
  EXPECT_EQ(connected[1]["deviceSN"], "SN-B");
  EXPECT_EQ(connected[1]["connectionState"], "connected");
  EXPECT_EQ(connected[0]["connectionState"], "last_used");

  // a, not primary, reconnected: connected again, still not primary, b untouched
  PCS::addConnected(available, connected, a);
  // Connected and primary are separate: a is connected again while b remains the one primary
  // printer.
  EXPECT_EQ(connected[0]["connectionState"], "connected");
  EXPECT_EQ(connected[0]["isPrimary"], "false");
  EXPECT_EQ(connected[1]["isPrimary"], "true");
}

TEST_F(PrinterEntryLists, MarkDisconnectedAndRelease) {
  PCS::addConnected(available, connected, a);
  EXPECT_TRUE(PCS::markDisconnected(connected, a, QStringLiteral("last_used")));
  EXPECT_EQ(connected[0]["isPrimary"], "true") << "last_used keeps the primary mark";
  // Without a state argument the entry becomes needs_reconnect and loses its primary mark, unlike
  // last_used above.
  EXPECT_TRUE(PCS::markDisconnected(connected, a));
  EXPECT_EQ(connected[0]["connectionState"], "needs_reconnect");
  EXPECT_EQ(connected[0]["isPrimary"], "false");
  EXPECT_FALSE(PCS::markDisconnected(connected, c));

  // Releasing a printer that is not connected returns false and leaves both lists as they were.
  EXPECT_FALSE(PCS::releaseToAvailable(available, connected, c));
  EXPECT_EQ(connected.size(), 1);
  EXPECT_TRUE(available.isEmpty());

  available = {b, json{{"uid", "A"}, {"name", "stale A"}}};
  EXPECT_TRUE(PCS::releaseToAvailable(available, connected, a));
  EXPECT_TRUE(connected.isEmpty());
  ASSERT_EQ(available.size(), 2) << "the stale copy of a is replaced";
  // The released entry goes to the front with the data of the connected copy, so "A" replaces
  // "stale A" and b moves to second place.
  EXPECT_EQ(available[0]["name"], "A");
  // Releasing sets the state anew: the needs_reconnect from the step above does not travel along.
  EXPECT_EQ(available[0]["connectionState"], "last_used");
  EXPECT_EQ(available[0]["isPrimary"], "false");
  EXPECT_EQ(available[1]["uid"], "B");
}

TEST(PrinterEntryIdentity, ActiveConnection) {
  const json a = {{"uid", "A"}};
  // Three things must hold together: equal keys, a key that is not empty, and true as the last
  // argument. Without the second, two entries lacking any identity would count as the active
  // connection.
  EXPECT_TRUE(PCS::isActiveConnection(QStringLiteral("net_uid_A"), a, true));
  EXPECT_FALSE(PCS::isActiveConnection(QStringLiteral("net_uid_A"), a, false));
  EXPECT_FALSE(PCS::isActiveConnection(QString(), json::object(), true)) << "two empty keys";
  EXPECT_FALSE(PCS::isActiveConnection(QStringLiteral("net_uid_B"), a, true));
}

}  // namespace
