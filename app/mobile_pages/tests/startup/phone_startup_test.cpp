/*
 * Runs the program's start-up inside the test process and checks what each layout leaves behind:
 * which services the locator holds, which page the shell shows, and how window-state changes and
 * named routes travel through them. The phone cases begin with startPhone(), which waits for the
 * phone shell to become the window's central widget, so shell() and the locator lookups make sense
 * only after it. The desktop case runs startApplication() instead and checks that the phone
 * controllers are absent. Time stands on a test clock, so a case that needs a slide to move
 * advances it and then pumps events separately.
 */
#include "link/ble_link.h"
#include "mobile/foreground_keep_alive.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile/phone_notices.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_cloud_registrar.h"
#include "mobile_pages/linux_share_sheet.h"
#include "mobile_pages/phone_dashboard_page.h"
#include "mobile_pages/phone_link_notices.h"
#include "mobile_pages/phone_page_slide.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "printers/printers_controller.h"
#include "shell/min_window.h"
#include "transport/phone_shell_handover.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <QTest>

namespace {

// The real start-up in-process with the layout the configuration names.
class LayoutStartup : public PhoneStartupTest {
 protected:
  LayoutStartup() : PhoneStartupTest(QByteArrayLiteral("phone-layout-k6")) {}
  // Looked up afresh at each call, because the listener is there only once a case has started the
  // program; the cases check the result for null before using it.
  ReportListener *listener() const { return core::ServiceLocator::instance().tryFind<ReportListener>(); }
  // Sets the state and then runs the event loop, since the change reaches its listeners through Qt
  // events; checks made right after the call see its effect.
  void setWindowState(Qt::WindowStates state) {
    window->setWindowState(state);
    testing_support::processEventsFor(3);
  }
};

TEST_F(LayoutStartup, PhoneLayoutShowsThePhoneShellWithThePhoneControllersAndNotices) {
  startPhone();
  auto &locator = core::ServiceLocator::instance();
  auto *controller = locator.tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(locator.isRegistered<PhoneShellHandover>());
  // The lookup goes by the interface and the cast tells which implementation start-up put behind
  // it; a missing service and one of another class both fail here.
  EXPECT_NE(dynamic_cast<PhoneLinkNotices *>(locator.tryFind<LinkNoticeHooks>()), nullptr);
  EXPECT_TRUE(locator.isRegistered<PhoneNotices>());
  // Sharing goes through this desktop's share sheet.
  EXPECT_NE(dynamic_cast<LinuxShareSheet *>(locator.tryFind<platform::ShareSheet>()), nullptr);
  ASSERT_NE(listener(), nullptr);
  EXPECT_TRUE(listener()->isMobile());
  // findChild searches the whole tree below the window, so this also rules out a MyHomePage left
  // somewhere beneath the phone shell.
  EXPECT_EQ(window->findChild<MyHomePage *>(), nullptr);
  // The expected minimum is computed from the screens this process really has, so the check does
  // not depend on the size of the display it runs on.
  QList<min_window::Display> displays;
  for (QScreen *screen : QGuiApplication::screens()) {
    displays.append({screen->size(), screen->availableSize()});
  }
  EXPECT_EQ(window->minimumSize(), min_window::minimumWindowSize(QGuiApplication::primaryScreen()->size(),
                                                                 displays, core::AppLayout::phone));

  // The shell follows the controller's tab.
  controller->showAccountTab();
  // No events are pumped by the case in between, so the shell has to follow the tab within the
  // call itself.
  EXPECT_EQ(shell()->shownTab(), MobileTab::account);
}

TEST_F(LayoutStartup, PhoneLayoutRegistersTheDashboardAndShowsItsPage) {
  startPhone();
  auto &locator = core::ServiceLocator::instance();
  auto *dashboard = locator.tryFind<MobileDashboardController>();
  ASSERT_NE(dashboard, nullptr);
  EXPECT_EQ(dashboard->printersController, locator.tryFind<PrintersController>(QStringLiteral("mobile")));
  // Needed beside the comparison above, which would also hold if both sides were null.
  EXPECT_NE(dashboard->printersController, nullptr);
  EXPECT_NE(dashboard->utilityController, nullptr);
  ASSERT_NE(locator.tryFind<PhoneDashboard>(), nullptr);
  EXPECT_NE(globals::bleHandle, nullptr) << "the transports' Bluetooth LE tool is installed";
  locator.tryFind<PhoneDashboard>()->setConnectedPrinters({{{"uid", "A"}, {"name", "QV420"}}});
  auto *page = qobject_cast<PhoneDashboardPage *>(shell()->currentPage());
  ASSERT_NE(page, nullptr) << "the dashboard tab shows the dashboard page";
  dashboard->update();
  EXPECT_EQ(page->connectedCardCount(), 1);
}

TEST_F(LayoutStartup, PhoneLayoutsWindowMinimiseAndRestoreReachTheStatusListener) {
  startPhone();
  ASSERT_NE(listener(), nullptr);
  EXPECT_FALSE(listener()->inBackground());
  setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(listener()->inBackground());
  // A permission flow waiting for the user's return from the system settings.
  core::Completion backFromSettings;
  // The list is static, so an entry left in it would outlive this case. The waiter goes in while
  // the window is minimised, which makes the restore below the step that has to complete it and
  // take it out.
  MobilePermissionManager::_resumeWaiters.append(backFromSettings);
  setWindowState(Qt::WindowNoState);
  EXPECT_FALSE(listener()->inBackground());
  EXPECT_TRUE(backFromSettings.isDone());
  EXPECT_TRUE(MobilePermissionManager::_resumeWaiters.isEmpty());
}

// The dashboard supervises the link across the stay away: it hears the window go to the
// background and come back, and arms its resume pass.
TEST_F(LayoutStartup, PhoneLayoutsWindowMinimiseAndRestoreReachTheDashboard) {
  startPhone();
  auto *dashboard = core::ServiceLocator::instance().tryFind<MobileDashboardController>();
  ASSERT_NE(dashboard, nullptr);
  // Start-up may already have raised the count, so it is compared with its value from before the
  // stay away; exactly one more means that a minimise and a restore together arm a single pass.
  const int generation = dashboard->resumeGeneration;
  setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(dashboard->isInBackground());
  setWindowState(Qt::WindowNoState);
  EXPECT_FALSE(dashboard->isInBackground());
  EXPECT_EQ(dashboard->resumeGeneration, generation + 1);
  EXPECT_NE(dashboard->resumeCheckTimer, 0);  // the resume pass 2 s later
}

// The start-up gives the phone controllers the machine's keep-alive and the cloud
// registration of connected printers.
TEST_F(LayoutStartup, PhoneLayoutGivesTheDashboardItsPostConnectServices) {
  startPhone();
  auto &locator = core::ServiceLocator::instance();
  EXPECT_TRUE(locator.isRegistered<KeepAlivePlatform>());
  EXPECT_TRUE(locator.isRegistered<PrinterCloudRegistrar>());
  auto *dashboard = locator.tryFind<MobileDashboardController>();
  ASSERT_NE(dashboard, nullptr);
  EXPECT_EQ(dashboard->mobileUtilityController, locator.tryFind<PhoneSettingsPort>());
  EXPECT_NE(dashboard->mobileUtilityController, nullptr) << "the dashboard reads the printer after a connect";
}

// The start-up provides the printer details route; without a connected printer the
// page ends in its load-error page.
TEST_F(LayoutStartup, ThePhoneLayoutOpensThePrinterDetailsRoute) {
  startPhone();
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/details")));
  auto *page = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
  ASSERT_NE(page, nullptr);
  // The page loads asynchronously: these rounds let queued work run, advance(0) gives work due at
  // the present moment its turn without moving time, and the second rounds deliver what follows
  // from it.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  clock().advance(0);
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(page->shownState(), QStringLiteral("failed"));
}

// A route the program opens slides in over the dashboard on the program's clock and
// takes input from the first frame.
TEST_F(LayoutStartup, AnOpenedRouteSlidesInOverTheDashboard) {
  window->resize(390, 844);  // the phone window
  startPhone();
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  testing_support::processEventsFor(5);
  ASSERT_NE(qobject_cast<PhoneDashboardPage *>(shell()->currentPage()), nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/details")));
  auto *page = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(shell()->isSliding());
  // Stops the slide part-way: the page must be past the middle but not yet at rest, so in a shell
  // 390 wide its x lies between 0 and 195.
  clock().advance(160);
  testing_support::processEventsFor(5);
  EXPECT_GT(page->x(), 0);
  EXPECT_LT(page->x(), shell()->width() / 2);
  // Its back, tapped where it is painted mid-slide, takes the page back.
  QPointer<PrinterDetailsPage> details = page;
  auto *back = page->findChild<QWidget *>(QStringLiteral("detailsBack"));
  ASSERT_NE(back, nullptr);
  // The click goes to the window rather than to the button, so Qt itself finds the widget under
  // that point; mapTo gives the button's centre at its present place in the slide.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    back->mapTo(window.get(), back->rect().center()));
  testing_support::processEventsFor(5);
  // The stack is back to the dashboard before the clock moves again, so going back does not wait
  // for the slide to end.
  EXPECT_EQ(shell()->depth(), 1);
  QWidget *dashboard = shell()->currentPage();
  ASSERT_NE(qobject_cast<PhoneDashboardPage *>(dashboard), nullptr);
  clock().advance(PhonePageSlide::DurationMs);
  testing_support::processEventsFor(5);
  EXPECT_FALSE(shell()->isSliding());
  // A QPointer turns null when its object is destroyed, so the page was deleted and not merely
  // hidden.
  EXPECT_TRUE(details.isNull());
  EXPECT_EQ(dashboard->geometry(), shell()->rect());
}

// The mounted shell opens the named pages the phone controllers ask for.
TEST_F(LayoutStartup, ThePhoneControllersOpenNamedPagesThroughTheMountedShell) {
  startPhone();
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->openRoute(QStringLiteral("/no-such-page")));
  phone_shell_parts::setRoute(QStringLiteral("/maintenance-test"), [] { return new QWidget; });
  EXPECT_TRUE(controller->openRoute(QStringLiteral("/maintenance-test")));
  // The builder returns a bare QWidget, so the property must have been set while the route was
  // being opened.
  EXPECT_EQ(shell()->currentPage()->property("phoneRoute").toString(), QStringLiteral("/maintenance-test"));
  // Replaces the builder with an empty one so that the test route does not stay usable for later
  // cases. The checks since the registration are EXPECTs, which carry on after a failure, so this
  // line is still reached.
  phone_shell_parts::setRoute(QStringLiteral("/maintenance-test"), phone_shell_parts::Builder());
}

// The fixture's TearDown unsets ZANTOR_LAYOUT after each case, so the phone layout of an earlier
// case does not carry over into this one.
TEST_F(LayoutStartup, DesktopLayoutKeepsTheDesktopRootAndItsLifecycle) {
  startApplication();
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<MobileController>(), nullptr);
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<MobileDashboardController>(), nullptr);
  ASSERT_NE(listener(), nullptr);
  EXPECT_FALSE(listener()->isMobile());
  setWindowState(Qt::WindowMinimized);
  // The same minimise puts the listener in the background in the phone layout; here it has to go
  // unnoticed.
  EXPECT_FALSE(listener()->inBackground());
  setWindowState(Qt::WindowNoState);
}

}  // namespace
