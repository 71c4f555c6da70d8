// Which address of a phone entry is its status-port target, and which entry a status
// report belongs to.
#include "mobile/status_port_policies.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

TEST(StatusPortPolicies, AddressShapes) {
  const std::vector<std::pair<const char *, bool>> cases = {
      {"999.1.1.1", true},  {"192.168.1.20", true}, {"192.168.1", false}, {"fe80::1", true},
      {"fe80::g1", false},  {"1.2.3", false},       {"0", false},         {"", false},
      {" 10.0.0.1", false}, {"Bluetooth", false},   {"Unknown", false},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(StatusPortTargetPolicy::looksLikeIp(QString::fromUtf8(text)), expected) << text;
  }
}

TEST(StatusPortPolicies, ResolvedTargets) {
  // A caption holding an address wins over IP; "BLE : x" and "N/A" hold none, so IP is used. The
  // entry's connection type does not matter here, and the result is empty when no field fits.
  const std::vector<std::pair<json, const char *>> cases = {
      {{{"connectType", 2}, {"connection", "BLE : x"}, {"IP", " 192.168.1.20 "}}, "192.168.1.20"},
      {{{"connection", "IP : 10.0.0.5"}, {"IP", "10.0.0.9"}}, "10.0.0.5"},
      {{{"connection", "N/A"}, {"IP", "10.0.0.9"}}, "10.0.0.9"},
      {json::object(), ""},
      {{{"IP", "nothing"}}, ""},
  };
  for (const auto &[entry, expected] : cases) {
    EXPECT_EQ(StatusPortTargetPolicy::resolveIp(entry), QString::fromUtf8(expected)) << entry.dump();
  }
}

TEST(StatusPortPolicies, ReportsFindTheFirstNetworkEntryOfTheAddress) {
  QList<json> list = {
      {{"connectType", 2}, {"IP", "10.0.0.5"}, {"name", "ble"}},
      {{"connection", "IP : 10.0.0.5"}, {"name", "first"}},
      {{"IP", "10.0.0.5"}, {"name", "second"}},
      {{"connection", "N/A"}, {"IP", " 10.0.0.7 "}, {"name", "by IP"}},
  };
  // Entry 0 has the address but is Bluetooth and is passed over; 1 and 2 both match, and the first
  // wins.
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(list, QStringLiteral(" 10.0.0.5 ")), 1);
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(list, QStringLiteral("10.0.0.7")), 3);
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(list, QStringLiteral("0")), -1);
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(list, QString()), -1);
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(list, QStringLiteral("10.0.0.8")), -1);
  QList<json> onlyBle = {list[0]};
  EXPECT_EQ(PrinterStatusReportPolicy::indexOfReportingPrinter(onlyBle, QStringLiteral("10.0.0.5")), -1);

  // An empty status is refused and writes nothing, so it cannot blank an earlier one.
  EXPECT_FALSE(PrinterStatusReportPolicy::applyStatusReport(list, QStringLiteral("10.0.0.5"), QString()));
  EXPECT_FALSE(list[1].contains("currentStatus"));
  EXPECT_TRUE(PrinterStatusReportPolicy::applyStatusReport(list, QStringLiteral("10.0.0.5"),
                                                           QStringLiteral("Connection lost")));
  EXPECT_EQ(list[1]["currentStatus"], "Connection lost");
  EXPECT_EQ(list[1]["lastStatus"], "Connection lost");
  EXPECT_EQ(list[1]["reportedStatusCode"], 3003);
  EXPECT_EQ(list[1]["errorCode"], 0);
  // Only the entry found is changed, although entries 0 and 2 carry the same address.
  EXPECT_FALSE(list[2].contains("currentStatus"));
  EXPECT_FALSE(list[0].contains("currentStatus"));
}

}  // namespace
