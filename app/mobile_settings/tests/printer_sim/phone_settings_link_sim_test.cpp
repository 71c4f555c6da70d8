#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/phone_settings_port.h"
#include "mobile_settings/phone_settings_link.h"
#include "mobile_settings/utility_controller.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "testing/printer_globals_reset.h"

namespace {

using command_sim::CommandSimTest;

// The dashboard's read of the phone settings (through the registered settings
// controller) against a simulated printer.
class PhoneSettingsLinkSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneSettingsPort>(QString(), true);
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    phone_settings_link::registerPhoneSettingsPort();
    port = core::ServiceLocator::instance().tryFind<PhoneSettingsPort>();
    ASSERT_NE(port, nullptr);
    MobileUtilityController::registerOnce();
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneSettingsPort>(QString(), true);
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    testing_support::resetPrinterGlobals();
  }
  int count(const char *command) const {
    return int(sim->state().commands().count(QString::fromLatin1(command)));
  }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  PhoneSettingsPort *port = nullptr;
};

// Two reads at once for one printer run once and both see the fresh records; the
// records of another printer do not survive the read.
TEST_P(PhoneSettingsLinkSimTest, TwoReadsOfOnePrinterRunOnceAndRefillTheRecords) {
  connectPrinter();
  globals::allInfo = nlohmann::ordered_json{{"deviceSN", "STALE"}};
  RunningTask<bool> first(port->retrieveFromPrinter());
  RunningTask<bool> second(port->retrieveFromPrinter());
  pumpUntil([&] { return first.done() && second.done(); }, 20000);
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_EQ(count("getAllInfo"), 1);
  EXPECT_EQ(count("getAllProperty"), 1);
  EXPECT_EQ(count("getPrinterSeries"), 1);
  EXPECT_EQ(QString::fromStdString(globals::allInfo.value("deviceSN", "")), sim->state().persona().uid);
  EXPECT_FALSE(globals::allProperty.empty());

  // Loaded: nothing is read again.
  EXPECT_TRUE(run(port->ensureCurrentPrinterData()));
  EXPECT_EQ(count("getAllInfo"), 1);
}

TEST_P(PhoneSettingsLinkSimTest, WithoutALinkNothingIsRead) {
  connectPrinter();
  run(sdk_func::closeSdkPack());
  globals::isConnected = false;
  EXPECT_FALSE(run(port->retrieveFromPrinter()));
  EXPECT_FALSE(run(port->ensureCurrentPrinterData()));
  EXPECT_EQ(count("getAllInfo"), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, PhoneSettingsLinkSimTest, ::testing::Values(false, true),
                         [](const auto &info) {
                           return info.param ? std::string("aes") : std::string("plain");
                         });

}  // namespace
