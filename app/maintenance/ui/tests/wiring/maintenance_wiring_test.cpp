// What the start-up's rows and the home page get from the maintenance screens, and
// the controller's confirmation dialog on the shell.
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_registration.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_page.h"
#include "maintenance/ui/maintenance_ui_install.h"
#include "maintenance/view_log_controller.h"
#include "shell/cloud_account_startup.h"

#include "cloud/auth_controller.h"
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "printers/printer_page_hooks.h"
#include "shell/controller_registration.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "testing/clock_steps.h"
#include "testing/missing_text_keys.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QMainWindow>
#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts and ends with an empty service locator, so a registration it finds was made by
// the test's own steps.
class MaintenanceWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    window = std::make_unique<QMainWindow>();
    window->resize(1000, 700);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  // The dialog is hidden and its fade stepped through before the root and the window go. The
  // locator is cleared last, after the deferred deletes, so widgets are gone before the services.
  void TearDown() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    settleWiring(1000);
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::ServiceLocator::instance().clear();
  }
  // Finds the row by the text of its name and runs it. It returns void because ASSERT_TRUE and
  // FAIL need that; they leave this helper only, so a test continues after a missing row with the
  // failure recorded.
  static void registerWiringRow(const char *name) {
    for (const controller_registration::Row &row : controller_registration::rows()) {
      if (QLatin1String(row.name) == QLatin1String(name)) {
        ASSERT_TRUE(row.registerIt) << name;
        row.registerIt();
        return;
      }
    }
    FAIL() << "no row " << name;
  }
  void settleWiring(qint64 ms) { testing_support::stepClock(clock, ms); }
  // Null when no dialog is the current entry or when the entry is of another type.
  shell::DialogTipsWithCancel *confirmDialog() const {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  std::unique_ptr<QMainWindow> window;
};

TEST_F(MaintenanceWiring, TheRowsRegisterOneOfEachWithTheShellsDialogs) {
  maintenance_ui::install();
  registerWiringRow("MaintenanceController");
  registerWiringRow("ViewLogController");
  auto &locator = core::ServiceLocator::instance();
  MaintenanceController *controller = locator.tryFind<MaintenanceController>();
  ASSERT_TRUE(controller);
  ASSERT_TRUE(locator.tryFind<ViewLogController>());
  EXPECT_TRUE(dynamic_cast<maintenance_ui::ShellMaintenanceUi *>(maintenanceUi()));
  // Running the row a second time has to keep the first instance: a replacement would leave the
  // pointer taken above dangling.
  registerWiringRow("MaintenanceController");
  EXPECT_EQ(locator.tryFind<MaintenanceController>(), controller);

  // The printers page's reload is the registered controller's.
  PrinterPageHooks hooks;
  maintenance_registration::fillPrinterPageHooks(hooks);
  // Checks that the hook is filled in, without calling it.
  EXPECT_TRUE(hooks.updateMaintenanceData);
}

TEST_F(MaintenanceWiring, MainPageFiveIsTheMaintenancePage) {
  testing_support::AllowMissingTextKeys actionsHeader;  // "Actions" shows as itself
  maintenance_ui::install();
  MenuPageController menu;
  MyHomePage home(menu);
  home.resize(1000, 700);
  home.show();
  // Held in a local so that the task stays alive while the clock is stepped and the page is built.
  RunningTask<void> selecting(menu.update_mainMenuSelect(5));
  settleWiring(100);
  EXPECT_TRUE(qobject_cast<maintenance_ui::MaintenancePage *>(home.currentPage()));
  // No registration row is run in this test, so the controller has to come from the installation
  // or from opening the page.
  EXPECT_TRUE(core::ServiceLocator::instance().isRegistered<MaintenanceController>());
}

// What the confirmation dialog answers, by how it goes away.
enum class ConfirmEnd { confirm, cancel, replaced, hidden };

TEST_F(MaintenanceWiring, TheConfirmationIsYesOnlyForItsConfirmButton) {
  // Four ways for the dialog to go away, and one of them means yes. Closing it without a choice
  // has to count as no, or a maintenance action could start unconfirmed.
  const std::pair<ConfirmEnd, bool> cases[] = {
      {ConfirmEnd::confirm, true},
      {ConfirmEnd::cancel, false},
      {ConfirmEnd::replaced, false},
      {ConfirmEnd::hidden, false},
  };
  maintenance_ui::ShellMaintenanceUi ui;
  for (const auto &[end, yes] : cases) {
    SCOPED_TRACE(int(end));
    // The question stays pending while the dialog is up; the check that it is not done yet, made
    // before the switch, shows that the answer comes from the way the dialog ends.
    RunningTask<bool> asking(ui.confirm(QStringLiteral("Go on?")));
    settleWiring(500);
    shell::DialogTipsWithCancel *dialog = confirmDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->showMessage(), QStringLiteral("Go on?"));
    EXPECT_FALSE(asking.done());
    switch (end) {
      case ConfirmEnd::confirm:
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        break;
      case ConfirmEnd::cancel:
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        break;
      case ConfirmEnd::replaced:
        // Another tip takes over the same overlay slot, so the question loses its dialog without a
        // button being pressed.
        shell::ShowDialogTips(shell::Tips().getFail(), QStringLiteral("tips")).show();
        break;
      case ConfirmEnd::hidden:
        shell::ShowDialogTips::overlayControllers().hideOverlay();
        break;
    }
    settleWiring(1000);
    // Deferred deletes are sent by hand, since no event loop returns here to carry them out, and
    // the short step after them lets the waiting task resume before its result is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleWiring(10);
    // An assertion, because take() needs a finished task.
    ASSERT_TRUE(asking.done());
    EXPECT_EQ(asking.take(), yes);
    // In the replaced case the other tip is still up at this point; it has to be gone before the
    // next question is asked.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    settleWiring(1000);
  }
}

TEST_F(MaintenanceWiring, TheCloudAccountStartsSignedOutAndADetailsPressOpensTheDetailsPage) {
  maintenance_ui::install();
  cloud_account_startup::provideController();
  registerWiringRow("AuthController");
  registerWiringRow("MaintenanceController");
  const AuthController *auth = AuthController::registered();
  ASSERT_TRUE(auth);
  EXPECT_FALSE(auth->isLoggedIn());
  EXPECT_FALSE(auth->currentUser());

  ASSERT_TRUE(maintenance_ui::MaintenancePage::detailsOpener());
  // The same task is passed twice so that index 1 is valid and differs from the first position;
  // the page must then report 1.
  const Task task{TaskType::cleanCabin, false, {Part{}}};
  maintenance_ui::MaintenancePage::detailsOpener()({task, task}, 1, false);
  settleWiring(400);
  maintenance_ui::MaintenanceDetailsPage *shown = nullptr;
  // Searches the window's children, as the opener returns no page to the test, and takes a visible
  // one.
  for (auto *page : window->findChildren<maintenance_ui::MaintenanceDetailsPage *>()) {
    if (page->isVisible()) {
      shown = page;
    }
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->currentIndex(), 1);
  // A click on the backdrop fades it out and hides it.
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
  // Covers the fade. The page is deleted later rather than at once, so the deferred deletes have
  // to be sent before the search can come back empty.
  settleWiring(400);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->findChildren<maintenance_ui::MaintenanceDetailsPage *>().isEmpty());
}

}  // namespace
