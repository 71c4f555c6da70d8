#pragma once

#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "maintenance/maintenance_controller.h"
#include "mobile/phone_notices.h"
#include "printer_sim/maintenance_personas.h"
#include "shell/widgets/design_units.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace maintenance_pages_test {

using nlohmann::ordered_json;

// The toasts and dialogs the pages asked for, as "kind:text".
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
  QCoro::Task<MobileDialogResult> showWarningDialog(QString confirmText, QString message, Action onConfirm,
                                                    Action, ShouldShow) override {
    shown << QStringLiteral("warning:") + message + QLatin1Char('|') + confirmText;
    confirmed = std::move(onConfirm);
    co_return MobileDialogResult::abandoned;
  }
  QStringList shown;
  Action confirmed;
};

// The maintenance persona's printer connected, its data in the registered controller,
// and a phone-sized scale root the pages are shown in.
class MaintenancePagesTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    controller = &locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
    ASSERT_TRUE(documents.isValid());
    controller->setDocumentsFolder(documents.path());
    notices = &static_cast<PageNotices &>(locator.put<PhoneNotices>(std::make_unique<PageNotices>()));
    root = std::make_unique<QWidget>();
    root->setProperty(ui_widgets::DesignUnits::ScaleRootProperty, true);
    root->resize(390, 844);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    root.reset();
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    testing_support::resetPrinterGlobals();
    globals::currentMobilePrinter = ordered_json::object();
    globals::allProperty = ordered_json::object();
  }
  void connectMaintenance(printer_sim::MaintenanceVariant variant = printer_sim::MaintenanceVariant::asFiled,
                          const char *series = "QV Series") {
    printer_sim::Persona persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/maintenance.json"));
    printer_sim::applyMaintenanceVariant(persona, variant);
    connectPrinter(persona);
    globals::label.model = persona.model;
    globals::allProperty = sim->state().allProperty();
    globals::allInfo = sim->state().allInfo();
    globals::currentMobilePrinter = ordered_json{{"connectType", 1},
                                                 {"IP", globals::currentIp.toStdString()},
                                                 {"name", "Line 2 QV420"},
                                                 {"PrinterType", series},
                                                 {"printLength", "1250.5"}};
  }
  // The printer's tasks and log in the controller, as the page's load leaves them.
  void loadData(bool switchOn = true) {
    ASSERT_TRUE(run(controller->retrieveMaintenanceLog(), 5000));
    ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
    controller->setTimeIntervalEnabled(switchOn);
    controller->setMaintenancePartImgPath(QStringLiteral("QV Series"));
  }
  template <class Page>
  Page *show(Page *page) {
    root->layout()->addWidget(page);
    root->show();
    QCoreApplication::processEvents();
    return page;
  }
  void save(const char *name) {
    stepClockSettled(600);  // the picture's fade-in
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(root->grab().toImage(), QString::fromLatin1(name)));
  }

  MaintenanceController *controller = nullptr;
  PageNotices *notices = nullptr;
  std::unique_ptr<QWidget> root;
  QTemporaryDir documents;
};

}  // namespace maintenance_pages_test
