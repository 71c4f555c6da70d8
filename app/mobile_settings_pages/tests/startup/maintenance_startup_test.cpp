// The real program in the phone layout against a simulated printer with the
// maintenance persona: from the dashboard's card to the maintenance centre, a task's
// details, a recorded maintenance that lands in the printer's log, and the log page.

#include "mobile_settings_pages/maintenance_details_page.h"
#include "mobile_settings_pages/maintenance_item.h"
#include "mobile_settings_pages/maintenance_log_page.h"
#include "mobile_settings_pages/maintenance_page.h"
#include "mobile_settings_pages/system_settings.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/ui/maintenance_forms.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "phone_sims_startup.h"
#include "printer_sim/maintenance_personas.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

const QByteArray kMaintenanceStartupKey = QByteArrayLiteral("maint-start-16b!");

// The helpers share one simulator pointer and build on each other in a fixed order: startPrinter,
// then startPhone, then connect. The tests then drive the phone's widgets and judge the outcome
// from both ends, the page on top of the shell and the state held by the simulated printer.
class MaintenanceOnPhoneStartup : public PhoneWithSimsStartup {
 protected:
  MaintenanceOnPhoneStartup() : PhoneWithSimsStartup(kMaintenanceStartupKey) {}
  // Has to run before connect, inquiries or printerLog, which all dereference sim without a check.
  // The variant is applied to the loaded persona before the simulator takes it over by move; the
  // persona must not be read after that.
  void startPrinter(printer_sim::MaintenanceVariant variant = printer_sim::MaintenanceVariant::asFiled) {
    printer_sim::Persona persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/maintenance.json"));
    printer_sim::applyMaintenanceVariant(persona, variant);
    sim = &addSimulator(std::move(persona));
  }
  // Hides the base's start-up and runs it first, because the controller is looked up in what that
  // start-up registered. Its documents then go to this test's temporary folder, which is deleted
  // with the fixture.
  void startPhone() {
    PhoneWithSimsStartup::startPhone();
    if (auto *maintenance = MaintenanceController::registered()) {
      maintenance->setDocumentsFolder(documents.path());
    }
  }
  bool connect() { return PhoneWithSimsStartup::connect(*sim, "Line 2 QV420"); }
  // Counts the maintenance commands the printer received whose "fun" is "inq". Each comparison
  // adds 0 or 1, and a command without "fun" adds 0.
  int inquiries() const {
    int count = 0;
    for (const ordered_json &body : sim->state().maintenanceCommands()) {
      count += body.value("fun", std::string()) == "inq";
    }
    return count;
  }
  // Reads the log from the printer's own storage, not from the app. A file that does not exist yet
  // gives an empty string, so the call can be polled until a record arrives.
  QString printerLog() const {
    const std::optional<printer_sim::SimFile> file =
        sim->state().file(0, QStringLiteral("config/maintenance/maintenanceLogs.json"));
    return file ? QString::fromUtf8(file->content) : QString();
  }
  // Null when there is no shell or when another kind of page is on top, so a non-null result also
  // proves which page is shown.
  template <class Page>
  Page *top() const {
    return shell() ? qobject_cast<Page *>(shell()->currentPage()) : nullptr;
  }

  printer_sim::PrinterSimulator *sim = nullptr;
  QTemporaryDir documents;
};

