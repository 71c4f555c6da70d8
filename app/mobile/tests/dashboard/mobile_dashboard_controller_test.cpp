// The dashboard controller's state: page index, active connection, published copies,
// the start-up loads and its registration as the status listener's dashboard.
#include "mobile/mobile_dashboard_controller.h"

#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/dashboard_registration.h"
#include "printers/printers_controller.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"
#include "transport/report_listener_links.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using json = nlohmann::ordered_json;

// The service locator and the link globals are shared by the whole process, so both are reset
// before and after each test. A test thus starts with no link, no current printer and no dashboard
// registered by an earlier one.
class DashboardController : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locator is emptied first so that the new printers controller is the one later lookups
    // find. The locator owns it; the fixture's pointer only borrows it and is valid until TearDown
    // clears the locator.
    core::ServiceLocator::instance().clear();
    printers = &core::ServiceLocator::instance().put<PrintersController>(
        std::make_unique<PrintersController>(), QStringLiteral("mobile"));
    globals::isConnected = false;
    globals::setCurrentMobilePrinter(json::object());
  }
  void TearDown() override {
    globals::isConnected = false;
    globals::setCurrentMobilePrinter(json::object());
    core::ServiceLocator::instance().clear();
  }
  LogCapture log;
  PrintersController *printers = nullptr;
};

// An index past the end becomes the last page, so 5 of 3 gives 2, and a negative one becomes 0. A
// length of zero or less also gives 0, so the result never goes negative.
TEST_F(DashboardController, PageIndexIsClampedAndAlwaysReturnsToTheFirstPrinter) {
  const std::vector<std::tuple<int, int, int>> cases = {
      {5, 0, 0}, {5, 3, 2}, {-1, 3, 0}, {1, 3, 1}, {0, -2, 0}};
  for (const auto &[index, length, expected] : cases) {
    EXPECT_EQ(MobileDashboardController::clampPageIndex(index, length), expected) << index << "," << length;
  }
  MobileDashboardController dashboard;
  QSignalSpy changed(&dashboard, &MobileDashboardController::changed);
  // This dashboard has no printers, so asking for page 2 lands on 0. The signal is still emitted,
  // which lets a view that already moved snap back.
  dashboard.updatePageIndex(2);
  EXPECT_EQ(dashboard.pageIndex(), 0);
  EXPECT_GE(changed.count(), 1);
}

TEST_F(DashboardController, ActiveConnectionKeyFollowsTheLink) {
  MobileDashboardController dashboard;
  const json a = {{"uid", "A"}};
  // A stored key alone does not count as a connection. While the global link flag is down the
  // effective key is empty, and raising the flag is enough to make the same stored key valid
  // again.
  dashboard.activeConnectionKey = QStringLiteral("net_uid_A");
  EXPECT_EQ(dashboard._effectiveActiveConnectionKey(), QString()) << "link down";
  EXPECT_FALSE(dashboard.isConnected(a));
  EXPECT_FALSE(dashboard._isActiveConnectionTarget(QStringLiteral("net_uid_A")));

  globals::isConnected = true;
  EXPECT_TRUE(dashboard.isConnected(a));
  EXPECT_FALSE(dashboard.isConnected(json::object())) << "an entry without identity";
  EXPECT_TRUE(dashboard._isActiveConnectionTarget(QStringLiteral("net_uid_A")));

  dashboard.verifiedKey = QStringLiteral("net_uid_A");
  dashboard.verifiedAtMs = 5;
  // Clearing the key must also drop the verification key and time, or a later connection could
  // pass as already verified.
  dashboard._clearActiveConnection();
  EXPECT_FALSE(dashboard.verifiedKey.has_value());
  EXPECT_FALSE(dashboard.verifiedAtMs.has_value());
  EXPECT_EQ(dashboard._effectiveActiveConnectionKey(), QString());
  globals::setCurrentMobilePrinter({{"connection", "IP : 10.0.0.5"}});
  EXPECT_EQ(dashboard._effectiveActiveConnectionKey(), QStringLiteral("net_ip_10.0.0.5"));
  // The link flag is still up and the derived key would still match, so the false that follows
  // comes from the closed state alone.
  dashboard.onClose();
  EXPECT_FALSE(dashboard._isActiveConnectionTarget(QStringLiteral("net_ip_10.0.0.5"))) << "closed";
}

