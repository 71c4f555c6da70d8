#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "mobile_settings_pages/utility_tab_page.h"

#include "mobile_settings/utility_controller.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_notices.h"
#include "shell/widgets/design_units.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

QString tx(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The toasts as "kind:text"; a dismissal as "dismiss".
class PageNotices : public PhoneNotices {
 public:
  void showInfo(const QString &text, int) override { shown << QStringLiteral("info:") + text; }
  void showError(const QString &text, int) override { shown << QStringLiteral("error:") + text; }
  void showSuccess(const QString &text, int) override { shown << QStringLiteral("success:") + text; }
  void showProgress(const QString &text) override { shown << QStringLiteral("progress:") + text; }
  void dismiss() override { shown << QStringLiteral("dismiss"); }
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  QStringList shown;
};

// The settings page against a simulated printer on the manual clock, with the phone
// dashboard registered and the printer its current entry.
class UtilityTabPageTest : public CommandSimTest {
 protected:
  void SetUp() override {
    resetMaps();
    MobileUtilityController::resetClassValuesForTest();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    notices = &static_cast<PageNotices &>(locator.put<PhoneNotices>(std::make_unique<PageNotices>()));
    controller = &MobileUtilityController::registerOnce();
    controller->updateLanguage();
  }
  void TearDown() override {
    page.reset();
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MobileDashboardController>(QString(), true);
    locator.remove<MobileUtilityController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.remove<Localization>(QString(), true);
    resetMaps();
    MobileUtilityController::resetClassValuesForTest();
  }
  static void resetMaps() {
    testing_support::resetPrinterGlobals();
    for (ordered_json *map : {&globals::allProperty, &globals::allInfo, &globals::printerSeries,
                              &globals::setProperty, &globals::setControl}) {
      *map = ordered_json::object();
    }
    globals::setCurrentMobilePrinter(ordered_json::object());
    globals::settingsRetrieved = false;
    globals::pendingChangeCount = 0;
    sdk_func::isSdkCommandRunning = false;
  }
  void connectWithDashboard(std::optional<printer_sim::Persona> chosen = std::nullopt) {
    connectPrinter(chosen);
    core::ServiceLocator::instance().put<MobileDashboardController>(
        std::make_unique<MobileDashboardController>());
    globals::setCurrentMobilePrinter(
        ordered_json{{"connectType", 1}, {"IP", globals::currentIp.toStdString()}});
  }
  void delay(const char *command, qint64 ms) {
    sim->faults().update([&](printer_sim::Faults &f) { f.commandDelayMs[command] = ms; });
  }
  // Opens the page at the phone window's size; its first read starts with the next
  // round of the event loop.
  void openPage() {
    page = std::make_unique<UtilityTabPage>();
    page->setProperty(ui_widgets::DesignUnits::ScaleRootProperty, true);
    page->resize(390, 844);
    page->show();
    opened = clock.nowMs();
  }
  qint64 sinceOpened() const { return clock.nowMs() - opened; }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  PageNotices *notices = nullptr;
  MobileUtilityController *controller = nullptr;
  std::unique_ptr<UtilityTabPage> page;
  qint64 opened = 0;
};

TEST_P(UtilityTabPageTest, AQuickReadEndsInTheForeground) {
  connectWithDashboard();
  delay("getAllProperty", 300);  // with the series pause: 800 ms
  openPage();
  EXPECT_EQ(page->shownBody(), QStringLiteral("loading"));
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 2000);
  EXPECT_GE(sinceOpened(), 800);
  EXPECT_LT(sinceOpened(), 1200);
  EXPECT_TRUE(page->_initialRetrieveSucceeded);
  EXPECT_FALSE(page->_initialLoadToastVisible);
  EXPECT_EQ(notices->shown,
            (QStringList{QStringLiteral("progress:") + tx("gettingPrinterData"), QStringLiteral("dismiss")}));
  EXPECT_EQ(page->shownBody(), QStringLiteral("settings"));
}

