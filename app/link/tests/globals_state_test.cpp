/*
 * Checks the shared state behind the globals functions: disconnect marks that expire, the series
 * name chosen for a model, the address chosen for a printer entry, and the lookup of two
 * controllers in the service locator. The mark tests install a manual clock and empty the shared
 * map first, because the map outlives a single test. The model and target tests are tables run
 * through parameterized suites. The last test takes its registrations out of the shared locator
 * again before it ends.
 */
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "link/utility_controller_interface.h"

#include <gtest/gtest.h>

namespace {

TEST(DisconnectMarks, TheWindowIs30000MsWithBothEndsIncluded) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  globals::_intentionalDisconnectAtMs.clear();

  // Blanks around the address are trimmed both when a mark is set and when it is looked up, so all
  // three spellings here meet the same key.
  globals::noteIntentionalDisconnect(" 10.0.0.5 ");
  clock.advance(30000);
  EXPECT_TRUE(globals::hasIntentionalDisconnect("10.0.0.5"));
  EXPECT_TRUE(globals::hasIntentionalDisconnect("10.0.0.5  "));
  // 30001 ms after the mark it no longer counts, and the expired entry is gone from the map rather
  // than merely ignored.
  clock.advance(1);
  EXPECT_FALSE(globals::hasIntentionalDisconnect("10.0.0.5"));
  EXPECT_FALSE(globals::_intentionalDisconnectAtMs.contains("10.0.0.5"));
}

TEST(DisconnectMarks, TakeConsumesAMarkThatCounts) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  globals::_intentionalDisconnectAtMs.clear();

  globals::noteIntentionalDisconnect("10.0.0.6");
  // A successful take removes the mark, so a second take for the same address finds nothing and
  // one disconnect is accounted for once.
  EXPECT_TRUE(globals::takeIntentionalDisconnect(" 10.0.0.6"));
  EXPECT_FALSE(globals::takeIntentionalDisconnect("10.0.0.6"));

  globals::noteIntentionalDisconnect("10.0.0.7");
  globals::clearIntentionalDisconnect(" 10.0.0.7 ");
  EXPECT_FALSE(globals::hasIntentionalDisconnect("10.0.0.7"));

  // Neither an address that is blank after trimming nor the word "nothing" leaves an entry; the
  // map is empty here because the two earlier marks were taken and cleared.
  globals::noteIntentionalDisconnect("   ");
  globals::noteIntentionalDisconnect(" nothing ");
  EXPECT_TRUE(globals::_intentionalDisconnectAtMs.isEmpty());
}

struct ModelCase {
  const char *model;
  const char *series;
};

// GoogleTest finds this overload by argument lookup and shows the model text in failures instead
// of the raw bytes of the struct.
void PrintTo(const ModelCase &c, std::ostream *os) {
  *os << c.model;
}

class ModelNameTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelNameTest, TheFirstSeriesWordWins) {
  EXPECT_EQ(globals::modelName(GetParam().model), GetParam().series);
}

// Position in the text does not decide: "QV-Dorrin" gives Dorrin although QV stands first, while
// "QV Torvin" gives QV. A word also matches inside a longer one ("XRookel"), case matters ("torvin
// t3" is not Torvin), and a model without a match, even an empty one, falls back to "QV Series".
INSTANTIATE_TEST_SUITE_P(
    Models, ModelNameTest,
    ::testing::Values(ModelCase{"Dorrin QV 200", "Dorrin Series"}, ModelCase{"QV-Dorrin", "Dorrin Series"},
                      ModelCase{"", "QV Series"}, ModelCase{"Pimora P1 Dorrin", "Pimora Series"},
                      ModelCase{"QV Torvin", "QV Series"}, ModelCase{"Torvin T3", "Torvin Series"},
                      ModelCase{"Kelmar K9", "Kelmar Series"}, ModelCase{"XRookel", "Rookel Series"},
                      ModelCase{"torvin t3", "QV Series"}, ModelCase{"Zeta", "QV Series"}));

struct TargetCase {
  const char *name;
  const char *entry;
  const char *target;
};

void PrintTo(const TargetCase &c, std::ostream *os) {
  *os << c.name;
}

class TargetIdTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetIdTest, GivesTheAddressThePhoneDials) {
  EXPECT_EQ(globals::mobilePrinterTargetId(nlohmann::ordered_json::parse(GetParam().entry)),
            GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TargetIdTest,
    ::testing::Values(
        TargetCase{"BleUnknownTransportFallsToTrimmedIp",
                   R"({"connectType":2,"bleTransportId":"Unknown","IP":"  10.0.0.9  "})", "10.0.0.9"},
        TargetCase{"BleTransportIdFirst", R"({"connectType":2,"bleTransportId":" ble-1 ","IP":"10.0.0.9"})",
                   "ble-1"},
        TargetCase{
            "BleLaterCandidates",
            R"({"connectType":2,"bleTransportId":null,"IP":"","advertisedMac":"Unknown","bleMac":"11:22"})",
            "11:22"},
        TargetCase{"BleNothingUsable", R"({"connectType":2,"IP":"Unknown"})", ""},
        TargetCase{"BleMacIsNotCutAtColons", R"({"connectType":2,"MACAddress":"AA:BB:CC:DD:EE:FF"})",
                   "AA:BB:CC:DD:EE:FF"},
        TargetCase{"IpLabelAndPortDropped", R"({"IP":"IP: 192.168.1.20:9100"})", "192.168.1.20"},
        TargetCase{"LabelIsCaseInsensitive", R"({"connectType":1,"IP":"IP :","connection":"ip:10.1.2.3"})",
                   "10.1.2.3"},
        TargetCase{"UnknownIpFallsToWifi", R"({"IP":"Unknown","wifiIP":" 10.0.0.7 "})", "10.0.0.7"},
        TargetCase{"BlanksInsideRemoved", R"({"IP":"10.0.0. 8"})", "10.0.0.8"},
        TargetCase{"Ipv6KeepsItsColons", R"({"IP":"fe80::1"})", "fe80::1"},
        TargetCase{"UsbEntryUsesTheNetworkRule", R"({"connectType":0,"IP":"10.0.0.3"})", "10.0.0.3"},
        TargetCase{"TextConnectTypeCountsAsAbsent",
                   R"({"connectType":"2","bleTransportId":"b","IP":"10.0.0.2"})", "10.0.0.2"},
        TargetCase{"NumberValueAsText", R"({"IP":5})", "5"}, TargetCase{"NoAddress", R"({"name":"x"})", ""},
        TargetCase{"NotAnObject", R"([1,2])", ""}),
    [](const auto &info) { return std::string(info.param.name); });

class FakeConnectInfo : public UpdateConnectInfo {
 public:
  QCoro::Task<> updateConnectInfo(Options) override { co_return; }
  void driverInstallNotification(const nlohmann::ordered_json &) override {}
};

class FakeUtilityController : public UtilityFunctionController {
 public:
  QCoro::Task<bool> retrieveFromPrinter() override { co_return true; }
};

TEST(GlobalControllers, LookingThemUpBeforeRegistrationFailsClearly) {
  // The locator is shared by the whole process, so anything registered earlier must go before the
  // failing lookup can be tested.
  core::ServiceLocator::instance().remove<UpdateConnectInfo>();
  core::ServiceLocator::instance().remove<UtilityFunctionController>();
  try {
    globals::connectInfo();
    FAIL() << "no exception";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "globals::connectInfo: no UpdateConnectInfo is registered yet");
  }
  EXPECT_THROW(globals::utilityController(), std::logic_error);

  // put returns a reference to the stored object, so comparing addresses proves that the lookup
  // gives that very object and not another one.
  auto &info = core::ServiceLocator::instance().put<UpdateConnectInfo>(std::make_unique<FakeConnectInfo>());
  auto &utility = core::ServiceLocator::instance().put<UtilityFunctionController>(
      std::make_unique<FakeUtilityController>());
  EXPECT_EQ(&globals::connectInfo(), &info);
  EXPECT_EQ(&globals::utilityController(), &utility);
  globals::utilityController().updateImport(true);
  EXPECT_TRUE(utility.isImport());
  // The fakes are removed so that later tests in the same process do not find them.
  core::ServiceLocator::instance().remove<UpdateConnectInfo>();
  core::ServiceLocator::instance().remove<UtilityFunctionController>();
}

}  // namespace
