/*
 * Runs the maintenance controller against a simulated printer and records the notices it asks for.
 * SetUp puts a new controller and a recording notices object into the service locator; a test then
 * calls connectMaintenance() to start the printer and fill the globals, may add delays or
 * refusals, and reads the recorded notices. The locator owns both objects, and the fixture keeps
 * plain pointers that are good until TearDown removes them.
 */
#pragma once

#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "link/current_mobile_printer.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/phone_notices.h"
#include "printer_sim/maintenance_personas.h"
#include "testing/printer_globals_reset.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace maintenance_sim_test {

using nlohmann::ordered_json;

// The toasts and warning dialogs asked for, as "kind:text" ("warning:message|confirm");
// the last warning's confirm action is kept.
class MaintenanceNotices : public PhoneNotices {
 public:
  // The duration is dropped, so tests compare the kind and the text alone.
  void showInfo(const QString &text, int) override { shown << QStringLiteral("info:") + text; }
  void showError(const QString &text, int) override { shown << QStringLiteral("error:") + text; }
  void showSuccess(const QString &text, int) override { shown << QStringLiteral("success:") + text; }
  void showProgress(const QString &text) override { shown << QStringLiteral("progress:") + text; }
  void dismiss() override { shown << QStringLiteral("dismiss"); }
  // Answers as abandoned at once and records nothing, so a request made this way leaves no trace
  // in shown.
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  // Returns abandoned without waiting for a choice. A test plays the confirm press by running the
  // kept action itself; the cancel action and the show condition are ignored.
  QCoro::Task<MobileDialogResult> showWarningDialog(QString confirmText, QString message, Action onConfirm,
                                                    Action, ShouldShow) override {
    // The message "Reset?" with the button "OK" is recorded as "warning:Reset?|OK".
    shown << QStringLiteral("warning:") + message + QLatin1Char('|') + confirmText;
    confirmed = std::move(onConfirm);
    co_return MobileDialogResult::abandoned;
  }
  // The pattern is anchored to the start, so an entry such as "error:warning: low" is not counted
  // as a warning.
  QStringList warnings() const { return shown.filter(QRegularExpression(QStringLiteral("^warning:"))); }
  QStringList shown;
  Action confirmed;
};

// A printer of the maintenance persona (in one of its variants) on loopback with the
// phone's view of it as the current printer, the maintenance controller registered
// with a documents folder of its own, and the notices recorded.
class MaintenanceOnSimTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    // Earlier registrations are taken out before the new ones go in, so the pointers below refer
    // to this test's own objects.
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    controller = &locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
    // A failure here ends SetUp and keeps the test body from running, so a test never works with
    // an invalid documents folder.
    ASSERT_TRUE(documents.isValid());
    controller->setDocumentsFolder(documents.path());
    notices =
        &static_cast<MaintenanceNotices &>(locator.put<PhoneNotices>(std::make_unique<MaintenanceNotices>()));
  }
  // The simulator side is taken down first, while the controller and notices are still registered.
  // The current printer and settings that connectMaintenance() filled are emptied last, so they do
  // not reach the next test.
  void TearDown() override {
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    testing_support::resetPrinterGlobals();
    globals::setCurrentMobilePrinter(ordered_json::object());
    globals::allProperty = ordered_json::object();
  }
  void connectMaintenance(
      printer_sim::MaintenanceVariant variant = printer_sim::MaintenanceVariant::asFiled) {
    printer_sim::Persona persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/maintenance.json"));
    // The variant changes the loaded persona, so it has to be applied before the persona is handed
    // to connectPrinter().
    printer_sim::applyMaintenanceVariant(persona, variant);
    connectPrinter(persona);
    globals::label.model = persona.model;
    // Copied straight from the simulator's state rather than read through a command, so a test
    // starts with the settings already held.
    globals::allProperty = sim->state().allProperty();
    globals::allInfo = sim->state().allInfo();
    globals::setCurrentMobilePrinter(ordered_json{{"connectType", 1},
                                                  {"IP", globals::currentIp.toStdString()},
                                                  {"name", "Line 2 QV420"},
                                                  {"PrinterType", "QV Series"},
                                                  {"printLength", "1250.5"}});
  }
  // The entry is keyed by command, so a second call for the same command replaces its delay and
  // leaves other commands alone.
  void delay(const char *command, qint64 ms) {
    sim->faults().update([&](printer_sim::Faults &f) { f.commandDelayMs[command] = ms; });
    sim->sync();
  }
  // The count is set, not added: refuse(c, 2) followed by refuse(c) leaves 1.
  void refuse(const char *command, int times = 1) {
    sim->faults().update(
        [&](printer_sim::Faults &f) { f.commandFaults[command] = printer_sim::CommandFault{times}; });
    sim->sync();
  }

  MaintenanceController *controller = nullptr;
  MaintenanceNotices *notices = nullptr;
  // Deleted with the fixture object, which happens after TearDown has removed the controller using
  // the folder.
  QTemporaryDir documents;
};

}  // namespace maintenance_sim_test