TEST_P(UtilityTabPageTest, ASlowReadLeavesTheLoadingStateAfter1200MsAndEndsInTheBackground) {
  connectWithDashboard();
  delay("getAllProperty", 4500);  // with the series pause: 5 s
  openPage();
  pumpUntil([&] { return !page->_isInitialLoading; }, 2000);
  EXPECT_EQ(sinceOpened(), 1200);
  EXPECT_TRUE(page->_isInitialRetrievePending);
  EXPECT_TRUE(page->_initialLoadToastVisible);
  EXPECT_EQ(page->shownBody(), QStringLiteral("settings"));
  EXPECT_EQ(notices->shown, QStringList{QStringLiteral("progress:") + tx("gettingPrinterData")});
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 6000);
  EXPECT_GE(sinceOpened(), 5000);
  EXPECT_EQ(notices->shown.last(), QStringLiteral("dismiss"));
  EXPECT_TRUE(page->_initialRetrieveSucceeded);
}

TEST_P(UtilityTabPageTest, ASlowReadThatFailsTurnsTheToastIntoTheFailure) {
  connectWithDashboard();
  delay("getAllProperty", 4500);
  sim->faults().update(
      [](printer_sim::Faults &f) { f.commandFaults["getAllProperty"] = printer_sim::CommandFault{1}; });
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 6000);
  EXPECT_EQ(notices->shown.last(), QStringLiteral("error:") + tx("RetrieveFailTips"));
  EXPECT_FALSE(page->_initialRetrieveSucceeded);
  EXPECT_EQ(page->shownBody(), QStringLiteral("empty"));
}

TEST_P(UtilityTabPageTest, LeavingWhileReadingTakesTheToastAwayAndRestoresTheEdits) {
  connectWithDashboard();
  globals::setProperty = ordered_json{{"printMode", 1}};
  globals::pendingChangeCount = 1;
  delay("getAllProperty", 3000);
  openPage();
  EXPECT_EQ(globals::setProperty, ordered_json::object());
  pumpUntil([&] { return page->_initialLoadToastVisible; }, 100);
  UtilityTabPage *left = page.get();
  const int generation = left->_initialLoadGeneration;
  page.reset();
  EXPECT_EQ(notices->shown.last(), QStringLiteral("dismiss"));
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printMode", 1}}));
  EXPECT_EQ(globals::pendingChangeCount, 1);
  const int toasts = int(notices->shown.size());
  // The read ends on its own; nothing more is shown.
  pumpUntil([&] { return !controller->_activeDeviceOperation.has_value(); }, 5000);
  EXPECT_EQ(int(notices->shown.size()), toasts);
  Q_UNUSED(generation);
}

TEST_P(UtilityTabPageTest, ABusyCommandChannelCountsAsAFailedRead) {
  connectWithDashboard();
  sdk_func::isSdkCommandRunning = true;  // another command holds the lock
  sdk_func::currentSdkCommand = QStringLiteral("fileUpload");
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 4000);
  EXPECT_GE(sinceOpened(), 3000);
  EXPECT_EQ(notices->shown.last(), QStringLiteral("error:") + tx("RetrieveFailTips"));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[UtilityTabPage/update] 页面初始取数失败")));
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("getAllProperty")), 0);
  sdk_func::isSdkCommandRunning = false;
  sdk_func::currentSdkCommand.clear();
}

TEST_P(UtilityTabPageTest, TheWifiFailureShowsAfterAGoodRead) {
  printer_sim::Persona chosen = command_sim::persona(GetParam());
  chosen.allProperty["wlanSwitch"] = true;
  connectWithDashboard(chosen);
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getWifiInfo"] = {1, 500}; });
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 30000);
  ASSERT_TRUE(controller->wifiInfoFailed);
  EXPECT_EQ(notices->shown.last(), QStringLiteral("error:") + tx("DEF_LANG_WIFI") + tx("RetrieveFailTips"));
  EXPECT_TRUE(page->_initialRetrieveSucceeded);
  EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("utilityNote")) != nullptr);
}