TEST_F(DashboardController, LookupsAndTargets) {
  MobileDashboardController dashboard;
  dashboard.connectedList = {{{"uid", "A"}},
                             {{"connectType", 2}, {"deviceSN", "SN1"}, {"bleTransportId", "X"}}};
  EXPECT_EQ(dashboard.indexOfConnectedPrinter({{"uid", "A"}}), 0);
  // The Bluetooth entry is found by its serial number although the query carries no transport id.
  EXPECT_EQ(dashboard.indexOfConnectedPrinter({{"connectType", 2}, {"deviceSN", "SN1"}}), 1);
  EXPECT_EQ(dashboard.indexOfConnectedPrinter({{"uid", "B"}}), -1);
  dashboard.connectedList.edit().clear();
  EXPECT_EQ(dashboard.indexOfConnectedPrinter({{"uid", "A"}}), -1);

  EXPECT_EQ(MobileDashboardController::_ethTargetIdOf({{"IP", " 10.0.0.5 "}}), QStringLiteral("10.0.0.5"));
  // For a Bluetooth entry the IP field is not taken as a network address, so the Ethernet target
  // id is empty.
  EXPECT_EQ(MobileDashboardController::_ethTargetIdOf({{"connectType", 2}, {"IP", "AA:BB"}}), QString());
  EXPECT_TRUE(MobileDashboardController::_hasTargetId({{"connectType", 2}, {"bleTransportId", "AA"}}));
  EXPECT_FALSE(MobileDashboardController::_hasTargetId(json::object()));
  EXPECT_FALSE(dashboard.isConnectionOperationInProgress());
  EXPECT_FALSE(dashboard._connectionTransactionInFlight());
  // Restoring the default printer counts as a connection transaction even when no connect
  // operation is running.
  dashboard.isRestoringDefaultPrinter = true;
  EXPECT_TRUE(dashboard._connectionTransactionInFlight());
}

// Three lists must not share entries: the caller's, the dashboard's and the published one. Each is
// edited in turn, and the published name stays "first".
TEST_F(DashboardController, PublishedConnectedListsAreCopies) {
  MobileDashboardController dashboard;
  QList<json> given = {{{"uid", "A"}, {"name", "first"}}};
  dashboard._replaceConnectedDirectory(given);
  given[0]["name"] = "changed by the caller";
  ASSERT_EQ(printers->connectedPrinterList.size(), 1);
  dashboard.connectedList.edit()[0]["name"] = "changed later";
  EXPECT_EQ(printers->connectedPrinterList[0].text("name"), QStringLiteral("first"));
  // The copy is taken after the second edit and before the third, so it must keep "changed later"
  // and not pick up "again".
  const auto copy = MobileDashboardController::_copyPrinterList(dashboard.connectedList);
  dashboard.connectedList.edit()[0]["name"] = "again";
  EXPECT_EQ(copy[0]["name"], "changed later");
}

TEST_F(DashboardController, AFailingStartUpLoadSkipsTheRestAndStillNotifies) {
  MobileDashboardController dashboard;
  std::vector<int> ran;
  dashboard.setStartupSteps({
      [&]() -> QCoro::Task<> {
        ran.push_back(1);
        co_return;
      },
      [&]() -> QCoro::Task<> {
        ran.push_back(2);
        throw std::runtime_error("preferences unreadable");
        // This statement is never reached, but it makes the lambda a coroutine. Without it the
        // exception would leave the plain call instead of travelling through the awaited task.
        co_return;
      },
      [&]() -> QCoro::Task<> {
        ran.push_back(3);
        co_return;
      },
  });
  QSignalSpy changed(&dashboard, &MobileDashboardController::changed);
  // The load itself finishes normally: the exception is caught and logged inside, so start-up goes
  // on.
  finish(dashboard._loadMobilePrinterStartupState());
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard._loadMobilePrinterStartupState] 启动加载失败: preferences unreadable")));

  ran.clear();
  dashboard.setStartupSteps({[&]() -> QCoro::Task<> {
    ran.push_back(1);
    co_return;
  }});
  finish(dashboard._loadMobilePrinterStartupState());
  // The spy counts across both loads, so two means one signal from each.
  EXPECT_EQ(changed.count(), 2);
}

// One instance serves two lookups, by its own type and as PhoneDashboard. A second registration
// returns the first instance, so holders of the reference stay valid.
TEST_F(DashboardController, RegisteredOnceByTypeAndAsTheStatusListenersDashboard) {
  auto &dashboard = mobile_registration::registerDashboard();
  EXPECT_EQ(&mobile_registration::registerDashboard(), &dashboard);
  auto *link = core::ServiceLocator::instance().tryFind<PhoneDashboard>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(dashboard.printersController, printers);
  // Setting the list through the interface also publishes it to the printers controller, while the
  // list read back is a copy whose edits do not reach the dashboard.
  link->setConnectedPrinters({{{"uid", "A"}}});
  EXPECT_EQ(dashboard.connectedList.size(), 1);
  EXPECT_EQ(printers->connectedPrinterList.size(), 1);
  auto listed = link->connectedPrinters();
  listed[0]["uid"] = "B";
  EXPECT_EQ(dashboard.connectedList[0]["uid"], "A");
  EXPECT_FALSE(finish(link->connectPrinter({{"uid", "A"}})));
  // The listener's reconnect shows nothing, also when it fails.
  const qsizetype noticesBefore = log.text().count(QStringLiteral("[PhoneNotices]"));
  EXPECT_FALSE(finish(link->activatePrinterForView({{"name", "no address"}})));
  EXPECT_EQ(log.text().count(QStringLiteral("[PhoneNotices]")), noticesBefore);
  EXPECT_FALSE(link->isResumeReconnectPending());
}

}  // namespace