TEST_F(MaintenanceOnPhoneStartup, FromTheDashboardToARecordThatTheLogPageListsFirst) {
  startPrinter();
  startPhone();
  ASSERT_TRUE(connect()) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400));
  // The condition is never true, so all 60 rounds pass. The dashboard's prefetch needs this time
  // to end before the inquiries are counted.
  runWithTime([] { return false; }, 60);

  // The dashboard's card leads to the centre; its prefetch is the page's data.
  QPushButton *entry = window->findChild<QPushButton *>(QStringLiteral("maintenanceCenterButton"));
  ASSERT_NE(entry, nullptr);
  const int inquiriesBefore = inquiries();
  entry->click();
  // Both halves matter: the page is null until the shell shows it, and it may still be loading
  // after that.
  ASSERT_TRUE(runWithTime([this] {
    auto *page = top<MobileMaintenancePage>();
    return page && !page->state().isLoading();
  })) << log.text().toStdString();
  finishSlides();  // the centre opens once the dashboard's entry guard lets it
  auto *centre = top<MobileMaintenancePage>();
  ASSERT_FALSE(centre->state().loadFailed()) << log.text().toStdString();
  // Exactly one more inquiry may follow the tap: with 1 counted before, 2 passes while 1 or 3
  // fails.
  EXPECT_EQ(inquiries(), inquiriesBefore + 1) << "the page reuses the dashboard's prefetch";
  // Fatal on a mismatch, since the first item is indexed below.
  ASSERT_EQ(centre->items(true).size(), 4);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("maintenance_centre_phone"));

  // The details of the first routine task, and a maintenance recorded there.
  centre->items(true)[0]->detailsButton()->click();
  runWithTime([] { return false; }, 2);
  auto *details = top<mobile_maintenance::MaintenanceDetailsPage>();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(details->isRoutine());
  details->recordButton()->click();
  auto *dialog = details->findChild<maintenance_ui::MaintenanceRecordDialog *>();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClicks(dialog->operatorNameField(), QStringLiteral("Kim Operator"));
  dialog->confirm();
  // The name typed in the dialog must reach the file on the printer, so this covers the whole way
  // from the form to the stored record.
  ASSERT_TRUE(runWithTime([this] { return printerLog().contains(QStringLiteral("Kim Operator")); }))
      << log.text().toStdString();

  // Back in the centre, the log page lists the new record first.
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400));
  shell()->pop();
  runWithTime([] { return false; }, 2);
  ASSERT_NE(top<MobileMaintenancePage>(), nullptr);
  top<MobileMaintenancePage>()->viewLogButton()->click();
  // Checked before any round runs, while the slide is still under way.
  EXPECT_TRUE(shell()->isSliding()) << "the log slides in";
  runWithTime([] { return false; }, 20);
  auto *logPage = top<MaintenanceLogPage>();
  ASSERT_NE(logPage, nullptr);
  ASSERT_FALSE(logPage->rows().isEmpty());
  // The second line of the newest row names the operator; a row with fewer lines gives an empty
  // string and fails here without a crash.
  EXPECT_EQ(logPage->rows()[0]->lines().value(1), QStringLiteral("Performed by: Kim Operator"));
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("maintenance_log_phone"));
}

// A printer whose firmware reports no maintenance settings: the centre shows what came
// and offers the firmware update, which opens the system page.
TEST_F(MaintenanceOnPhoneStartup, WithoutMaintenanceSettingsTheWarningLeadsToTheSystemPage) {
  startPrinter(printer_sim::MaintenanceVariant::switchAbsent);
  startPhone();
  ASSERT_TRUE(connect()) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400));
  runWithTime([] { return false; }, 60);
  QPushButton *entry = window->findChild<QPushButton *>(QStringLiteral("maintenanceCenterButton"));
  ASSERT_NE(entry, nullptr);
  entry->click();
  // Waits for the dialog, not the page. The dialog is no page of the shell, so the centre is still
  // the current page beneath it.
  ASSERT_TRUE(runWithTime([] { return ShowMobileDialogTips::shownDialog() != nullptr; }))
      << log.text().toStdString();
  auto *centre = top<MobileMaintenancePage>();
  ASSERT_NE(centre, nullptr);
  // Missing settings do not count as a failed load: the four routine tasks are still listed.
  EXPECT_FALSE(centre->state().loadFailed());
  EXPECT_EQ(centre->items(true).size(), 4);
  runWithTime([] { return false; }, 8);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("maintenance_firmware_warning"));
  QPushButton *update = nullptr;
  for (QPushButton *button : ShowMobileDialogTips::shownDialog()->findChildren<QPushButton *>()) {
    // Matched by the translated text, so the search holds in whichever language the program runs.
    if (button->text() == i18n::tr(QStringLiteral("DEF_LANG_FIRMWARE_UPDATE"))) {
      update = button;
    }
  }
  ASSERT_NE(update, nullptr);
  update->click();
  ASSERT_TRUE(runWithTime([this] { return top<SystemSettings>() != nullptr; }, 40));
}

}  // namespace