TEST_P(UtilityTabPageTest, AnOpeningListScrollsTheLongPageOnlyFarFromItsEnd) {
  connectWithDashboard();
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 2000);
  ASSERT_EQ(page->shownBody(), QStringLiteral("settings"));
  QScrollBar *bar = page->scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 500);
  const int step = qRound(ui_widgets::DesignUnits::of(page.get()).h(100));

  bar->setValue(100);
  page->updateDropdownState(true);
  stepClockSettled(50 + 300 + 20);
  EXPECT_NEAR(bar->value(), 100 + step, 1);
  // The same state reported again changes nothing.
  page->updateDropdownState(true);
  stepClockSettled(400);
  EXPECT_NEAR(bar->value(), 100 + step, 1);

  page->updateDropdownState(false);
  bar->setValue(bar->maximum() - step / 2);
  const int nearEnd = bar->value();
  page->updateDropdownState(true);
  stepClockSettled(400);
  EXPECT_EQ(bar->value(), nearEnd);
}

// The page's states as pictures (under $ZANTOR_SCREENS_DIR when set): loading, a
// series-0 printer on Ethernet in three scroll positions, the Wi-Fi failure and the
// state without settings.
TEST_P(UtilityTabPageTest, ScreensOfThePage) {
  if (!GetParam()) {
    GTEST_SKIP() << "one channel is enough for the pictures";
  }
  printer_sim::Persona chosen = printer_sim::Persona::withPrinterSeries(0, true);
  chosen.allProperty["wlanSwitch"] = true;
  connectWithDashboard(chosen);
  const auto save = [&](const char *name) {
    QCoreApplication::processEvents();
    testing_support::saveScreenImage(page->grab().toImage(), QString::fromLatin1(name));
  };
  delay("getAllProperty", 300);
  openPage();
  pumpUntil([&] { return page->_initialLoadToastVisible; }, 100);
  save("utility_loading");
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 3000);
  ASSERT_EQ(page->shownBody(), QStringLiteral("settings"));
  QScrollBar *bar = page->scrollArea()->verticalScrollBar();
  save("utility_settings_top");
  bar->setValue(bar->maximum() / 2);
  save("utility_settings_middle");
  bar->setValue(bar->maximum());
  save("utility_settings_end");
  const QList<QLabel *> ipv4 = page->findChildren<QLabel *>(QStringLiteral("utilityIpv4"));
  ASSERT_FALSE(ipv4.isEmpty());
  EXPECT_EQ(ipv4.first()->text(), MobileUtilityController::ipv4AddrValue);

  // The Wi-Fi list refused on the next read.
  page.reset();
  sim->faults().update([](printer_sim::Faults &f) {
    f.commandDelayMs.clear();
    f.commandFaults["getWifiInfo"] = {1, 500};
  });
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 30000);
  ASSERT_TRUE(controller->wifiInfoFailed);
  QWidget *note = page->findChild<QLabel *>(QStringLiteral("utilityNote"));
  ASSERT_NE(note, nullptr);
  page->scrollArea()->ensureWidgetVisible(note, 0, 200);
  save("utility_wifi_failure");

  // Nothing held after a failed read: the retry.
  page.reset();
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getAllProperty"] = {1, 500}; });
  globals::allProperty = ordered_json::object();
  openPage();
  pumpUntil([&] { return !page->_isInitialRetrievePending; }, 30000);
  ASSERT_EQ(page->shownBody(), QStringLiteral("empty"));
  save("utility_no_settings");
}

INSTANTIATE_TEST_SUITE_P(Channels, UtilityTabPageTest, ::testing::Values(false, true), [](const auto &info) {
  return info.param ? std::string("aes") : std::string("plain");
});

}  // namespace
