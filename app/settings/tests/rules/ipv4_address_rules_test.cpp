#include "settings/ipv4_address_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using ipv4_address_rules::AddressProblem;
using nlohmann::ordered_json;

TEST(Ipv4AddressRules, DottedTextChecks) {
  struct Case {
    const char *text;
    bool address;
    bool mask;
    bool gateway;
  };
  const Case cases[] = {
      {"192.168.1.10", true, false, true},    {"255.255.255.0", true, true, true},
      {"0.0.0.0", true, true, true},          {"255.255.255.255", true, true, true},
      {"255.255.128.0", true, true, true},    {"255.0.255.0", true, false, true},
      {"255.255.255.254", true, true, true},  {"0.255.255.255", true, false, true},
      {"192.168.1.", false, false, false},    {"192.168.1", false, false, false},
      {"255.255.255", false, false, false},   {"255.255..0", false, false, false},
      {"192.168.1.256", false, false, false}, {"", false, false, false},
      {"1.2.3.4.5", false, false, false},     {"a.b.c.d", false, false, false},
      {" 1.2.3.4", false, false, false},      {"1.2.3.+4", false, false, false},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ipv4_address_rules::isCompleteIpv4Address(text), c.address) << c.text;
    EXPECT_EQ(ipv4_address_rules::isValidsubnetMask(text), c.mask) << c.text;
    EXPECT_EQ(ipv4_address_rules::isValidGateway(text), c.gateway) << c.text;
  }
}

TEST(Ipv4AddressRules, TheFirstFailureOfAStaticSetWins) {
  const AddressProblem badAddress{"0x0031", "DEF_LANG_INVALID_IP"};
  const AddressProblem badMask{"0x0032", "invalid_subnetMask"};
  const AddressProblem badGateway{"0x0033", "invalid_defualtGateway"};
  struct Case {
    const char *address, *mask, *gateway;
    std::optional<AddressProblem> problem;
  };
  const Case cases[] = {
      {"192.168.1.20", "255.255.255.0", "192.168.1.1", std::nullopt},
      {"192.168.1.20", "", "", std::nullopt},
      {"", "255.255.255.0", "192.168.1.1", badAddress},
      {"192.168.1.", "255.0.255.0", "x", badAddress},
      {"192.168.1.20", "255.0.255.0", "x", badMask},
      {"192.168.1.20", "255.255.255.0", "192.168..1", badGateway},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(
        ipv4_address_rules::staticAddressProblem(QString::fromLatin1(c.address), QString::fromLatin1(c.mask),
                                                 QString::fromLatin1(c.gateway)),
        c.problem)
        << c.address << " " << c.mask << " " << c.gateway;
  }
}

TEST(Ipv4AddressRules, PendingKeysAreCheckedOnlyForAStaticAddress) {
  const ordered_json reported{{"isIpv4Dhcp", false},
                              {"ipv4Addr", "192.168.1.10"},
                              {"ipv4Mask", "255.255.255.0"},
                              {"ipv4Gateway", "192.168.1.1"}};
  // Nothing of IPv4 pending: nothing to check, even with a broken report.
  EXPECT_EQ(ipv4_address_rules::pendingIpv4Problem(ordered_json{{"networkPort", 9200}},
                                                   ordered_json{{"ipv4Addr", "1.2."}}),
            std::nullopt);
  // A half-typed address with DHCP off.
  ordered_json pending = reported;
  pending["ipv4Addr"] = "192.168.1.";
  EXPECT_EQ(ipv4_address_rules::pendingIpv4Problem(pending, reported)->tipCode, std::string("0x0031"));
  // The same with DHCP switched on is the printer's business.
  pending["isIpv4Dhcp"] = true;
  EXPECT_EQ(ipv4_address_rules::pendingIpv4Problem(pending, reported), std::nullopt);
  // A pending mask alone is checked together with the reported address.
  EXPECT_EQ(
      ipv4_address_rules::pendingIpv4Problem(ordered_json{{"ipv4Mask", "255.0.255.0"}}, reported)->tipCode,
      std::string("0x0032"));
  EXPECT_EQ(ipv4_address_rules::pendingIpv4Problem(ordered_json{{"ipv4Addr", "192.168.1.20"}}, reported),
            std::nullopt);
}

}  // namespace
